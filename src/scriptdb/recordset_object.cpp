/*
 * Gives scripts a read-only, ADO-style recordset over the rows of one query. Its RecordsetPosition
 * cursor is shared with the Fields collection and each Field, so moving here changes what they
 * read, and a new opening changes the generation they check. Open turns a command text, table name
 * or Command object into SQL, picks a connection and runs the SQL through ConnectionObject::run;
 * navigation and GetRows then delegate to the cursor. m_connection holds the connection the script
 * chose or that Open last used. m_programConnection is the program's own, used when none is given.
 * The editing members only report that rows cannot change.
 */
#include "scriptdb/recordset_object.h"

#include "script/conversions.h"
#include "script/interpreter.h"
#include "script/script_error.h"
#include "scriptdb/ado_error.h"
#include "scriptdb/command_object.h"
#include "scriptdb/connection_object.h"
#include "scriptdb/recordset_position.h"
#include "scriptdb/fields_object.h"
#include "scriptdb/sql_runner.h"

namespace scriptdb {

using script::InvokeKind;
using script::Value;

namespace {
enum {
    Fields = 0,
    Eof,
    Bof,
    MoveNext,
    MovePrevious,
    MoveFirst,
    MoveLast,
    Move,
    RecordCount,
    AbsolutePosition,
    GetRows,
    Open,
    Close,
    State,
    ActiveConnection,
    Source,
    CursorType,
    LockType,
    CursorLocation,
    AddNew,
    Update,
    Delete,
    CancelUpdate,
};

const script::MemberTable &members()
{
    static const script::MemberTable table{
        {"fields", Fields},
        {"eof", Eof},
        {"bof", Bof},
        {"movenext", MoveNext},
        {"moveprevious", MovePrevious},
        {"movefirst", MoveFirst},
        {"movelast", MoveLast},
        {"move", Move},
        {"recordcount", RecordCount},
        {"absoluteposition", AbsolutePosition},
        {"getrows", GetRows},
        {"open", Open},
        {"close", Close},
        {"state", State},
        {"activeconnection", ActiveConnection},
        {"source", Source},
        {"cursortype", CursorType},
        {"locktype", LockType},
        {"cursorlocation", CursorLocation},
        {"addnew", AddNew},
        {"update", Update},
        {"delete", Delete},
        {"cancelupdate", CancelUpdate},
    };
    return table;
}

QString source() { return QStringLiteral("ADODB.Recordset"); }

const script::ScriptLocale &locale() { return currentLocale(); }

// An argument counts as given only when it is present and not left out. So rs.Open sql, , 3 gives
// no connection but does give a cursor type of 3.
bool given(std::span<Value> args, std::size_t i) { return i < args.size() && !args[i].deref().isMissing(); }

// Numeric properties take an object's default value and convert it with the script's locale.
std::int32_t number(const Value &v) { return script::conv::toLong(script::plainValue(v), locale()); }

} // namespace

// connection may be empty; Open then falls back to programConnection.
RecordsetObject::RecordsetObject(script::ObjectRef connection, script::ObjectRef programConnection)
    : m_cursor(std::make_shared<RecordsetPosition>()), m_connection(std::move(connection)),
      m_programConnection(std::move(programConnection))
{ }

RecordsetObject::~RecordsetObject() = default;

int RecordsetObject::memberId(const QString &name) const { return members().find(name); }

// Opens the cursor on rows a caller has already run and records their text as Source, without
// touching any connection.
void RecordsetObject::attach(std::shared_ptr<const ResultSet> rows, const QString &sql)
{
    m_cursor->open(std::move(rows));
    m_source = sql;
}

// One Fields object per recordset, made on first use. Because it shares the cursor, it stays
// usable across Close and reopening.
FieldsObject &RecordsetObject::fields()
{
    if (!m_fields)
        m_fields = script::ObjectRef(new FieldsObject(m_cursor));
    return static_cast<FieldsObject &>(*m_fields.get());
}

void RecordsetObject::open(std::span<Value> args)
{
    script::expectArgs(args, 0, 5);
    // A second Open while the recordset is open is refused before any argument is read.
    if (m_cursor->isOpen())
        raiseAdo(ado::ObjectOpen, source());
    auto *program = static_cast<ConnectionObject *>(m_programConnection.get());
    ConnectionObject *connection = nullptr;
    if (given(args, 1))
        connection = ConnectionObject::resolve(args[1], program, source());
    // CursorType and LockType are only stored; nothing shown here moves the cursor differently
    // because of them.
    if (given(args, 2))
        m_cursorType = number(args[2]);
    if (given(args, 3))
        m_lockType = number(args[3]);
    // -1 marks the options as not given, which leaves isTableName to judge the text.
    const int options = given(args, 4) ? number(args[4]) : -1;

    QString sql;
    std::vector<SqlParameter> parameters;
    const Value src = given(args, 0) ? args[0].deref() : Value::string(m_source);
    // A Command supplies its text and its parameter values. When no connection was given, it also
    // supplies its own ActiveConnection.
    if (auto *command = src.isObject() ? dynamic_cast<CommandObject *>(src.obj()) : nullptr) {
        sql = command->commandText();
        parameters = command->parameterValues();
        if (!connection)
            connection = command->activeConnection();
    } else {
        // Given options decide by bits: 2 (adCmdTable) has a bit of 0x2 | 0x200 set and makes a
        // table query, while 1 (adCmdText) does not and leaves a bare name as written.
        sql = script::conv::toString(script::plainValue(src), locale());
        // adCmdTable / adCmdTableDirect, or a bare name when the kind is left open.
        const bool table = options > 0 ? (options & (0x2 | 0x200)) != 0 : isTableName(sql);
        if (table && !sql.trimmed().isEmpty())
            sql = tableQuery(sql);
    }
    // Connections are tried in this order: the Open argument, then the command's connection, then
    // the recordset's ActiveConnection, then the program's connection.
    if (!connection)
        connection = static_cast<ConnectionObject *>(m_connection ? m_connection.get() : m_programConnection.get());
    if (!connection)
        raiseAdo(ado::ConnectionInvalid, source());
    // A closed connection is checked before the text, so it reports 3704 even when the text is
    // empty.
    connection->requireOpen(source());
    if (sql.trimmed().isEmpty())
        raiseAdo(ado::CommandTextNotSet, source());
    // The connection used becomes ActiveConnection before the statement runs.
    m_connection = script::ObjectRef(connection);
    const SqlOutcome outcome = connection->run(sql, parameters, source());
    m_source = sql;
    // A statement without rows leaves the recordset closed, as in ADO.
    if (outcome.rows)
        m_cursor->open(outcome.rows);
}

// Copies rows from the current one onward. With 10 rows at position 3, 7 remain; an argument of 5
// takes 5 rows, while a negative argument or one of 7 or more takes all 7.
Value RecordsetObject::getRows(std::span<Value> args)
{
    script::expectArgs(args, 0, 1);
    m_cursor->requireOpen(source());
    if (m_cursor->bof() || m_cursor->eof())
        raiseAdo(ado::NoCurrentRecord, source());
    const ResultSet &rows = m_cursor->rows();
    int count = rows.rowCount - m_cursor->position();
    if (given(args, 0)) {
        const int wanted = number(args[0]);
        if (wanted >= 0 && wanted < count)
            count = wanted;
    }
    const int columns = int(rows.columns.size());
    // No columns, or a request for 0 rows, raises NoCurrentRecord instead of making an empty
    // array.
    if (columns == 0 || count == 0)
        raiseAdo(ado::NoCurrentRecord, source());
    // The upper bounds are columns-1 and count-1, so 2 columns by 7 rows make a (1, 6) array.
    script::ArrayData *a = script::ArrayData::make({columns - 1, count - 1});
    const Value result = Value::array(a);
    const int first = m_cursor->position();
    // The field index varies fastest, as GetRows' (field, row) array is laid out.
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < columns; ++c)
            a->items[std::size_t(r) * std::size_t(columns) + std::size_t(c)] = rows.at(first + r, c);
    // The cursor then moves forward by the number of rows copied.
    m_cursor->move(count, source());
    return result;
}

