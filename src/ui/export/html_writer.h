#pragma once
// Writes a report as one self-contained UTF-8 HTML5 document: a table with the column captions as
// its head, group rows spanning the table, group footer rows, the footer as the table's foot, the
// columns' widths and alignment and the view's row styles in an embedded style sheet.
// Throws core::Error when the file cannot be written, SilentAbort when cancelled.

#include "ui/export/export_progress.h"
#include "ui/export/report_table.h"

#include <QString>

namespace ui::report {

class HtmlWriter {
public:
    static void write(const ReportSource &source, const QString &path, ExportProgress *progress = nullptr);
    // Text with &, <, > and " as character references, control characters other than tab and line
    // breaks as U+FFFD (HTML allows none).
    static QString escape(const QString &text);
};

} // namespace ui::report
