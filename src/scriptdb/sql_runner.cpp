/*
 * Turns a script's command text into one prepared statement on the program's connection, and
 * converts between script values and database cells in both directions. runSql splits the text,
 * refuses extra or unsafe statements, binds parameters through ParameterBinder, and installs an
 * interrupt check for the statement's lifetime. It then either reads every row into a ResultSet
 * through readRows, or steps the statement to completion and reports the rows changed. Database
 * errors surfacing as core::Error are raised again as ADO command failures, and the helpers at the
 * end serve recordset opening and parameter discovery.
 */
#include "scriptdb/sql_runner.h"

#include "core/errors.h"
#include "data/db/column_store.h"
#include "data/db/connection.h"
#include "data/db/cursor.h"
#include "data/db/result_reader.h"
#include "data/db/sql_text.h"
#include "script/conversions.h"
#include "script/host_object.h"
#include "script/interpreter.h"
#include "script/script_error.h"
#include "scriptdb/ado_error.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace scriptdb {

using data::db::Cell;
using data::db::CellType;
using data::db::FieldKind;
using script::Value;

namespace {

// Automation dates count days from 1899-12-30; packed date-times count seconds from 1970-01-01.
constexpr std::int64_t kDaysFrom1899To1970 = 25569;

// Splits the seconds into whole days and a time of day, flooring toward minus infinity: packed
// -3600 gives days -1 and seconds 82800 rather than 0 and -3600.
double dateFromPacked(std::int64_t packed)
{
    std::int64_t days = packed / 86400;
    std::int64_t seconds = packed % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    const double serial = double(days + kDaysFrom1899To1970);
    const double fraction = double(seconds) / 86400.0;
    // Before 1899-12-30 the time of day still counts forward from midnight.
    return serial >= 0 ? serial + fraction : serial - fraction;
}

QString isoFromDate(double date)
{
    // Dates go through the packed date-time form, so they are bound as ISO text, the form
    // cellValue parses back for DateTime columns.
    const script::DateParts p = script::conv::splitDate(date);
    return data::db::isoText(data::db::packDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second));
}

// Maps a declared field kind to ADO's type code; readRows uses it only for columns the driver
// describes as declared.
int adoType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::WideText: return 202;
    case FieldKind::Memo: return 203;
    case FieldKind::Integer:
    case FieldKind::AutoInc: return 3;
    case FieldKind::SmallInt: return 2;
    case FieldKind::Float: return 5;
    case FieldKind::DateTime: return 7;
    case FieldKind::Boolean: return 11;
    }
    return 202; // defensive: the switch covers every kind
}

// Gives ADO's DefinedSize for a type code: the declared text size for 202, fixed byte widths for
// numbers, dates and booleans, and 0 for any other code, such as 205.
int definedSize(int type, int textSize)
{
    switch (type) {
    case 202: return textSize;
    case 203: return 536870910;
    case 2:
    case 11: return 2;
    case 3: return 4;
    case 5:
    case 7: return 8;
    default: return 0;
    }
}

// For undeclared columns the type comes from the storage class of the first non-null cell; text
// and any other class fall to 202.
int typeOfStorage(CellType storage)
{
    switch (storage) {
    case CellType::Integer: return 3;
    case CellType::Real: return 5;
    case CellType::Blob: return 205;
    default: return 202;
    }
}

struct ColumnReader {
    bool declared = false;
    FieldKind kind = FieldKind::WideText;
    bool typed = false; // the column's type is settled (declared, or seen a first non-null value)
};

// Integers of a declared Boolean column become script booleans; other integers become Long when
// they fit in 32 bits and Double otherwise, so 3000000000 arrives as a Double. Text of a declared
// DateTime column is parsed as an ISO date-time, and falls back to a plain string when parsing
// fails.
Value cellValue(const Cell &cell, const ColumnReader &r)
{
    switch (cell.type) {
    case CellType::Null: return Value::null();
    case CellType::Integer: {
        const std::int64_t i = cell.integer;
        if (r.declared && r.kind == FieldKind::Boolean)
            return Value::boolean(i != 0);
        if (i >= INT32_MIN && i <= INT32_MAX)
            return Value::longValue(std::int32_t(i));
        return Value::real(double(i));
    }
    case CellType::Real: return Value::real(cell.real);
    case CellType::Text:
    case CellType::Blob: {
        if (r.declared && r.kind == FieldKind::DateTime) {
            std::int64_t packed = 0;
            if (data::db::parseIsoDateTime(cell.bytes(), packed))
                return Value::date(dateFromPacked(packed));
        }
        // Blob cells are decoded as UTF-8 text as well.
        return Value::string(QString::fromUtf8(cell.data, qsizetype(cell.size)));
    }
    }
    return Value::null(); // defensive: the switch covers every storage class
}

