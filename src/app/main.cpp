// Program entry: the splash, the main window coming up behind it, then the event loop.

#include "core/dialog_service.h"
#include "core/platform.h"
#include "ui/shell/about_form.h"
#include "ui/shell/application.h"
#include "ui/shell/component_owner.h"
#include "ui/shell/desktop_shell_open.h"
#include "ui/shell/main_window.h"
#include "ui/shell/qt_dialog_service.h"

#include <memory>

int main(int argc, char *argv[])
{
    ui::Application app(argc, argv);
    ui::QtDialogService dialogs;
    core::setDialogService(&dialogs);
    core::setShellOpenHandler(&ui::desktopShellOpen);

    int result = 0;
    {
        // Freed newest first when the loop has ended: the data module before the main window.
        ui::ComponentOwner components;

        auto splash = std::make_unique<ui::TFAbout>();
        splash->ShowAsSplash();
        QGuiApplication::setApplicationDisplayName(core::kSplashTitle);

        ui::TFmain *Fmain = ui::TFmain::CreateForm(components);
        splash.reset();

        // Start-up may have asked to end (no data folder, no database wanted, no error log):
        // the program then ends the normal way without showing the window.
        if (!core::quitRequested()) {
            Fmain->show();
            result = app.exec();
        }
        components.freeAll();
    }
    core::setDialogService(nullptr);
    core::setShellOpenHandler({});
    return result;
}
