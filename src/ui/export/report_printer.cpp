/*
 * Lays out and paints a report onto a QPrinter page by page. measure turns the page, margins,
 * fonts and column widths into device pixels once per print. print derives the page count and each
 * page's span of rows, then skips pages outside the requested range. paintPage fetches its rows
 * from the source by index and draws the title on the first page, then column headers, rows and
 * the page footer. printToPdf runs the same path on a PDF printer writing into a staged file.
 */
#include "ui/export/report_printer.h"

#include "ui/export/report_style_sheet.h"
#include "ui/export/staged_file.h"

#include "core/errors.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

namespace ui::report {

// All lengths are in device pixels of the printer being painted.
struct ReportPrinter::Geometry {
    double mm = 1; // device pixels per millimetre
    QRectF paper;
    QRectF body; // inside the margins
    double footerBaseline = 0;
    double titleHeight = 0;
    double headerHeight = 0;
    double rowHeight = 0;
    double pad = 0;
    std::vector<double> x; // left edge of every column, and the right edge of the last
    qsizetype firstPageRows = 1;
    qsizetype pageRows = 1;
    ReportStyleSheet sheet;
};

ReportPrinter::ReportPrinter(const ReportSource &source, const ReportLink &link) : m_source(source), m_link(link)
{
    ReportLink::installFontSubstitutes();
}

void ReportPrinter::setUpPrinter(QPrinter &printer) const
{
    printer.setPageSize(m_link.pageSize);
    printer.setPageOrientation(m_link.orientation);
    printer.setPageMargins(m_link.marginsMm, QPageLayout::Millimeter);
}

ReportPrinter::Geometry ReportPrinter::measure(QPrinter &printer, QPainter &painter) const
{
    Geometry g;
    g.sheet = ReportStyleSheet::byName(m_link.styleSheet);
    // At 1200 dpi this gives about 47.24 pixels per millimetre.
    g.mm = printer.resolution() / 25.4;
    g.paper = QRectF(QPointF(0, 0), printer.paperRect(QPrinter::DevicePixel).size());
    const QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
    // Margins are read from the printer, not the link, so changes made in the page set-up apply.
    g.body = g.paper.adjusted(m.left() * g.mm, m.top() * g.mm, -m.right() * g.mm, -m.bottom() * g.mm);
    // With the default 6.35 mm footer distance and 12.7 mm margins, the footer sits inside the
    // bottom margin.
    g.footerBaseline = g.paper.bottom() - m_link.footerMm * g.mm;
    g.pad = 0.6 * g.mm;
    // The title's height includes a 3 mm gap; its text is drawn in the height less 2 mm.
    g.titleHeight = QFontMetricsF(m_link.titleFont, painter.device()).height() + 3 * g.mm;
    QFont bold = m_link.bodyFont;
    bold.setBold(true);
    g.headerHeight = QFontMetricsF(bold, painter.device()).height() + 2 * g.pad;
    g.rowHeight = QFontMetricsF(m_link.bodyFont, painter.device()).height() + 2 * g.pad;

    const auto &columns = m_source.columns();
    double total = 0;
    // Each width counts as at least 1, so a zero width still gets a sliver. Widths 100 and 300 on
    // a 180 mm body give 45 mm and 135 mm.
    for (const ReportColumn &c : columns)
        total += std::max(c.width, 1);
    double x = g.body.left();
    for (const ReportColumn &c : columns) {
        g.x.push_back(x);
        x += g.body.width() * std::max(c.width, 1) / std::max(total, 1.0);
    }
    // The last edge is set to the body's right edge exactly, so rounding cannot leave a gap or
    // overrun.
    g.x.push_back(g.body.right());
    // Partial rows are dropped, but at least one row is allowed. A 1000px body with a 60px title,
    // 40px header and 30px rows holds 30 rows on the first page and 32 on later ones.
    g.firstPageRows =
        std::max<qsizetype>(1, qsizetype((g.body.height() - g.titleHeight - g.headerHeight) / g.rowHeight));
    g.pageRows = std::max<qsizetype>(1, qsizetype((g.body.height() - g.headerHeight) / g.rowHeight));
    return g;
}

int ReportPrinter::print(QPrinter &printer) const
{
    // With the full page, the painter's origin is the paper corner, which is why measure applies
    // the margins itself.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw core::Error(QStringLiteral("Невозможно начать печать."));
    const Geometry g = measure(printer, painter);
    const qsizetype rows = m_source.rowCount();
    // 100 rows at 30, then 32 per page give 1 + ceil(70 / 32) = 4 pages. No rows still give one
    // page with headers only.
    const int pages = 1 + int((std::max<qsizetype>(0, rows - g.firstPageRows) + g.pageRows - 1) / g.pageRows);
    // A range bound of 0 means no bound; the upper bound is clamped to the page count.
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int to = printer.toPage() > 0 ? std::min(printer.toPage(), pages) : pages;
    bool first = true;
    for (int page = 1; page <= pages; ++page) {
        // Spans are derived for every page, skipped or not, so a page range prints the same rows
        // as a full print. Page 3 starts at 30 + 32 = 62.
        const qsizetype start = page == 1 ? 0 : g.firstPageRows + (page - 2) * g.pageRows;
        const qsizetype count = std::min<qsizetype>(rows - start, page == 1 ? g.firstPageRows : g.pageRows);
        if (page < from || page > to)
            continue;
        // newPage comes before each printed page after the first one actually printed, not after
        // page number 1.
        if (!first)
            printer.newPage();
        first = false;
        paintPage(painter, g, page, pages, start, std::max<qsizetype>(count, 0));
    }
    painter.end();
    // The result is the total page count, not the number of pages printed.
    return pages;
}

void ReportPrinter::paintPage(QPainter &p, const Geometry &g, int page, int pages, qsizetype first,
                              qsizetype count) const
{
    const ReportStyleSheet &s = g.sheet;
    const auto &columns = m_source.columns();
    const std::size_t ncols = columns.size();
    QFont body = m_link.bodyFont, bold = m_link.bodyFont;
    bold.setBold(true);
    // The grid line is at least one device pixel wide.
    const QPen line(s.gridLine, std::max(1.0, 0.15 * g.mm));
    // The paper is filled white because the full page is painted.
    p.fillRect(g.paper, Qt::white);
    double y = g.body.top();

    if (page == 1) {
        p.setFont(m_link.titleFont);
        p.setPen(Qt::black);
        p.drawText(QRectF(g.body.left(), y, g.body.width(), g.titleHeight - 2 * g.mm),
                   Qt::AlignHCenter | Qt::AlignVCenter, m_link.caption);
        y += g.titleHeight;
    }

    auto cellRect = [&](std::size_t c, double top, double height) {
        return QRectF(g.x[c], top, g.x[c + 1] - g.x[c], height);
    };
    const QFontMetricsF bodyMetrics(body, p.device()), boldMetrics(bold, p.device());
    // The font argument only picks the metrics used for eliding; the painter's font must already
    // be set to match.
    auto textIn = [&](const QRectF &r, const QString &text, Align align, const QFont &font) {
        const QFontMetricsF &metrics = font.bold() ? boldMetrics : bodyMetrics;
        const QRectF inner = r.adjusted(g.pad, 0, -g.pad, 0);
        const Qt::Alignment a = (align == Align::Right    ? Qt::AlignRight
                                 : align == Align::Center ? Qt::AlignHCenter
                                                          : Qt::AlignLeft)
                                | Qt::AlignVCenter;
        // Most texts fit: eliding measures every character, so it is done only for those that do not.
        p.drawText(inner, int(a),
                   metrics.horizontalAdvance(text) <= inner.width()
                       ? text
                       : metrics.elidedText(text, Qt::ElideRight, inner.width()));
    };

    // Column headers, on every page.
    p.setFont(bold);
    // Headers are always left-aligned, whatever the column's alignment.
    for (std::size_t c = 0; c < ncols; ++c) {
        const QRectF r = cellRect(c, y, g.headerHeight);
        p.fillRect(r, s.headerBackground);
        p.setPen(s.headerText);
        textIn(r, columns[c].caption, Align::Left, bold);
        p.setPen(line);
        p.drawRect(r);
    }
    y += g.headerHeight;

    ReportRow row;
    for (qsizetype i = 0; i < count; ++i, y += g.rowHeight) {
        m_source.row(first + i, row, Texts::All);
        // A full row runs from the body's left edge to the last column edge.
        const QRectF full(g.body.left(), y, g.x.back() - g.body.left(), g.rowHeight);
        if (row.kind == RowKind::Group) {
            p.fillRect(full, s.groupBackground);
            p.setFont(bold);
            p.setPen(s.groupText);
            // Group rows are indented 4 mm per level.
            const double indent = 4 * g.mm * row.level;
            textIn(full.adjusted(indent, 0, 0, 0), row.cells.empty() ? QString() : row.cells[0].text, Align::Left,
                   bold);
            p.setPen(line);
            p.drawRect(full);
            // continue still runs the loop's increment, so y moves past the group row.
            continue;
        }
        // Group footers and the footer share the bold footer style.
        const bool summary = row.kind != RowKind::Data;
        const QColor background = summary ? s.footerBackground : row.odd ? s.contentAltBackground : s.contentBackground;
        p.setFont(summary ? bold : body);
        for (std::size_t c = 0; c < ncols; ++c) {
            const QRectF r = cellRect(c, y, g.rowHeight);
            p.fillRect(r, background);
            p.setPen(summary ? s.footerText : s.contentText);
            // Missing cells are still filled and outlined, only without text.
            if (c < row.cells.size())
                textIn(r, row.cells[c].text, columns[c].align, summary ? bold : body);
            p.setPen(line);
            p.drawRect(r);
        }
    }

    // Page footer: date and time of printing on the left, "Page N of M" on the right.
    p.setFont(m_link.headerFooterFont);
    p.setPen(Qt::black);
    const QFontMetricsF fm(m_link.headerFooterFont, p.device());
    const QRectF footer(g.body.left(), g.footerBaseline - fm.height(), g.body.width(), fm.height());
    // A valid printedAt fixes the footer time; otherwise the current time is taken as each page is
    // painted.
    const QDateTime at = m_link.printedAt.isValid() ? m_link.printedAt : QDateTime::currentDateTime();
    p.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, QLocale().toString(at, QLocale::ShortFormat));
    // M is the total page count, even when only a range is printed.
    p.drawText(footer, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Page %1 of %2").arg(page).arg(pages));
}

void ReportPrinter::printToPdf(const QString &path) const
{
    StagedFile staged(path);
    // The printer writes the temporary path itself, so the staged file is closed for it first.
    staged.closeForExternalWriter();
    {
        // The block ends the printer's lifetime before the staged file is committed.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(staged.tempPath());
        printer.setCreator(QStringLiteral("plenarix"));
        printer.setDocName(m_link.caption);
        setUpPrinter(printer);
        print(printer);
        // An error state of the printer is passed to staged.fail with a message.
        if (printer.printerState() == QPrinter::Error)
            staged.fail(QStringLiteral("ошибка вывода PDF"));
    }
    staged.commit();
}

} // namespace ui::report
