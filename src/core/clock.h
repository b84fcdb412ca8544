#pragma once
// The program's clock: a monotonic millisecond tick (the system tick count of the original
// platform, unsigned 32-bit, wrapping) and the local date and time. Both are replaceable in tests.

#include <QDateTime>
#include <cstdint>
#include <functional>

namespace core {

std::uint32_t tickCount();
QDateTime currentDateTime();
QDate today();

// Replace the sources; an empty function restores the real clock.
void setTickSource(std::function<std::uint32_t()> source);
void setDateTimeSource(std::function<QDateTime()> source);

} // namespace core
