#pragma once
// Failures travel as exceptions that carry the system's message text. A user's "No" to a
// confirmation throws SilentAbort, which cancels the operation and is never logged or shown.
// No exception may cross a Qt frame: every entry point from Qt runs inside guard().

#include <QString>
#include <exception>
#include <functional>

namespace core {

class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) { }
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Cancels the running operation without a trace.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "silent abort"; }
};

using ErrorHandler = std::function<void(const QString &message)>;

// The application-wide handler for errors nobody handled. Without one, errors go to stderr.
void setErrorHandler(ErrorHandler handler);
void reportError(const QString &message);

// Message text of the exception currently being handled (call only inside a catch block).
QString currentExceptionMessage();

// Runs fn; SilentAbort is dropped, every other error goes to the application-wide handler.
// Returns true when fn finished normally.
bool guard(const std::function<void()> &fn);

} // namespace core