void bindScriptValue(data::db::Cursor &s, int index, const Value &given)
{
    const Value v = script::plainValue(given);
    switch (v.kind()) {
    case Value::Empty:
    case Value::Null:
    // Empty, Null and a missing argument all bind SQL NULL.
    case Value::Missing: s.bindNull(index); return;
    case Value::Boolean: s.bindInteger(index, v.boolValue() ? 1 : 0); return;
    case Value::Byte:
    case Value::Integer:
    case Value::Long: s.bindInteger(index, v.integral()); return;
    case Value::Single: s.bindReal(index, double(v.singleValue())); return;
    case Value::Double: {
        const double d = v.doubleValue();
        // Whole numbers go as integers so that they compare equal to integer columns.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            s.bindInteger(index, std::int64_t(d));
        else
            s.bindReal(index, d);
        return;
    }
    // Currency is held scaled by 10000, so a stored 12345 binds as 1.2345.
    case Value::Currency: s.bindReal(index, double(v.currencyValue()) / 10000.0); return;
    case Value::Date: s.bindText(index, isoFromDate(v.dateValue())); return;
    case Value::String: s.bindText(index, v.str()); return;
    // Any other kind raises a type mismatch.
    default: script::raise(script::err::TypeMismatch);
    }
}

// Numbers the parameters of the statement in order of appearance.
class ParameterBinder {
public:
    ParameterBinder(const std::vector<SqlParameter> &given, const QString &source)
        : m_given(given), m_source(source) { }

    // Walks the cursor's parameters in order. An unnamed marker takes the next number, and a named
    // one reuses the number given at its first appearance, compared without case: for ?, :a, ?, :A
    // the numbers are 0, 1, 2, 1.
    void bind(data::db::Cursor &s)
    {
        const int count = s.parameterCount();
        for (int i = 0; i < count; ++i) {
            const QString name = s.parameterName(i);
            int number;
            if (name.isEmpty()) {
                number = m_next++;
            } else {
                const QString key = name.toLower();
                const auto it = m_numbers.constFind(key);
                // The comma expression records the new name's number before m_next advances.
                number = it != m_numbers.constEnd() ? it.value() : (m_numbers.insert(key, m_next), m_next++);
            }
            bindScriptValue(s, i, valueFor(name, number));
        }
    }

private:
    // A named marker first looks for a given parameter of the same name. Failing that, or for an
    // unnamed marker, it takes the positional value of its number. Named given parameters still
    // occupy positions, since m_given is indexed directly.
    const Value &valueFor(const QString &name, int number) const
    {
        if (!name.isEmpty()) {
            for (const SqlParameter &p : m_given) {
                if (!p.name.isEmpty() && p.name.compare(name, Qt::CaseInsensitive) == 0)
                    return p.value;
            }
        }
        // A number beyond the given values means the marker has no value.
        if (number >= int(m_given.size()))
            raiseAdo(ado::MissingParameter, m_source);
        return m_given[std::size_t(number)].value;
    }

    // Both members are held by reference, so the binder must not outlive the arguments runSql was
    // given.
    const std::vector<SqlParameter> &m_given;
    const QString &m_source;
    QHash<QString, int> m_numbers;
    int m_next = 0;
};

// Reads every row of a cursor into a ResultSet. The first step is taken before the columns are
// described, so the description can take that first row into account. Declared columns are typed
// up front; the others are typed by their first non-null cell.
std::shared_ptr<ResultSet> readRows(const data::db::Driver &driver, data::db::Cursor &cursor)
{
    auto rs = std::make_shared<ResultSet>();
    const int count = cursor.columnCount();
    std::vector<ColumnReader> readers(static_cast<std::size_t>(count));
    rs->columns.resize(std::size_t(count));
    bool haveRow = cursor.step();
    const std::vector<data::db::ResultColumn> described = data::db::ResultReader(driver, cursor).columns(haveRow);
    for (int c = 0; c < count; ++c) {
        ResultColumn &col = rs->columns[std::size_t(c)];
        const data::db::ResultColumn &d = described[std::size_t(c)];
        col.name = d.name;
        if (d.declared) {
            ColumnReader &r = readers[std::size_t(c)];
            r.declared = r.typed = true;
            r.kind = d.kind;
            col.type = adoType(r.kind);
            col.definedSize = definedSize(col.type, d.size);
        }
    }
    while (haveRow) {
        for (int c = 0; c < count; ++c) {
            ColumnReader &r = readers[std::size_t(c)];
            const Cell cell = cursor.cell(c);
            // A column that is null in every row keeps the default type 202 and size 0.
            if (!r.typed && cell.type != CellType::Null) {
                ResultColumn &col = rs->columns[std::size_t(c)];
                col.type = typeOfStorage(cell.type);
                col.definedSize = definedSize(col.type, 0);
                r.typed = true;
            }
            // Cells are appended row after row, matching the row * columns + column indexing of
            // ResultSet::at.
            rs->cells.push_back(cellValue(cell, r));
        }
        ++rs->rowCount;
        haveRow = cursor.step();
    }
    return rs;
}

