#pragma once
// Runs a command text of a script on the program's connection. The text may hold several
// statements; DDL type names are mapped as for the program's own statements. Parameter markers
// are numbered over the whole text in order of appearance: each "?" is a new parameter, a named
// marker (":name", "@name", "$name") is numbered where it first appears and means the same
// parameter wherever it recurs. A named marker takes the parameter of its name when one is given,
// otherwise the value of its number, as "?" does.

#include "script/script_locale.h"
#include "scriptdb/result_set.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace data::db {
class Connection;
}

namespace scriptdb {

struct SqlParameter {
    QString name; // empty for a positional value
    script::Value value;
};

struct SqlOutcome {
    // Rows of the first statement that yields rows (a query); null when none did.
    std::shared_ptr<ResultSet> rows;
    // Rows changed by the statements that change data, summed; -1 when every statement was a query.
    int recordsAffected = -1;
};

// The connection must be open. Errors of the database are raised as script errors numbered
// ado::CommandFailed with the database's message and the given source; a marker without a value
// raises ado::MissingParameter.
SqlOutcome runSql(data::db::Connection &connection, const QString &sql, const std::vector<SqlParameter> &parameters,
                  const QString &source);

// Names of the markers of sql in the order they are numbered (without the prefix character;
// empty for "?"), skipping quoted texts, quoted names and comments.
QStringList parameterMarkers(const QString &sql);

// The regional settings of the script running on this thread (English when none runs), for
// the conversions of arguments.
const script::ScriptLocale &currentLocale();

// Whether a recordset's source is one table name ("members", "[члены]") rather than a statement,
// and the query that reads such a table.
bool isTableName(const QString &text);
QString tableQuery(const QString &table);

} // namespace scriptdb
