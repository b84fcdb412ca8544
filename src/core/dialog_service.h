#pragma once
// Every question, message and file dialog of the program goes through this interface. The widgets
// layer installs a Qt implementation; tests install ScriptedDialogService. The service is not owned
// by the registry: whoever installs it keeps it alive.

#include <QString>
#include <QStringList>

namespace core {

enum class MessageIcon { None, Information, Warning, Error, Question };

class DialogService {
public:
    virtual ~DialogService() = default;

    // Modal Yes/No box; true when Yes was chosen. Message texts separate lines with a lone CR.
    virtual bool askYesNo(const QString &caption, const QString &text, MessageIcon icon = MessageIcon::Information) = 0;
    // Modal box with a single OK button.
    virtual void showMessage(const QString &caption, const QString &text, MessageIcon icon) = 0;
    // Save-file dialog; an empty result means the user cancelled.
    virtual QString saveFileName(const QString &caption, const QString &suggestedPath, const QString &filter) = 0;
    // Asks for one line of text; false when cancelled.
    virtual bool inputText(const QString &caption, const QString &prompt, QString &value) = 0;
};

// The installed service. Before anything is installed a service that answers No/cancel and
// prints to stderr is used, so code below the UI never blocks.
DialogService &dialogs();
void setDialogService(DialogService *service);

} // namespace core
