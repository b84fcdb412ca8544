#include "ui/shell/application.h"

#include "core/errors.h"

namespace ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    core::guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace ui
