/*
 * Formats a duration stored as fractional years. For editing it gives the plain number with three
 * decimals and no group separator in the current locale, with null shown as zero; for display it
 * gives whole years, months and days, with null shown as an empty string.
 */
#include "data/duration.h"

#include "core/utils.h"

#include <QLocale>
#include <cmath>

namespace data {

QString LengthFieldGetText(const db::Field &, const QVariant &value, bool display)
{
    const bool null = value.isNull() || !value.isValid();
    if (!display) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(null ? 0.0 : value.toDouble(), 'f', 3);
    }
    if (null)
        return QString();
    const double v = value.toDouble();
    // Each unit is the truncated whole part, and the remainder carries down to the next unit: 2.75
    // gives 2 years, then 0.75 × 12 = 9 months, then 0 days. Truncation goes toward zero, so a
    // negative value gives negative parts.
    const double years = std::trunc(v);
    const double monthsProduct = (v - years) * 12.0;
    const double months = std::trunc(monthsProduct);
    const double daysProduct = (monthsProduct - months) * 30.0;
    const double days = std::trunc(daysProduct);
    const auto y = static_cast<long long>(years);
    const QString word = core::PluralForm(y, QStringLiteral("год"), QStringLiteral("года"), QStringLiteral("лет"));
    return QStringLiteral("%1 %2 %3 мес. %4 дн.")
        .arg(y)
        .arg(word)
        .arg(static_cast<long long>(months))
        .arg(static_cast<long long>(days));
}

} // namespace data
