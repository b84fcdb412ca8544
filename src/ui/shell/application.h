#pragma once
// The program's application object. Every event is delivered inside core::guard, so an error that
// escapes an event handler is reported by the application-wide handler instead of ending the
// program; the event then counts as not handled.

#include <QApplication>

namespace ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace ui
