/*
 * Streams a report into an .xlsx file with libxlsxwriter in constant-memory mode, writing to a
 * staged file's temporary path. Cell formats are cached per bold, number format and fill. A flat
 * table of formats, by row kind, column and cell variant, is filled before any row is written.
 * Rows are fetched one at a time and spread over as many sheets as the per-sheet limit needs, each
 * sheet with its own caption row. The workbook is then closed, which writes the file, and only
 * then is the staged file committed.
 */
#include "ui/export/xlsx_writer.h"

#include "ui/export/biff8_workbook.h"
#include "ui/export/staged_file.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <map>
#include <memory>
#include <tuple>

namespace ui::report {

namespace {

// Fills as 0xRRGGBB: the first for caption rows, the second for group rows.
constexpr quint32 kSilver = 0xC0C0C0, kLavender = 0xCCCCFF;

// Closes a workbook left open when an exception unwinds. On success the pointer is released first,
// so the result of the close can be checked.
struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

class Formats {
public:
    explicit Formats(lxw_workbook *workbook) : m_workbook(workbook) { }

    // Returns null for a plain cell (not bold, no number format, no fill), which the library takes
    // as its default format. Null results are cached too. A fill of 0 counts as no fill. The cache
    // keeps the same combination from being added to the workbook twice.
    lxw_format *get(bool bold, const QString &numberFormat, quint32 fill)
    {
        const auto key = std::make_tuple(bold, numberFormat, fill);
        auto it = m_cache.find(key);
        if (it != m_cache.end())
            return it->second;
        lxw_format *f = nullptr;
        if (bold || !numberFormat.isEmpty() || fill) {
            f = workbook_add_format(m_workbook);
            if (bold)
                format_set_bold(f);
            if (!numberFormat.isEmpty())
                format_set_num_format(f, numberFormat.toUtf8().constData());
            if (fill) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, fill);
            }
        }
        m_cache.emplace(key, f);
        return f;
    }

private:
    lxw_workbook *m_workbook;
    std::map<std::tuple<bool, QString, quint32>, lxw_format *> m_cache;
};

// Replaces characters that sheet names may not contain with '_', and appends " (2)", " (3)" and so
// on from the second sheet onward. Each name is cut to at most 31 characters in total: a
// 40-character title on sheet index 1 keeps 27 characters plus " (2)".
QString sheetName(const QString &title, int index)
{
    QString base = title.isEmpty() ? QStringLiteral("Отчет") : title;
    for (QChar &c : base)
        if (QStringLiteral("[]:*?/\\'").contains(c))
            c = QLatin1Char('_');
    const QString suffix = index == 0 ? QString() : QStringLiteral(" (%1)").arg(index + 1);
    return base.left(31 - suffix.size()) + suffix;
}

} // namespace

