/*
 * Holds the application-wide error handler in a function-local static. guard() builds on it: an
 * exception escaping fn becomes a message, passed to the handler or printed to stderr.
 */
#include "core/errors.h"

#include <cstdio>

namespace core {

namespace {
ErrorHandler &handlerSlot()
{
    static ErrorHandler handler;
    return handler;
}
} // namespace

void setErrorHandler(ErrorHandler handler) { handlerSlot() = std::move(handler); }

void reportError(const QString &message)
{
    if (handlerSlot())
        handlerSlot()(message);
    else
        std::fprintf(stderr, "error: %s\n", message.toLocal8Bit().constData());
}

QString currentExceptionMessage()
{
    try {
        // Rethrowing lets the catch clauses sort the active exception by type. Error is caught
        // before std::exception, its base, so its QString message is returned as it is.
        throw;
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool guard(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (...) {
        reportError(currentExceptionMessage());
        return false;
    }
}

} // namespace core