Value RecordsetObject::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    if (kind != InvokeKind::Call) {
        // In an assignment the value is the last argument.
        Value &v = args.back();
        switch (id) {
        case Fields: raiseAdo(ado::ReadOnly, source());
        case ActiveConnection:
            script::expectArgs(args, 1, 1);
            // ActiveConnection and Source can only be changed while the recordset is closed.
            if (m_cursor->isOpen())
                raiseAdo(ado::ObjectOpen, source());
            // Assigning Nothing clears the choice, so the next Open falls back to the program's
            // connection.
            if (v.deref().isNothing()) {
                m_connection = script::ObjectRef();
                return Value();
            }
            m_connection = script::ObjectRef(
                ConnectionObject::resolve(v, static_cast<ConnectionObject *>(m_programConnection.get()), source()));
            return Value();
        case Source:
            script::expectArgs(args, 1, 1);
            if (m_cursor->isOpen())
                raiseAdo(ado::ObjectOpen, source());
            // A Command given as Source contributes only its text; its parameters are not kept.
            if (auto *command = v.deref().isObject() ? dynamic_cast<CommandObject *>(v.deref().obj()) : nullptr)
                m_source = command->commandText();
            else
                m_source = script::conv::toString(script::plainValue(v), locale());
            return Value();
        case CursorType:
        case LockType:
        case CursorLocation: {
            script::expectArgs(args, 1, 1);
            // CursorType, LockType and CursorLocation are stored and read back, nothing more.
            const int n = number(v);
            (id == CursorType ? m_cursorType : id == LockType ? m_lockType : m_cursorLocation) = n;
            return Value();
        }
        case AbsolutePosition:
            script::expectArgs(args, 1, 1);
            // AbsolutePosition counts from 1 and the cursor from 0, so assigning 1 moves to the
            // first row.
            m_cursor->moveTo(number(v) - 1, source());
            return Value();
        default: script::raise(script::err::NotSupported);
        }
    }

    switch (id) {
    case Fields:
        // Fields with one argument looks up that field directly, as in rs.Fields("a").
        if (args.empty())
            return Value::object(&fields());
        script::expectArgs(args, 1, 1);
        return fields().item(args[0]);
    case Eof:
    case Bof:
        script::expectArgs(args, 0, 0);
        m_cursor->requireOpen(source());
        return Value::boolean(id == Eof ? m_cursor->eof() : m_cursor->bof());
    case MoveNext:
        script::expectArgs(args, 0, 0);
        m_cursor->moveNext(source());
        return Value();
    case MovePrevious:
        script::expectArgs(args, 0, 0);
        m_cursor->movePrevious(source());
        return Value();
    case MoveFirst:
        script::expectArgs(args, 0, 0);
        m_cursor->moveFirst(source());
        return Value();
    case MoveLast:
        script::expectArgs(args, 0, 0);
        m_cursor->moveLast(source());
        return Value();
    case Move:
        script::expectArgs(args, 1, 2);
        if (given(args, 1)) // a bookmark to start from: this cursor has none to offer
            raiseAdo(ado::WrongArguments, source());
        m_cursor->move(number(args[0]), source());
        return Value();
    case RecordCount:
        script::expectArgs(args, 0, 0);
        m_cursor->requireOpen(source());
        return Value::longValue(m_cursor->rows().rowCount);
    case AbsolutePosition:
        script::expectArgs(args, 0, 0);
        m_cursor->requireOpen(source());
        // adPosBOF and adPosEOF when there is no current record.
        if (m_cursor->eof())
            return Value::longValue(-3);
        if (m_cursor->bof())
            return Value::longValue(-2);
        return Value::longValue(m_cursor->position() + 1);
    case GetRows: return getRows(args);
    case Open: open(args); return Value();
    case Close:
        script::expectArgs(args, 0, 0);
        m_cursor->requireOpen(source());
        m_cursor->close();
        return Value();
    // State is 1 (adStateOpen) when the recordset is open and 0 (adStateClosed) otherwise.
    case State: script::expectArgs(args, 0, 0); return Value::longValue(m_cursor->isOpen() ? 1 : 0);
    case ActiveConnection: script::expectArgs(args, 0, 0); return Value::object(m_connection.get());
    case Source: script::expectArgs(args, 0, 0); return Value::string(m_source);
    case CursorType: script::expectArgs(args, 0, 0); return Value::longValue(m_cursorType);
    case LockType: script::expectArgs(args, 0, 0); return Value::longValue(m_lockType);
    case CursorLocation: script::expectArgs(args, 0, 0); return Value::longValue(m_cursorLocation);
    case AddNew:
    case Update:
    case Delete:
    // The editing members check for an open recordset first. A closed one therefore reports 3704,
    // and an open one reports ReadOnly.
    case CancelUpdate: m_cursor->requireOpen(source()); raiseAdo(ado::ReadOnly, source());
    default: script::raise(script::err::NotSupported);
    }
}

} // namespace scriptdb
