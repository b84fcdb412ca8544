#include "ui/shell/application.h"

#include "core/errors.h"
#include "core/platform.h"

namespace ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    QLocale::setDefault(core::programLocale(QLocale::system()));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // One pointer-sized capture besides this, so no allocation on every event.
    struct Delivery {
        QObject *receiver;
        QEvent *event;
        bool handled;
    } delivery{receiver, event, false};
    core::guard([this, &delivery] { delivery.handled = QApplication::notify(delivery.receiver, delivery.event); });
    return delivery.handled;
}

} // namespace ui
