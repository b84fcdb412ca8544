#pragma once
// The settings of the grid's report link: page, margins, header and footer, fonts, caption and
// style sheet. The defaults are those of the program's object grid.

#include <QDateTime>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace ui::report {

struct ReportLink {
    QPageSize pageSize{QPageSize::Letter};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{12.7, 12.7, 12.7, 12.7};
    double headerMm = 6.35; // distance of the page header from the top edge
    double footerMm = 6.35; // distance of the page footer from the bottom edge
    QString caption = QStringLiteral("Отчет");
    QString storageName = QStringLiteral("printstorage");
    QString styleSheet = QStringLiteral("Black and White");
    QFont headerFooterFont = font(QStringLiteral("Tahoma"), 8, false);
    QFont titleFont = font(QStringLiteral("Times New Roman"), 19 * 72.0 / 96.0, true); // 19 pixels
    QFont bodyFont = font(QStringLiteral("Times New Roman"), 8, false);
    // The time shown in the footer; invalid = the time of printing.
    QDateTime printedAt;

    // A font by family and points. Families missing here fall back to their metric-compatible
    // stand-ins (registered once by installFontSubstitutes()).
    static QFont font(const QString &family, double points, bool bold);
    static void installFontSubstitutes();
};

} // namespace ui::report
