/*
 * Writes a report source as one HTML document, streamed through a BufferedOutput into a StagedFile
 * that is committed only after the closing tags are flushed. header builds the style sheet, column
 * widths and table head from the source's columns and styles. write then asks the source for each
 * row with all texts, appends it to the buffer according to its kind, spills the buffer and
 * reports progress. The table body switches to a table foot at the first footer row, and the
 * closing tags depend on whether that switch happened.
 */
#include "ui/export/html_writer.h"

#include "ui/export/buffered_output.h"
#include "ui/export/staged_file.h"

namespace ui::report {

namespace {

// Only the low 24 bits are used and padded to six hex digits, so any top byte is dropped:
// 0x800000FF gives "#0000ff".
QString cssColor(quint32 rgb) { return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')); }

// Only the parts a style sets become declarations; a style with none yields an empty string, so no
// empty rule reaches the sheet.
QString rowRule(const QString &selector, const RowStyle &style)
{
    QString rule;
    if (style.background)
        rule += QStringLiteral("background:") + cssColor(*style.background) + QLatin1Char(';');
    if (style.text)
        rule += QStringLiteral("color:") + cssColor(*style.text) + QLatin1Char(';');
    if (style.bold)
        rule += QStringLiteral("font-weight:bold;");
    return rule.isEmpty() ? QString() : selector + QLatin1Char('{') + rule + QStringLiteral("}\n");
}

void appendText(QByteArray &out, const QString &text)
{
    // The test matches exactly the characters escape would change, so text without them is
    // converted directly and no escaped copy is built.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"')
               || (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'));
    });
    out.append(plain ? text.toUtf8() : HtmlWriter::escape(text).toUtf8());
}

QString header(const ReportSource &source)
{
    const auto &columns = source.columns();
    const ReportStyles &styles = source.styles();
    // An empty title falls back to the default caption. pre-wrap keeps the tabs and line breaks
    // that escape lets through.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + HtmlWriter::escape(source.title().isEmpty() ? QStringLiteral("Отчет") : source.title())
        + QStringLiteral(
            "</title>\n<style>\n"
            "table{border-collapse:collapse;table-layout:fixed;font:8pt \"Times New Roman\",serif}\n"
            "th,td{border:1px solid #808080;padding:1px 4px;vertical-align:top;white-space:pre-wrap;overflow:hidden}\n"
            "th{text-align:left}\n");
    html += rowRule(QStringLiteral("th"), styles.header);
    html += rowRule(QStringLiteral("tr.e td"), styles.even);
    html += rowRule(QStringLiteral("tr.o td"), styles.odd);
    html += rowRule(QStringLiteral("tr.g td"), styles.group);
    // Group footer rows and the table foot share the footer style.
    html += rowRule(QStringLiteral("tr.s td,tfoot td"), styles.footer);
    // nth-child is 1-based, so a right-aligned first column gives td:nth-child(1). Left is the
    // default and gets no rule.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].align != Align::Left)
            html += QStringLiteral("td:nth-child(%1){text-align:%2}\n")
                        .arg(c + 1)
                        .arg(columns[c].align == Align::Right ? QStringLiteral("right") : QStringLiteral("center"));
    }
    // A group row's single spanning cell is its first child and would pick up the first column's
    // alignment; this later and more specific rule puts it back to left.
    html += QStringLiteral("tr.g td{text-align:left}\n</style>\n</head>\n<body>\n<table>\n<colgroup>");
    for (const ReportColumn &c : columns)
        html += QStringLiteral("<col style=\"width:%1px\">").arg(c.width);
    html += QStringLiteral("</colgroup>\n<thead><tr>");
    for (const ReportColumn &c : columns)
        html += QStringLiteral("<th>") + HtmlWriter::escape(c.caption) + QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    return html;
}

} // namespace

// Tab, line feed and carriage return pass unchanged; any other character below 0x20 becomes
// U+FFFD.
QString HtmlWriter::escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\t':
        case '\n':
        case '\r': out += c; break;
        default:
            // Control characters are not allowed in an HTML document: they show as the replacement character.
            out += c.unicode() < 0x20 ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return out;
}

void HtmlWriter::write(const ReportSource &source, const QString &path, ExportProgress *progress)
{
    // All output goes to the staged file; an exception before commit, such as a cancel from
    // reportProgress, leaves it uncommitted.
    StagedFile staged(path);
    BufferedOutput out(staged);
    out.append(header(source));
    const qsizetype total = source.rowCount();
    const int ncols = int(source.columns().size());
    // colspan is at least 1, so a source with no columns still gives valid markup.
    const QByteArray span = QByteArray::number(std::max(ncols, 1));
    // One ReportRow is reused and filled anew by the source for each index.
    ReportRow row;
    bool inFoot = false;
    for (qsizetype i = 0; i < total; ++i) {
        source.row(i, row, Texts::All);
        QByteArray &b = out.buffer();
        switch (row.kind) {
        case RowKind::Group:
            b.append("<tr class=\"g\"><td colspan=\"").append(span).append('"');
            // Each level adds 16px on top of the base 4px padding: level 1 gives 20px, level 2
            // gives 36px. Level 0 keeps the style sheet padding.
            if (row.level > 0)
                b.append(" style=\"padding-left:").append(QByteArray::number(4 + 16 * row.level)).append("px\"");
            b.append('>');
            // A group row shows only its first cell's text.
            if (!row.cells.empty())
                appendText(b, row.cells[0].text);
            b.append("</td></tr>\n");
            break;
        case RowKind::Data:
        case RowKind::GroupFooter:
        case RowKind::Footer:
            // The first footer row closes the body and opens the foot; later footer rows stay in
            // the foot.
            if (row.kind == RowKind::Footer && !inFoot) {
                b.append("</tbody>\n<tfoot>\n");
                inFoot = true;
            }
            b.append(row.kind == RowKind::Data          ? (row.odd ? "<tr class=\"o\">" : "<tr class=\"e\">")
                     : row.kind == RowKind::GroupFooter ? "<tr class=\"s\">"
                                                        : "<tr>");
            // Every row gets exactly ncols cells; a row with fewer cells is padded with empty
            // ones, so the columns stay aligned.
            for (int c = 0; c < ncols; ++c) {
                b.append("<td>");
                if (std::size_t(c) < row.cells.size())
                    appendText(b, row.cells[std::size_t(c)].text);
                b.append("</td>");
            }
            b.append("</tr>\n");
            break;
        }
        out.spill();
        // Progress is reported as done/total after each complete row.
        reportProgress(progress, i + 1, total);
    }
    // The closing tags close whichever section is still open.
    out.append(inFoot ? "</tfoot>\n</table>\n</body>\n</html>\n" : "</tbody>\n</table>\n</body>\n</html>\n");
    out.flush();
    staged.commit();
}

} // namespace ui::report