void XlsxWriter::write(const ReportSource &source, const QString &path, ExportProgress *progress,
                       qsizetype rowsPerSheet)
{
    StagedFile staged(path);
    staged.closeForExternalWriter();
    // Its working files go beside the target, so that a full disk shows here and not in /tmp.
    QByteArray tmpdir = QFile::encodeName(QFileInfo(staged.tempPath()).absolutePath());
    lxw_workbook_options options{};
    // Constant-memory mode requires rows to be written in increasing order; rows are written top
    // to bottom on each sheet. Zip64 allows very large files.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    // It is declared after staged, so on an exception the workbook is closed first and the staged
    // file then removes the temporary file.
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
        workbook_new_opt(QFile::encodeName(staged.tempPath()).constData(), &options));
    if (!workbook)
        staged.fail(QStringLiteral("недостаточно памяти"));
    Formats formats(workbook.get());

    const auto &columns = source.columns();
    std::vector<QString> columnFormats;
    for (const ReportColumn &c : columns) {
        const QString f = Biff8Workbook::numberFormat(c);
        // "General" becomes empty, so plain number columns get a null (default) format.
        columnFormats.push_back(f == QLatin1String("General") ? QString() : f);
    }
    const QString dateFormat = QStringLiteral("dd.mm.yyyy"), dateTimeFormat = QStringLiteral("dd.mm.yyyy hh:mm:ss");
    // Turns a library error into core::Error through the staged file, naming the target.
    auto check = [&](lxw_error error) {
        if (error != LXW_NO_ERROR)
            staged.fail(QString::fromUtf8(lxw_strerror(error)));
    };

    // Formats by row kind, column and cell variant (empty, text, number, date, date with time,
    // boolean), made before the rows so that a cell costs no lookup.
    constexpr int kVariants = 6;
    // Indexed as (kind × columns + column) × 6 + variant. With 3 columns, a Group row (1), column
    // 2 and a date (3) use (1·3+2)·6+3 = 33. The variants are: 0 empty, 1 text, 2 the column's
    // number format, 3 date, 4 date with time, 5 boolean.
    std::vector<lxw_format *> cellFormats;
    for (RowKind kind : {RowKind::Data, RowKind::Group, RowKind::GroupFooter, RowKind::Footer}) {
        // Every row kind except Data is bold; only Group rows are filled.
        const bool bold = kind != RowKind::Data;
        const quint32 fill = kind == RowKind::Group ? kLavender : 0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            for (const QString &format :
                 {QString(), QString(), columnFormats[c], dateFormat, dateTimeFormat, QString()})
                cellFormats.push_back(formats.get(bold, format, fill));
        }
    }
    // Relies on RowKind's values running 0 to 3 in the order of the loop above.
    auto formatOf = [&](RowKind kind, std::size_t c, int variant) {
        return cellFormats[(std::size_t(kind) * columns.size() + c) * kVariants + std::size_t(variant)];
    };

    const qsizetype total = source.rowCount();
    qsizetype next = 0;
    // A do-while, so a report with no rows still gets one sheet with its caption row.
    int sheetIndex = 0;
    ReportRow row;
    do {
        lxw_worksheet *sheet =
            workbook_add_worksheet(workbook.get(), sheetName(source.title(), sheetIndex++).toUtf8().constData());
        if (!sheet)
            staged.fail(QStringLiteral("не удалось добавить лист"));
        // The column's pixel width goes through the .xls width units; dividing by 256 gives the
        // width in characters that libxlsxwriter takes.
        for (std::size_t c = 0; c < columns.size(); ++c)
            check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                                       Biff8Workbook::columnWidthUnits(columns[c].width) / 256.0, nullptr));
        lxw_format *captionFormat = formats.get(true, QString(), kSilver);
        for (std::size_t c = 0; c < columns.size(); ++c)
            check(
                worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].caption.toUtf8().constData(), captionFormat));
        // The caption row takes one row of each sheet. With the default 1048576 and 2,000,000
        // rows, the first sheet gets 1048575 rows and the second 951425.
        const qsizetype count = std::min<qsizetype>(total - next, rowsPerSheet - 1);
        for (qsizetype i = 0; i < count; ++i) {
            // Typed cells are written from their number, so their display text is not needed.
            source.row(next + i, row, Texts::UntypedOnly);
            // Row numbers restart below the caption row on each new sheet.
            const lxw_row_t r = lxw_row_t(i + 1);
            // Cells beyond the last column are ignored; a shorter row leaves its remaining columns
            // unwritten.
            const std::size_t n = std::min(row.cells.size(), columns.size());
            for (std::size_t c = 0; c < n; ++c) {
                const ReportCell &cell = row.cells[c];
                const lxw_col_t col = lxw_col_t(c);
                switch (cell.type) {
                case CellType::Empty:
                    // Only group rows write their empty cells, so the fill spans the whole row;
                    // other empty cells stay unwritten.
                    if (row.kind == RowKind::Group)
                        check(worksheet_write_blank(sheet, r, col, formatOf(row.kind, c, 0)));
                    break;
                case CellType::Text:
                    check(worksheet_write_string(sheet, r, col,
                                                 cell.text.left(Biff8Workbook::kMaxText).toUtf8().constData(),
                                                 formatOf(row.kind, c, 1)));
                    break;
                case CellType::Number:
                    check(worksheet_write_number(sheet, r, col, cell.number, formatOf(row.kind, c, 2)));
                    break;
                case CellType::Date:
                    // A date is written as its serial day number, shown with the date-and-time
                    // format when it has a time.
                    check(worksheet_write_number(sheet, r, col, cell.number,
                                                 formatOf(row.kind, c, cell.hasTime ? 4 : 3)));
                    break;
                case CellType::Boolean:
                    check(worksheet_write_boolean(sheet, r, col, cell.number != 0, formatOf(row.kind, c, 5)));
                    break;
                }
            }
            reportProgress(progress, next + i + 1, total);
        }
        next += count;
    } while (next < total);

    // Released so that WorkbookCloser does not close it a second time; closing writes the file and
    // returns its error.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR)
        staged.fail(QString::fromUtf8(lxw_strerror(closed)));
    staged.commit();
}

} // namespace ui::report
