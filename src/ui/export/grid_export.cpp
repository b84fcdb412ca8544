/*
 * Drives an export from the choice of format to the format's writer. info maps each format to its
 * dialog filter and written extension, and run asks for a name and passes it through
 * confirmedTarget's extension rule. run then builds a report source from the view and hands it,
 * with a window-modal progress dialog, to write, which dispatches to the format's writer. A
 * cancelled save dialog or a declined replacement ends run before anything is written.
 */
#include "ui/export/grid_export.h"

#include "ui/export/csv_writer.h"
#include "ui/export/export_file_name.h"
#include "ui/export/grid_report_source.h"
#include "ui/export/html_writer.h"
#include "ui/export/report_printer.h"
#include "ui/export/xls_writer.h"
#include "ui/export/xlsx_writer.h"

#include "core/dialog_service.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace ui::report {

namespace {

class ProgressWindow final : public ExportProgress {
public:
    explicit ProgressWindow(QWidget *parent)
        : m_dialog(QStringLiteral("Экспорт..."), QStringLiteral("Отмена"), 0, 100, parent)
    {
        m_dialog.setObjectName(QStringLiteral("exportProgress"));
        m_dialog.setWindowTitle(QStringLiteral("Экспорт"));
        // The window blocks only its parent window and appears only after 500 ms, so short exports
        // show nothing. With auto-reset off, reaching the maximum does not reset the dialog.
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }
    bool advance(qsizetype done, qsizetype total) override
    {
        // The percentage of rows done: 2048 of 8192 gives 25. A total of 0 counts as complete.
        m_dialog.setValue(total > 0 ? int(done * 100 / total) : 100);
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

GridExport::FormatInfo GridExport::info(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xls:
        return {QStringLiteral("XLS"), QStringLiteral("Excel files (*.XLS)|*.XLS"), QStringLiteral("xls")};
    case ExportFormat::Html:
        return {QStringLiteral("HTML"), QStringLiteral("HTML files (*.HTML)|*.HTML"), QStringLiteral("html")};
    case ExportFormat::Xlsx:
        return {QStringLiteral("XLSX"), QStringLiteral("Excel 2007+ files (*.XLSX)|*.XLSX"), QStringLiteral("xlsx")};
    case ExportFormat::Csv:
        return {QStringLiteral("CSV"), QStringLiteral("CSV files (*.CSV)|*.CSV"), QStringLiteral("csv")};
    case ExportFormat::Pdf:
        return {QStringLiteral("PDF"), QStringLiteral("PDF files (*.PDF)|*.PDF"), QStringLiteral("pdf")};
    }
    // Every enumerator returns above, so control cannot reach this point for a valid format.
    Q_UNREACHABLE();
}

bool GridExport::parseFormat(const QString &name, ExportFormat &format)
{
    for (ExportFormat f :
         {ExportFormat::Xls, ExportFormat::Html, ExportFormat::Xlsx, ExportFormat::Csv, ExportFormat::Pdf}) {
        // Names are matched against the written extension, so parseFormat accepts exactly the
        // names info produces, in any case.
        if (name.compare(info(f).extension, Qt::CaseInsensitive) == 0) {
            format = f;
            return true;
        }
    }
    return false;
}

void GridExport::run(const grid::TableView &view, ExportFormat format, QWidget *parent)
{
    const FormatInfo fi = info(format);
    const QString chosen = core::dialogs().saveFileName(QString(), QString(), fi.filter);
    if (chosen.isEmpty())
        return;
    const QString target = confirmedTarget(chosen, fi.extension);
    if (target.isEmpty())
        return;
    const GridReportSource source(view);
    ProgressWindow progress(parent);
    write(source, format, target, &progress);
}

QString GridExport::confirmedTarget(const QString &chosen, const QString &extension)
{
    const QString target = exportFileName(chosen, extension);
    // There is no question when the extension rule left the name unchanged, because the save
    // dialog already asked about that name, or when the new name does not exist yet.
    if (target == chosen || !QFileInfo::exists(target))
        return target;
    const QString text =
        QStringLiteral("Файл \"%1\" уже существует.\rЗаменить его?").arg(QDir::toNativeSeparators(target));
    // Declining yields an empty name, which run treats like a cancelled save dialog.
    return core::dialogs().askYesNo(QStringLiteral("Экспорт"), text, core::MessageIcon::Question) ? target : QString();
}

void GridExport::write(const ReportSource &source, ExportFormat format, const QString &path, ExportProgress *progress)
{
    switch (format) {
    case ExportFormat::Xls: XlsWriter::write(source, path, progress); return;
    case ExportFormat::Html: HtmlWriter::write(source, path, progress); return;
    case ExportFormat::Xlsx: XlsxWriter::write(source, path, progress); return;
    case ExportFormat::Csv: CsvWriter::write(source, path, progress); return;
    // PDF goes through the printer with a default link and takes no progress object, so it cannot
    // be cancelled from the window.
    case ExportFormat::Pdf: ReportPrinter(source, ReportLink()).printToPdf(path); return;
    }
}

} // namespace ui::report