// Installs a check on the connection for as long as one statement runs. The connection holds
// one check; the program's own statements run without one, so leaving none behind is right.
class InterruptScope {
public:
    // An empty check installs nothing, so an existing check is neither replaced nor cleared.
    InterruptScope(data::db::Connection &connection, const std::function<bool()> &check)
        : m_connection(connection), m_installed(bool(check))
    {
        if (m_installed)
            m_connection.setInterruptCheck(check);
    }
    ~InterruptScope()
    {
        if (m_installed)
            m_connection.setInterruptCheck({});
    }
    InterruptScope(const InterruptScope &) = delete;
    InterruptScope &operator=(const InterruptScope &) = delete;

private:
    data::db::Connection &m_connection;
    bool m_installed;
};

} // namespace

SqlOutcome runSql(data::db::Connection &connection, const QString &sql, const std::vector<SqlParameter> &parameters,
                  const QString &source, const std::function<bool()> &shouldStop)
{
    SqlOutcome outcome;
    // A blank text yields no statements and returns the default outcome: no rows and
    // recordsAffected -1.
    const QStringList statements = connection.splitStatements(sql);
    if (statements.isEmpty())
        return outcome;
    if (statements.size() > 1)
        raiseAdo(ado::CommandFailed, source,
                 QStringLiteral("Текст команды содержит больше одного оператора SQL; за один вызов выполняется "
                                "один оператор."));
    if (const QString refused = connection.driver().safetyViolation(statements.front()); !refused.isEmpty())
        raiseAdo(ado::CommandFailed, source, QStringLiteral("Оператор не выполнен из скрипта: ") + refused);
    ParameterBinder binder(parameters, source);
    // The scope covers prepare, bind and stepping, and its destructor removes the check on every
    // exit, including the raise in the catch below.
    const InterruptScope interrupt(connection, shouldStop);
    try {
        const std::unique_ptr<data::db::Cursor> cursor = connection.prepare(statements.front());
        // A null cursor returns the default outcome as well.
        if (!cursor)
            return outcome;
        binder.bind(*cursor);
        // Only statements with result columns are read as rows. Others are stepped to the end so
        // that their work completes, and rowsChanged then gives recordsAffected.
        if (cursor->columnCount() > 0) {
            outcome.rows = readRows(connection.driver(), *cursor);
        } else {
            while (cursor->step()) { }
            outcome.recordsAffected = cursor->rowsChanged();
        }
    } catch (const core::Error &e) {
        // The database's message becomes the ADO error's description.
        raiseAdo(ado::CommandFailed, source, e.message());
    }
    return outcome;
}

const script::ScriptLocale &currentLocale()
{
    // Static, so the fallback is built once and the returned reference stays valid when no
    // interpreter is running.
    static const script::ScriptLocale english = script::ScriptLocale::english();
    script::Interpreter *i = script::Interpreter::running();
    return i ? i->locale() : english;
}

bool isTableName(const QString &text)
{
    // Accepts one bracketed, double-quoted or backquoted name, or a run of word characters, with
    // whitespace around it. Unicode properties let \w match Cyrillic letters, so "члены" is a
    // table name while "select * from t" is not.
    static const QRegularExpression name(QStringLiteral(R"(^\s*(\[[^\]]+\]|"[^"]+"|`[^`]+`|[\w]+)\s*$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return name.match(text).hasMatch();
}

QString tableQuery(const QString &table)
{
    const QString t = table.trimmed();
    const QChar first = t.isEmpty() ? QChar() : t.front();
    // A name already quoted is used as written.
    if (first == QLatin1Char('[') || first == QLatin1Char('"') || first == QLatin1Char('`'))
        return QStringLiteral("select * from ") + t;
    // A bare name is wrapped in double quotes, doubling any quote inside, so members becomes
    // select * from "members".
    return QStringLiteral("select * from \"") + QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\""))
           + QLatin1Char('"');
}

QStringList parameterMarkers(const QString &sql)
{
    QStringList markers;
    QStringList seen;
    // Every ? adds an empty entry, while a named marker is listed only at its first appearance,
    // compared without case. This matches ParameterBinder's numbering: for ?, :a, ?, :A the list
    // is empty, a, empty.
    for (const data::db::SqlMarker &m : data::db::findMarkers(sql)) {
        if (m.name.isEmpty()) {
            markers << QString();
        } else if (!seen.contains(m.name, Qt::CaseInsensitive)) {
            seen << m.name;
            markers << m.name;
        }
    }
    return markers;
}

} // namespace scriptdb
