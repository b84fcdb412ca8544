#pragma once
// What is particular to SQLite: the field kind of a declared column type, the mapping of type
// names in DDL to ones whose affinity keeps values as entered, and the Unicode-aware upper,
// lower, like and case-insensitive collation every connection registers.

#include "data/db/field.h"

#include <QString>

struct sqlite3;

namespace data::db {

// Field kind and text size of a declared column type ("varchar(50)", "longtext", "integer", ...).
// Unknown or empty types give WideText with size 0.
FieldKind kindOfDeclaredType(const QString &declaredType, int &size);

// CREATE TABLE / ALTER TABLE ... ADD COLUMN statements get type names whose SQLite affinity keeps
// values as entered: memo -> longtext, datetime/date -> datetext, currency -> double,
// yesno -> boolean_int, counter/autoincrement -> INTEGER PRIMARY KEY AUTOINCREMENT.
// Other statements come back unchanged.
QString mapDdlTypes(const QString &sql);

// Registers upper, lower, like and the NOCASE collation, all folding Unicode.
void registerUnicodeFunctions(sqlite3 *db);

// Case-insensitive (Unicode) comparison used wherever names and values are compared.
int compareNoCase(const QString &a, const QString &b);
bool equalsNoCase(const QString &a, const QString &b);

} // namespace data::db
