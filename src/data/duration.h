#pragma once
// Durations kept as a number of years (2.5 = two and a half years), shown as years, months and
// days in Russian; a year has 12 months and a month 30 days here.

#include "data/db/field.h"

namespace data {

// The field text handler: display text "2 года 6 мес. 0 дн.", editing text with three decimals.
QString LengthFieldGetText(const db::Field &field, const QVariant &value, bool display);

} // namespace data
