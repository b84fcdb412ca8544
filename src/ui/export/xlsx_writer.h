#pragma once
// Writes a report as an Excel 2007+ workbook (.xlsx) with the same content rules as the .xls
// writer: typed numbers, dates and booleans, column widths, header, group and summary rows, further
// sheets beyond the format's row limit. Rows are streamed, so memory stays flat for large reports.
// Throws core::Error when the file cannot be written, SilentAbort when cancelled.

#include "ui/export/export_progress.h"
#include "ui/export/report_table.h"

#include <QString>

namespace ui::report {

class XlsxWriter {
public:
    static constexpr qsizetype kRowsPerSheet = 1048576; // the header row and the rows below it

    static void write(const ReportSource &source, const QString &path, ExportProgress *progress = nullptr,
                      qsizetype rowsPerSheet = kRowsPerSheet);
};

} // namespace ui::report
