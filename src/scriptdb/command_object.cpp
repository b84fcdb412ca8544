/*
 * Exposes a Command object to scripts. invoke() maps member ids from a lower-case name table to
 * property sets, property reads and method calls. execute() picks a connection, collects the
 * values for the statement's markers and runs the statement through ConnectionObject::execute. The
 * command text lives in a shared string that is also handed to the lazily created Parameters
 * collection, so both see the same current text.
 */
#include "scriptdb/command_object.h"

#include "script/conversions.h"
#include "script/interpreter.h"
#include "script/script_error.h"
#include "scriptdb/sql_runner.h"
#include "scriptdb/ado_error.h"
#include "scriptdb/connection_object.h"
#include "scriptdb/parameter_object.h"
#include "scriptdb/parameters_object.h"

namespace scriptdb {

using script::InvokeKind;
using script::Value;

namespace {
enum {
    Parameters = 0,
    CommandText,
    ActiveConnection,
    CommandType,
    CommandTimeout,
    Prepared,
    Name,
    State,
    Execute,
    CreateParameter,
    Cancel,
};

// Built once, on first use, as a function-local static.
const script::MemberTable &members()
{
    static const script::MemberTable table{
        {"parameters", Parameters},
        {"commandtext", CommandText},
        {"activeconnection", ActiveConnection},
        {"commandtype", CommandType},
        {"commandtimeout", CommandTimeout},
        {"prepared", Prepared},
        {"name", Name},
        {"state", State},
        {"execute", Execute},
        {"createparameter", CreateParameter},
        {"cancel", Cancel},
    };
    return table;
}

QString source() { return QStringLiteral("ADODB.Command"); }

const script::ScriptLocale &locale() { return currentLocale(); }

// An argument counts as given when it is present and, after following a ByRef reference, is not
// Missing.
bool given(std::span<Value> args, std::size_t i) { return i < args.size() && !args[i].deref().isMissing(); }

// Both helpers strip the value with plainValue and then convert it under the current locale.
std::int32_t number(const Value &v) { return script::conv::toLong(script::plainValue(v), locale()); }
QString text(const Value &v) { return script::conv::toString(script::plainValue(v), locale()); }
} // namespace

CommandObject::CommandObject(script::ObjectRef programConnection)
    : m_text(std::make_shared<QString>()), m_programConnection(std::move(programConnection))
{ }

int CommandObject::memberId(const QString &name) const { return members().find(name); }

// Only Execute's first argument (RecordsAffected) is an out argument; execute() writes through it
// when it arrives as a Ref.
bool CommandObject::isOutArgument(int id, std::size_t index) const { return id == Execute && index == 0; }

// Created on first use; the ObjectRef owns it, and it receives the same shared text pointer.
ParametersObject &CommandObject::parameters()
{
    if (!m_parameters)
        m_parameters = script::ObjectRef(new ParametersObject(m_text));
    return static_cast<ParametersObject &>(*m_parameters.get());
}

// Example: CommandType 2 with text "Orders" runs tableQuery("Orders"). The default type 8 has
// neither bit, and text that is only blanks is returned unchanged.
QString CommandObject::commandText() const
{
    // adCmdTable / adCmdTableDirect name a table.
    if ((m_commandType & (0x2 | 0x200)) && !m_text->trimmed().isEmpty())
        return tableQuery(*m_text);
    return *m_text;
}

std::vector<SqlParameter> CommandObject::parameterValues() const
{
    std::vector<SqlParameter> values;
    // Empty when the collection was never touched, because it only exists after parameters() first
    // runs.
    if (!m_parameters)
        return values;
    for (const script::ObjectRef &o : static_cast<ParametersObject *>(m_parameters.get())->items()) {
        const auto *p = static_cast<const ParameterObject *>(o.get());
        values.push_back({p->name(), p->boundValue(source())});
    }
    return values;
}

ConnectionObject *CommandObject::activeConnection() const
{
    return static_cast<ConnectionObject *>(m_connection.get());
}

Value CommandObject::execute(std::span<Value> args)
{
    script::expectArgs(args, 0, 3);
    // A connection set by the script wins over the program's.
    auto *connection = static_cast<ConnectionObject *>(m_connection ? m_connection.get() : m_programConnection.get());
    if (!connection)
        raiseAdo(ado::ConnectionInvalid, source());
    std::vector<SqlParameter> values;
    // A Parameters argument replaces the collection: array items become unnamed values in storage
    // order, and any other value becomes a single unnamed value.
    if (given(args, 1)) {
        const Value &v = args[1].deref();
        if (v.isArray()) {
            for (const Value &item : v.arr()->items)
                values.push_back({QString(), script::plainValue(item)});
        } else {
            values.push_back({QString(), script::plainValue(v)});
        }
    } else {
        values = parameterValues();
    }
    // An omitted Options becomes -1, which fails the options > 0 test below.
    const int options = given(args, 2) ? number(args[2]) : -1;
    Value affected;
    script::ObjectRef rs = connection->execute(commandText(), values, source(), &affected);
    // Only a variable arrives as a Ref; for any other argument the count is dropped.
    if (given(args, 0) && args[0].isRef())
        *args[0].ref() = affected;
    // The statement has already run and the count has been stored; only the recordset is withheld.
    if (options > 0 && (options & 0x80)) // adExecuteNoRecords
        return Value::nothing();
    // Value::object adds its own reference before rs releases its own reference at return.
    return Value::object(rs.get());
}

Value CommandObject::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    if (kind != InvokeKind::Call) {
        // For cmd(0) = 5 the two arguments are the index and the value, forwarded to the
        // collection's member 0 with the same invoke kind.
        if (id == Parameters) { // cmd(0) = 5 and cmd("name") = 5 set a parameter's value
            script::expectArgs(args, 2, 2);
            return parameters().invoke(0, kind, args);
        }
        script::expectArgs(args, 1, 1);
        const Value &v = args[0];
        switch (id) {
        case CommandText: *m_text = text(v); return Value();
        // Nothing clears the setting; anything else goes through resolve(), which accepts a
        // Connection object or the program's connection string and raises otherwise.
        case ActiveConnection:
            if (v.deref().isNothing())
                m_connection = script::ObjectRef();
            else
                m_connection = script::ObjectRef(
                    ConnectionObject::resolve(v, static_cast<ConnectionObject *>(m_programConnection.get()), source()));
            return Value();
        case CommandType: m_commandType = number(v); return Value();
        case CommandTimeout: m_timeout = number(v); return Value();
        case Prepared: m_prepared = script::conv::toBool(script::plainValue(v), locale()); return Value();
        case Name: m_name = text(v); return Value();
        // State, Parameters reached without two arguments, and the methods cannot be assigned.
        default: script::raise(script::err::NotSupported);
        }
    }
    switch (id) {
    case Parameters:
        // With no arguments it returns the collection itself; with arguments, cmd(0) reads a
        // parameter through it.
        if (args.empty())
            return Value::object(&parameters());
        return parameters().invoke(0, kind, args);
    case Execute: return execute(args);
    case CreateParameter: {
        script::expectArgs(args, 0, 5);
        // The reference held by result keeps the object counted, so it is released if a setter
        // below throws.
        auto *p = new ParameterObject;
        const Value result = Value::object(p);
        if (given(args, 0))
            p->setName(text(args[0]));
        if (given(args, 1))
            p->setType(number(args[1]));
        if (given(args, 2))
            p->setDirection(number(args[2]));
        if (given(args, 3))
            p->setSize(number(args[3]));
        if (given(args, 4))
            p->setValue(args[4]);
        return result;
    }
    // Cancel accepts no arguments and does nothing.
    case Cancel: script::expectArgs(args, 0, 0); return Value();
    }
    script::expectArgs(args, 0, 0);
    switch (id) {
    case CommandText: return Value::string(*m_text);
    // Nothing when the script set none, even though execute() then runs on the program's
    // connection.
    case ActiveConnection: return Value::object(m_connection.get());
    case CommandType: return Value::longValue(m_commandType);
    case CommandTimeout: return Value::longValue(m_timeout);
    case Prepared: return Value::boolean(m_prepared);
    case Name: return Value::string(m_name);
    case State: return Value::longValue(0);
    default: script::raise(script::err::NotSupported);
    }
}

} // namespace scriptdb
