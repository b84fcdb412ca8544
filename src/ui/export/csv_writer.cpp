/*
 * Streams a report to a CSV file through a staged file and a 1 MiB write buffer. field quotes a
 * text only where needed, and write emits a byte order mark, a caption row, then each report row.
 * Everything is flushed before the staged file is committed at the very end.
 */
#include "ui/export/csv_writer.h"

#include "ui/export/buffered_output.h"
#include "ui/export/staged_file.h"

namespace ui::report {

QString CsvWriter::field(const QString &text)
{
    // Empty text is never quoted. A leading or trailing space, a comma, a quote, CR or LF each
    // force quotes, so " a" and "x,y" are quoted and "ab" is not.
    const bool quote =
        !text.isEmpty()
        && (text.front().isSpace() || text.back().isSpace() || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
                return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n')
                       || c == QLatin1Char('\r');
            }));
    if (!quote)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before wrapping, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void CsvWriter::write(const ReportSource &source, const QString &path, ExportProgress *progress)
{
    StagedFile staged(path);
    BufferedOutput out(staged);
    out.append("\xEF\xBB\xBF");
    const auto &columns = source.columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            out.append(",");
        out.append(field(columns[c].caption));
    }
    out.append("\r\n");
    const qsizetype total = source.rowCount();
    ReportRow row;
    for (qsizetype i = 0; i < total; ++i) {
        source.row(i, row, Texts::All);
        QByteArray &b = out.buffer();
        // A group row carries its caption in the first cell only. The commas for the other columns
        // are still written, so every line has one field per column.
        const std::size_t n =
            row.kind == RowKind::Group ? std::min<std::size_t>(1, row.cells.size()) : row.cells.size();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0)
                b.append(',');
            if (c < n)
                b.append(field(row.cells[c].text).toUtf8());
        }
        b.append("\r\n");
        // Rows are appended to the raw buffer, which bypasses append's own check, so spill runs
        // here to keep the buffer near one block.
        out.spill();
        reportProgress(progress, i + 1, total);
    }
    out.flush();
    // The staged file is committed only here, after the final flush; an exception from any earlier
    // step leaves it uncommitted.
    staged.commit();
}

} // namespace ui::report
