#pragma once
// Runs a command text of a script on the program's connection: one statement per call, as an
// ADO provider does (a text holding a second statement is refused before anything runs), with
// DDL type names mapped as for the program's own statements. Statements that would switch off
// crash safety or open the schema to editing (the driver names them) are refused. Parameter
// markers are numbered in order of appearance: each "?" is a new parameter, a named marker
// (":name", "@name", "$name") is numbered where it first appears and means the same parameter
// wherever it recurs. A named marker takes the parameter of its name when one is given,
// otherwise the value of its number, as "?" does.

#include "script/script_locale.h"
#include "scriptdb/result_set.h"

#include <QStringList>
#include <functional>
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
    // Rows of the statement when it yields rows (a query); null otherwise.
    std::shared_ptr<ResultSet> rows;
    // Rows the statement changed; -1 for a query (or a blank text).
    int recordsAffected = -1;
};

// The connection must be open. Errors of the database, a second statement and a refused one
// are raised as script errors numbered ado::CommandFailed with a message saying why and the
// given source; a marker without a value raises ado::MissingParameter. shouldStop, when given,
// is asked now and then while the statement runs; true stops it with ado::CommandFailed and the
// connection goes on working.
SqlOutcome runSql(data::db::Connection &connection, const QString &sql, const std::vector<SqlParameter> &parameters,
                  const QString &source, const std::function<bool()> &shouldStop = {});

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
