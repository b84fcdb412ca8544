/*
 * Maps declared column types to field kinds and rewrites DDL type names into ones that mapping
 * reads back to the intended kind. mapDdlTypes keeps any leading comments and rewrites only the
 * first column of ALTER TABLE ... ADD or every column definition of CREATE TABLE. Any other
 * statement comes back unchanged. Type names are matched case-insensitively, and an unknown type
 * gives WideText.
 */
#include "data/db/sql_dialect.h"

#include <QRegularExpression>

namespace data::db {

FieldKind kindOfDeclaredType(const QString &declaredType, int &size)
{
    // Size stays 0 unless a sized text kind is found.
    size = 0;
    QString t = declaredType.trimmed().toLower();
    const int paren = t.indexOf(QLatin1Char('('));
    int arg = 0;
    if (paren >= 0) {
        // Only the first parenthesised number counts: "decimal(10,2)" gives 10, which only text
        // kinds use.
        arg = t.mid(paren + 1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(','), 0, 0).trimmed().toInt();
        t = t.left(paren).trimmed();
    }
    if (t == QLatin1String("varchar") || t == QLatin1String("nvarchar") || t == QLatin1String("char")
        || t == QLatin1String("nchar") || t == QLatin1String("character") || t == QLatin1String("text")
        || t == QLatin1String("string")) {
        // A sized "text" or any other character type becomes Text, with 255 characters when no
        // size is given. A bare "text" becomes Memo.
        if (arg > 0 || t != QLatin1String("text")) {
            size = arg > 0 ? arg : 255;
            return FieldKind::Text;
        }
        return FieldKind::Memo;
    }
    if (t == QLatin1String("memo") || t == QLatin1String("longtext") || t == QLatin1String("ntext")
        || t == QLatin1String("clob") || t == QLatin1String("mediumtext"))
        return FieldKind::Memo;
    if (t == QLatin1String("counter") || t == QLatin1String("autoincrement") || t == QLatin1String("autoinc"))
        return FieldKind::AutoInc;
    if (t == QLatin1String("integer") || t == QLatin1String("int") || t == QLatin1String("long")
        || t == QLatin1String("bigint") || t == QLatin1String("int64"))
        return FieldKind::Integer;
    if (t == QLatin1String("smallint") || t == QLatin1String("short") || t == QLatin1String("word")
        || t == QLatin1String("tinyint") || t == QLatin1String("byte"))
        return FieldKind::SmallInt;
    if (t == QLatin1String("float") || t == QLatin1String("double") || t == QLatin1String("real")
        || t == QLatin1String("currency") || t == QLatin1String("numeric") || t == QLatin1String("decimal")
        || t == QLatin1String("money") || t == QLatin1String("single"))
        return FieldKind::Float;
    if (t == QLatin1String("datetime") || t == QLatin1String("date") || t == QLatin1String("datetext")
        || t == QLatin1String("timestamp") || t == QLatin1String("time"))
        return FieldKind::DateTime;
    if (t == QLatin1String("bit") || t == QLatin1String("yesno") || t == QLatin1String("boolean")
        || t == QLatin1String("bool") || t == QLatin1String("boolean_int") || t == QLatin1String("logical"))
        return FieldKind::Boolean;
    return FieldKind::WideText;
}

namespace {
QString mappedType(const QString &type)
{
    const QString t = type.toLower();
    if (t == QLatin1String("memo"))
        return QStringLiteral("longtext");
    if (t == QLatin1String("datetime") || t == QLatin1String("date"))
        return QStringLiteral("datetext");
    if (t == QLatin1String("currency"))
        return QStringLiteral("double");
    if (t == QLatin1String("yesno"))
        return QStringLiteral("boolean_int");
    if (t == QLatin1String("counter") || t == QLatin1String("autoincrement"))
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    return type;
}

// Replaces the type word that follows a column name at position `pos` (just after the name).
int mapTypeAfter(QString &sql, int pos)
{
    // Anchored at pos, the pattern needs whitespace and then a word. "varchar(50)" matches only
    // "varchar", so the size stays in place.
    static const QRegularExpression typeWord(QStringLiteral(R"(\G(\s+)([A-Za-z_]+))"));
    auto m = typeWord.match(sql, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch())
        return pos;
    const QString replacement = mappedType(m.captured(2));
    sql.replace(m.capturedStart(2), m.capturedLength(2), replacement);
    // Returns the position just past the new type, or pos unchanged when no type follows.
    return m.capturedStart(2) + replacement.size();
}
} // namespace

namespace {
// Where the statement proper begins: after blanks and "--" or "/* */" comments.
int statementStart(const QString &sql)
{
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        if (sql.at(i).isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            // An unterminated comment runs to the end of the text.
            i = end < 0 ? n : end + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}
} // namespace

QString mapDdlTypes(const QString &sql)
{
    // Leading comments are kept verbatim, and the rest is mapped. The recursive call starts at the
    // statement itself, so it recurses only once.
    if (const int start = statementStart(sql); start > 0)
        return sql.left(start) + mapDdlTypes(sql.mid(start));
    static const QRegularExpression alterAdd(
        QStringLiteral(R"(^\s*alter\s+table\s+\S+\s+add\s+(?:column\s+)?("[^"]+"|\[[^\]]+\]|\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression create(QStringLiteral(R"(^\s*create\s+table\s+[^(]+\()"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    if (auto m = alterAdd.match(out); m.hasMatch()) {
        mapTypeAfter(out, m.capturedEnd(1));
        return out;
    }
    auto m = create.match(out);
    if (!m.hasMatch())
        return out;
    // Column definitions: after "(" and after each top-level ",", a name then its type.
    static const QRegularExpression name(QStringLiteral(R"(\G\s*("[^"]+"|\[[^\]]+\]|\w+))"));
    // The scan starts just after the opening parenthesis of the column list. Depth 1 means top
    // level, and a definition starts there and after each top-level comma.
    int pos = m.capturedEnd();
    int depth = 1;
    bool atDefinition = true;
    while (pos < out.size() && depth > 0) {
        if (atDefinition) {
            atDefinition = false;
            auto n =
                name.match(out, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (n.hasMatch()) {
                const QString word = n.captured(1).toLower();
                const bool constraint = word == QLatin1String("primary") || word == QLatin1String("unique")
                                        || word == QLatin1String("check") || word == QLatin1String("foreign")
                                        || word == QLatin1String("constraint");
                // Table constraints have no type to map, so only their keyword is skipped.
                pos = constraint ? n.capturedEnd() : mapTypeAfter(out, n.capturedEnd());
                // Continues without advancing, so the character right after the type is still
                // checked for ',' or ')'.
                continue;
            }
        }
        const QChar c = out.at(pos);
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 1) {
            atDefinition = true;
        } else if (c == QLatin1Char('\'')) {
            const int end = out.indexOf(QLatin1Char('\''), pos + 1);
            // Skips a quoted literal so its commas and parentheses are ignored. pos lands on the
            // closing quote, which the ++pos below passes. An unterminated literal ends the scan.
            pos = end < 0 ? out.size() : end;
        }
        ++pos;
    }
    return out;
}

bool equalsNoCase(const QString &a, const QString &b)
{
    return a.size() == b.size() ? QString::compare(a, b, Qt::CaseInsensitive) == 0
                                : a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace data::db
