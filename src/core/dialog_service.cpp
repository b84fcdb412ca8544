/*
 * Provides the service that prints to stderr until a real one is installed, and the single pointer
 * through which dialogs() reaches the current service.
 */
#include "core/dialog_service.h"

#include <cstdio>

namespace core {

namespace {
class ConsoleDialogService final : public DialogService {
public:
    bool askYesNo(const QString &caption, const QString &text, MessageIcon) override
    {
        std::fprintf(stderr, "%s: %s [answered No]\n", caption.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
        // Without a user, every question gets No and every dialog counts as cancelled, so callers
        // take their cancel path instead of waiting.
        return false;
    }
    void showMessage(const QString &caption, const QString &text, MessageIcon) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool inputText(const QString &, const QString &, QString &) override { return false; }
};

DialogService *&current()
{
    static ConsoleDialogService console;
    static DialogService *service = &console;
    return service;
}
} // namespace

DialogService &dialogs() { return *current(); }

void setDialogService(DialogService *service)
{
    static ConsoleDialogService fallback;
    // A null argument does not leave the pointer null. It installs a console service again, so
    // dialogs() can always dereference it.
    current() = service ? service : &fallback;
}

} // namespace core
