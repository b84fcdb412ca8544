/*
 * Keeps a tick source and a date-time source, each in a function-local static that stays empty
 * until a test installs one. While a slot is empty, the real clock is read.
 */
#include "core/clock.h"

#include <QElapsedTimer>

namespace core {

namespace {
std::function<std::uint32_t()> &tickSlot()
{
    static std::function<std::uint32_t()> slot;
    return slot;
}
std::function<QDateTime()> &dateSlot()
{
    static std::function<QDateTime()> slot;
    return slot;
}
} // namespace

std::uint32_t tickCount()
{
    if (tickSlot())
        return tickSlot()();
    // Milliseconds since the system started, like the platform's tick count.
    QElapsedTimer timer;
    timer.start();
    // The cast keeps the low 32 bits, so the tick wraps to zero about every 49.7 days (2^32 ms).
    return static_cast<std::uint32_t>(timer.msecsSinceReference());
}

QDateTime currentDateTime() { return dateSlot() ? dateSlot()() : QDateTime::currentDateTime(); }
QDate today() { return currentDateTime().date(); }

void setTickSource(std::function<std::uint32_t()> source) { tickSlot() = std::move(source); }
void setDateTimeSource(std::function<QDateTime()> source) { dateSlot() = std::move(source); }

} // namespace core
