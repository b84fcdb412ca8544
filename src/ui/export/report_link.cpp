/*
 * Registers replacement font families once per process for fonts that are not installed, and
 * builds fonts from a family, a point size and a weight.
 */
#include "ui/export/report_link.h"

#include <QFontDatabase>
#include <mutex>

namespace ui::report {

void ReportLink::installFontSubstitutes()
{
    // call_once keeps the registration to a single run, although every ReportPrinter constructor
    // calls this.
    static std::once_flag once;
    std::call_once(once, [] {
        const auto families = QFontDatabase::families();
        auto substitute = [&](const QString &family, const QStringList &standIns) {
            // A family gets substitutes only when it is missing, so an installed font is always
            // used. The lists run in order of preference.
            if (!families.contains(family))
                QFont::insertSubstitutions(family, standIns);
        };
        substitute(QStringLiteral("Times New Roman"),
                   {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        substitute(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
        substitute(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    });
}

QFont ReportLink::font(const QString &family, double points, bool bold)
{
    QFont f(family);
    // A fractional size is kept: the title's 19 * 72 / 96 gives 14.25 points.
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace ui::report
