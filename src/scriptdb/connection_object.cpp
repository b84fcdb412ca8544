/*
 * Presents the program's own database connection to scripts as a Connection object. Scripts can
 * read but not redirect or close it. Execute runs SQL through runSql and wraps the result in a
 * RecordsetObject. BeginTrans, CommitTrans and RollbackTrans map to nested SAVEPOINTs counted in
 * m_level, which is reset whenever the connection reports no open transaction. resolve() turns an
 * ActiveConnection value given to other objects into this connection.
 */
#include "scriptdb/connection_object.h"

#include "core/errors.h"
#include "data/db/connection.h"
#include "script/conversions.h"
#include "script/interpreter.h"
#include "script/script_error.h"
#include "scriptdb/ado_error.h"
#include "scriptdb/recordset_object.h"
#include "scriptdb/sql_runner.h"

namespace scriptdb {

using script::InvokeKind;
using script::Value;

namespace {
enum { ConnectionString = 0, Execute, BeginTrans, CommitTrans, RollbackTrans, State, Provider, Close };

const script::MemberTable &members()
{
    static const script::MemberTable table{{"connectionstring", ConnectionString},
                                           {"execute", Execute},
                                           {"begintrans", BeginTrans},
                                           {"committrans", CommitTrans},
                                           {"rollbacktrans", RollbackTrans},
                                           {"state", State},
                                           {"provider", Provider},
                                           {"close", Close}};
    return table;
}

QString source() { return QStringLiteral("ADODB.Connection"); }

const script::ScriptLocale &locale() { return currentLocale(); }

bool given(std::span<Value> args, std::size_t i) { return i < args.size() && !args[i].deref().isMissing(); }

// Level 1 gives "script_trans_1", level 2 "script_trans_2".
QString savepoint(int level) { return QStringLiteral("script_trans_%1").arg(level); }

} // namespace

// Holds a reference only, so the program's connection must outlive this object.
ConnectionObject::ConnectionObject(data::db::Connection &connection) : m_connection(connection) { }

int ConnectionObject::memberId(const QString &name) const { return members().find(name); }

bool ConnectionObject::isOutArgument(int id, std::size_t index) const { return id == Execute && index == 1; }

// resolve() compares script text against this string after trimming and without regard to case.
QString ConnectionObject::connectionString() const
{
    return QStringLiteral("Provider=%1;Data Source=%2").arg(m_connection.driver().name(), m_connection.path());
}

void ConnectionObject::requireOpen(const QString &src) const
{
    if (!m_connection.isOpen())
        raiseAdo(ado::ObjectClosed, src);
}

// A Connection object is returned as it is. Nothing raises ConnectionInvalid. Any other value is
// reduced with plainValue: a non-string raises WrongArguments, and a string is accepted only when
// it equals the program's connection string.
ConnectionObject *ConnectionObject::resolve(const Value &given, ConnectionObject *program, const QString &src)
{
    const Value &v = given.deref();
    if (v.isObject()) {
        if (auto *c = dynamic_cast<ConnectionObject *>(v.obj()))
            return c;
        if (v.isNothing())
            raiseAdo(ado::ConnectionInvalid, src);
    }
    const Value text = script::plainValue(v);
    if (!text.isString())
        raiseAdo(ado::WrongArguments, src);
    if (program && text.str().trimmed().compare(program->connectionString(), Qt::CaseInsensitive) == 0)
        return program;
    raiseAdo(ado::ConnectionInvalid, src);
}

SqlOutcome ConnectionObject::run(const QString &sql, const std::vector<SqlParameter> &parameters, const QString &src)
{
    // m_shouldStop is passed through to runSql with each statement.
    return runSql(m_connection, sql, parameters, src, m_shouldStop);
}

script::ObjectRef ConnectionObject::execute(const QString &sql, const std::vector<SqlParameter> &parameters,
                                            const QString &src, Value *recordsAffected)
{
    // The open check comes before the empty-text check, so a closed connection reports
    // ObjectClosed even for blank text.
    requireOpen(src);
    if (sql.trimmed().isEmpty())
        raiseAdo(ado::CommandTextNotSet, src);
    const SqlOutcome outcome = run(sql, parameters, src);
    if (recordsAffected)
        *recordsAffected = Value::longValue(outcome.recordsAffected);
    // Both constructor arguments refer to this connection. The recordset is returned even when the
    // statement yields no rows, and is then left unattached.
    auto *rs = new RecordsetObject(script::ObjectRef(this), script::ObjectRef(this));
    // Holding the reference first releases the recordset if attach() throws.
    script::ObjectRef ref(rs);
    if (outcome.rows)
        rs->attach(outcome.rows, sql);
    return ref;
}

// Example: the first call issues SAVEPOINT script_trans_1 and returns 1; a nested call issues
// script_trans_2 and returns 2. The level rises only after the statement succeeds.
int ConnectionObject::beginTrans()
{
    requireOpen(source());
    if (!m_connection.inTransaction())
        m_level = 0;
    try {
        m_connection.execute(QStringLiteral("SAVEPOINT ") + savepoint(m_level + 1));
    } catch (const core::Error &e) {
        raiseAdo(ado::CommandFailed, source(), e.message());
    }
    return ++m_level;
}

void ConnectionObject::endTrans(bool commit)
{
    requireOpen(source());
    // A transaction ended behind the script's back (a COMMIT through Execute, a failed statement
    // that rolled back) has no levels left.
    if (!m_connection.inTransaction())
        m_level = 0;
    if (m_level == 0)
        raiseAdo(ado::NoTransaction, source());
    const QString name = savepoint(m_level);
    try {
        // A rollback returns to the savepoint and then releases it, so both paths remove the
        // level's savepoint. Example: committing at level 2 releases script_trans_2 and leaves
        // level 1.
        if (!commit)
            m_connection.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        m_connection.execute(QStringLiteral("RELEASE SAVEPOINT ") + name);
    } catch (const core::Error &e) {
        // The level is kept only while the connection is still inside a transaction.
        m_level = m_connection.inTransaction() ? m_level : 0;
        raiseAdo(ado::CommandFailed, source(), e.message());
    }
    --m_level;
}

Value ConnectionObject::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    const bool put = kind != InvokeKind::Call;
    // Only these three accept a put, so each can raise its own ADO error below.
    if (put && id != ConnectionString && id != Provider && id != State)
        script::raise(script::err::NotSupported);
    switch (id) {
    case ConnectionString:
    case Provider:
        if (put) // the program's connection is not the script's to redirect
            raiseAdo(m_connection.isOpen() ? ado::ObjectOpen : ado::NotAllowed, source());
        script::expectArgs(args, 0, 0);
        return Value::string(id == Provider ? m_connection.driver().name() : connectionString());
    case State:
        if (put)
            raiseAdo(ado::NotAllowed, source());
        script::expectArgs(args, 0, 0);
        return Value::longValue(m_connection.isOpen() ? 1 : 0);
    case Execute: {
        script::expectArgs(args, 1, 3);
        const QString sql = script::conv::toString(script::plainValue(args[0]), locale());
        long options = -1;
        if (given(args, 2))
            options = script::conv::toLong(script::plainValue(args[2]), locale());
        Value affected;
        // Statements run through Connection.Execute get no parameter values.
        script::ObjectRef rs = execute(sql, {}, source(), &affected);
        if (given(args, 1) && args[1].isRef())
            *args[1].ref() = affected;
        // adExecuteNoRecords: the caller asked for no recordset at all.
        if (options > 0 && (options & 0x80))
            return Value::nothing();
        return Value::object(rs.get());
    }
    // Returns the new nesting level.
    case BeginTrans: script::expectArgs(args, 0, 0); return Value::longValue(beginTrans());
    case CommitTrans:
    case RollbackTrans:
        script::expectArgs(args, 0, 0);
        endTrans(id == CommitTrans);
        return Value();
    case Close:
        script::expectArgs(args, 0, 0);
        // Close always raises NotAllowed, with a description of its own in place of ADO's text.
        raiseAdo(ado::NotAllowed, source(),
                 QStringLiteral("Соединение программы с базой данных нельзя закрыть из скрипта."));
    default: script::raise(script::err::NotSupported);
    }
}

} // namespace scriptdb
