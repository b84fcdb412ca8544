#pragma once
// Prints a report on pages: the caption on the first page, the column headers repeated on every
// page, the columns scaled to fit the page width, group rows (indented by level), group footer and
// footer rows, and a page footer with the date and time of printing on the left and "Page N of M"
// on the right. Colours come from the link's style sheet. Used by the preview, its PDF output and
// the command-line export.

#include "ui/export/report_link.h"
#include "ui/export/report_table.h"

#include <QRectF>
#include <vector>

class QPainter;
class QPrinter;

namespace ui::report {

class ReportPrinter {
public:
    ReportPrinter(const ReportSource &source, const ReportLink &link);

    // Sets the printer's paper and margins from the link (before a preview or a print).
    void setUpPrinter(QPrinter &printer) const;
    // Paints every page (or the printer's page range) on the printer; returns the page count.
    int print(QPrinter &printer) const;
    // The whole report as a PDF file, written through a staged file. Throws core::Error.
    void printToPdf(const QString &path) const;

private:
    struct Geometry;
    Geometry measure(QPrinter &printer, QPainter &painter) const;
    void paintPage(QPainter &painter, const Geometry &g, int page, int pages, qsizetype first, qsizetype count) const;

    const ReportSource &m_source;
    ReportLink m_link;
};

} // namespace ui::report
