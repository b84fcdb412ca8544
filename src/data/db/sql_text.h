#pragma once
// The lexical reading of SQL text that every caller shares: where quoted texts, quoted names
// and comments begin and end, the parameter markers outside them, and whether a piece of text
// holds anything but blanks, comments and semicolons. Quotes: '...' and "..." and `...` (a
// doubled quote stays inside), [...] (no doubling); comments: "--" to the end of the line and
// "/* ... */". An unterminated quote or comment runs to the end of the text. Nothing here throws.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace data::db {

// Where the quoted text, quoted name or comment that starts at index ends (the index just past
// it); index itself when none starts there.
qsizetype skipQuotedOrComment(QStringView sql, qsizetype index);

// A parameter marker: "?" or "?NNN" (positional, empty name), or ":name", "@name", "$name".
// A name is letters, digits and "_"; "::" (a cast in some dialects) is no marker.
struct SqlMarker {
    QChar prefix;
    QString name;
    qsizetype position = 0;
};

// Every marker of the text in order of appearance, repeats included.
std::vector<SqlMarker> findMarkers(QStringView sql);

// Names of the ":name" markers of an SQL text, in order of first appearance, without duplicates
// (compared without regard to case).
QStringList parseParameterNames(QStringView sql);

// True when the text holds only blanks, comments and semicolons.
bool isBlankSql(QStringView sql);

} // namespace data::db
