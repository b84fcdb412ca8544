/*
 * Scans SQL text one character at a time and hops over quoted texts, quoted names and comments
 * with skipQuotedOrComment, so markers and blanks are looked for only outside them. findMarkers
 * builds on that scan. parseParameterNames keeps only its ":" names. isBlankSql reuses the skip
 * for comments alone.
 */
#include "data/db/sql_text.h"

#include "data/db/sql_dialect.h"

namespace data::db {

namespace {
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
} // namespace

qsizetype skipQuotedOrComment(QStringView sql, qsizetype i)
{
    const qsizetype n = sql.size();
    if (i >= n)
        return i;
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
        for (qsizetype j = i + 1; j < n; ++j) {
            if (sql[j] != c)
                continue;
            // In 'it''s' the first closing quote is followed by another, so j steps over both and
            // the scan goes on to the last quote, returning the index just past it.
            if (j + 1 < n && sql[j + 1] == c)
                ++j; // a doubled quote stays inside
            else
                return j + 1;
        }
        return n;
    }
    if (c == QLatin1Char('[')) {
        // There is no doubling here: "[a]]b]" ends at the first "]".
        const qsizetype end = sql.indexOf(QLatin1Char(']'), i + 1);
        return end < 0 ? n : end + 1;
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i + 2);
        // The newline belongs to the comment, so the index returned is past it.
        return end < 0 ? n : end + 1;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

std::vector<SqlMarker> findMarkers(QStringView sql)
{
    std::vector<SqlMarker> markers;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        if (const qsizetype past = skipQuotedOrComment(sql, i); past != i) {
            i = past;
            continue;
        }
        const QChar c = sql[i];
        if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            // Positional markers keep an empty name. "?12" is taken whole so its digits are not
            // scanned again, and position is the index of "?".
            markers.push_back({c, QString(), i});
            i = j;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n
                   && isNameChar(sql[i + 1]) && !(i > 0 && sql[i - 1] == QLatin1Char(':'))) {
            // The look-behind keeps the second colon of "x::int" out of this branch. The first
            // colon never gets here, because a colon is no name character.
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            markers.push_back({c, sql.mid(i + 1, j - i - 1).toString(), i});
            i = j;
        } else {
            ++i;
        }
    }
    return markers;
}

QStringList parseParameterNames(QStringView sql)
{
    QStringList names;
    for (const SqlMarker &m : findMarkers(sql)) {
        if (m.prefix != QLatin1Char(':'))
            continue;
        // The linear search keeps the first spelling: ":Id ... :ID" yields only "Id".
        bool seen = false;
        for (const QString &s : std::as_const(names))
            seen = seen || equalsNoCase(s, m.name);
        if (!seen)
            names.append(m.name);
    }
    return names;
}

bool isBlankSql(QStringView sql)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace() || c == QLatin1Char(';')) {
            ++i;
            continue;
        }
        // Only comments count as blank. A quote is never skipped here, so "'x'" gives false at
        // once, as does a lone "-" that starts no comment.
        const bool comment = (c == QLatin1Char('-') || c == QLatin1Char('/'));
        const qsizetype past = comment ? skipQuotedOrComment(sql, i) : i;
        if (past == i)
            return false;
        i = past;
    }
    return true;
}

} // namespace data::db
