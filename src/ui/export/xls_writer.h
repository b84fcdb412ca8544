#pragma once
// Writes a report as an .xls file: the BIFF8 workbook stream (biff8_workbook.h) inside an OLE2
// compound file, through a staged file so that nothing half-written is left behind.
// Throws core::Error when the file cannot be written, SilentAbort when cancelled.

#include "ui/export/export_progress.h"
#include "ui/export/report_table.h"

#include <QString>

namespace ui::report {

class XlsWriter {
public:
    static void write(const ReportSource &source, const QString &path, ExportProgress *progress = nullptr);
};

} // namespace ui::report
