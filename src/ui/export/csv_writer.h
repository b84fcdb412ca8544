#pragma once
// Writes a report as CSV in UTF-8 (with a byte order mark, which spreadsheet programs need to
// recognise UTF-8): a header row of captions, then every row as the grid shows it, fields separated
// by commas, quoted where they hold a comma, a quote, a line break or edge spaces; CR LF line ends.
// Throws core::Error when the file cannot be written, SilentAbort when cancelled.

#include "ui/export/export_progress.h"
#include "ui/export/report_table.h"

#include <QString>

namespace ui::report {

class CsvWriter {
public:
    static void write(const ReportSource &source, const QString &path, ExportProgress *progress = nullptr);
    static QString field(const QString &text);
};

} // namespace ui::report
