#pragma once
// The dialog service of the program: message boxes, the save dialog and the input box as Qt
// widgets, with the Russian button texts of the program's interface. Each lone CR of a message
// text is shown as a line break. An empty caption means the application title. Dialogs are
// modal and owned by the active window (or none).

#include "core/dialog_service.h"

namespace ui {

class QtDialogService final : public core::DialogService {
public:
    bool askYesNo(const QString &caption, const QString &text, core::MessageIcon icon) override;
    void showMessage(const QString &caption, const QString &text, core::MessageIcon icon) override;
    // filter is given as description|pattern pairs ("Excel files (*.XLS)|*.XLS").
    QString saveFileName(const QString &caption, const QString &suggestedPath, const QString &filter) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value) override;

    // Helpers shared with tests: the text as shown and the filter as Qt writes it.
    static QString displayText(const QString &text);
    static QString qtFilter(const QString &filter);
};

} // namespace ui
