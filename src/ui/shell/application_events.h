#pragma once
// The application-events component of the main window: while it exists it is the application-wide
// error handler (core::setErrorHandler), so every error that core::guard catches at a Qt boundary
// arrives here as exception(). Silent aborts never arrive.

#include <QObject>

namespace ui {

class ApplicationEvents : public QObject {
    Q_OBJECT
public:
    explicit ApplicationEvents(QObject *parent = nullptr);
    // Removes the handler; later errors go to the fallback (stderr).
    ~ApplicationEvents() override;

signals:
    // Connected directly: the receiver runs inside the guard that caught the error.
    void exception(const QString &message);
};

} // namespace ui
