#pragma once
// Export of a table view's content to a file: the save dialog (through the dialog service), the
// format's extension rule, a progress window that can cancel, and the writer of the format.

#include "ui/export/export_progress.h"
#include "ui/export/report_table.h"

#include <QString>

class QWidget;

namespace ui::grid {
class TableView;
}

namespace ui::report {

enum class ExportFormat { Xls, Html, Xlsx, Csv, Pdf };

class GridExport {
public:
    struct FormatInfo {
        QString defaultExtension; // the save dialog's
        QString filter;           // the save dialog's, "description (*.EXT)|*.EXT"
        QString extension;        // what the written file ends in
    };
    static FormatInfo info(ExportFormat format);
    // "xls", "html", "xlsx", "csv", "pdf" (case-insensitive); false for anything else.
    static bool parseFormat(const QString &name, ExportFormat &format);

    // Asks for a file name and writes the view's content there (with every group expanded and
    // every record). A cancelled dialog or progress window ends without a trace (SilentAbort for
    // the latter); a failure to write throws core::Error and leaves no file behind.
    static void run(const grid::TableView &view, ExportFormat format, QWidget *parent);

    // The file an export writes for the name chosen in the save dialog (the extension rule), or an
    // empty name when that is another file which already exists and the user declines to replace
    // it: the dialog asked about the name chosen, never about the one written.
    static QString confirmedTarget(const QString &chosen, const QString &extension);

    // Writes source to path in the format, as it is (no extension rule). Throws like run().
    static void write(const ReportSource &source, ExportFormat format, const QString &path,
                      ExportProgress *progress = nullptr);
};

} // namespace ui::report
