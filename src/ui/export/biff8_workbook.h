#pragma once
// The "Workbook" stream of a BIFF8 spreadsheet, built from a report: one worksheet per 65,535 rows
// below a header row (so no row is ever cut), texts in the shared string table as Unicode, numbers
// as numbers with the column's decimals, dates as date serials with a date format, booleans as
// booleans, column widths from the view. Group, group footer and footer rows are rows of their own
// in bold. Qt Core only; the OLE2 container around the stream is xls_writer.h's job.
//
// Throws core::Error for a report that BIFF8 cannot hold (more than 256 columns), SilentAbort when
// the progress is cancelled.

#include "ui/export/export_progress.h"
#include "ui/export/report_table.h"

#include <QByteArray>

namespace ui::report {

class Biff8Workbook {
public:
    static constexpr int kMaxColumns = 256;
    static constexpr int kRowsPerSheet = 65536; // the header row and 65,535 rows below it
    static constexpr int kMaxRecordBody = 8224;
    static constexpr int kMaxText = 32767;

    // The whole stream. Sheets are named after the report's title ("Отчет" when it has none),
    // the second and later with " (2)", " (3)", ...
    static QByteArray build(const ReportSource &source, ExportProgress *progress = nullptr);

    // Column width in 1/256 of a character from a width in pixels.
    static int columnWidthUnits(int pixels);
    // Excel number format of a column ("General", "0.00", "#,##0", ...).
    static QString numberFormat(const ReportColumn &column);
};

} // namespace ui::report
