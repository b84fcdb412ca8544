#pragma once
// The SQLite dialect's type names: the field kind of a declared column type and the mapping of
// type names in DDL to ones whose affinity keeps values as entered. Callers reach them through
// the driver (driver.h); they are free functions so that they can be tested without a database.
// Also the one comparison "without regard to case" (Unicode) the data layer uses.

#include "data/db/field.h"

#include <QString>

namespace data::db {

// Field kind and text size of a declared column type ("varchar(50)", "longtext", "integer", ...).
// Unknown or empty types give WideText with size 0.
FieldKind kindOfDeclaredType(const QString &declaredType, int &size);

// CREATE TABLE / ALTER TABLE ... ADD COLUMN statements get type names whose SQLite affinity keeps
// values as entered: memo -> longtext, datetime/date -> datetext, currency -> double,
// yesno -> boolean_int, counter/autoincrement -> INTEGER PRIMARY KEY AUTOINCREMENT.
// Other statements come back unchanged.
QString mapDdlTypes(const QString &sql);

// Case-insensitive (Unicode) comparison used wherever names and values are compared.
bool equalsNoCase(const QString &a, const QString &b);

} // namespace data::db
