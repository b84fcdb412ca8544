#pragma once
// The named object "connection": the program's own database connection as scripts written for
// ADO see it. It refers to the program's Connection, which it neither owns nor opens: it may be
// created while the connection is still closed (the program names it before opening the
// database), and every call then fails with ADO's "closed" error (3704) until the program opens
// it. Closing it from a script is refused; the connection stays open for the program.
//
// Members: Execute(CommandText [, RecordsAffected [, Options]]), BeginTrans, CommitTrans,
// RollbackTrans, State, ConnectionString (the default member), Provider, Close.
// Transactions nest (BeginTrans returns the new level), as savepoints of the connection, so that
// they also work inside a transaction the program itself has open.
//
// Destroying the object never touches the connection, so it may outlive it (the program frees
// the data module before the script host); it must not be called after that.

#include "script/host_object.h"
#include "scriptdb/sql_runner.h"

#include <functional>

namespace data::db {
class Connection;
}

namespace scriptdb {

class ConnectionObject final : public script::HostObject {
public:
    explicit ConnectionObject(data::db::Connection &connection);

    QString typeName() const override { return QStringLiteral("Connection"); }
    int memberId(const QString &name) const override;
    script::Value invoke(int id, script::InvokeKind kind, std::span<script::Value> args) override;
    bool isOutArgument(int id, std::size_t index) const override;

    data::db::Connection &connection() const { return m_connection; }
    QString connectionString() const;
    // Raises 3704 with source when the program has not opened (or has closed) the connection.
    void requireOpen(const QString &source) const;

    // The connection a script gives as ActiveConnection: a connection object, or the connection
    // string of program (the program's one connection is the only database scripts reach).
    // Anything else raises 3001 (not a connection) or 3709 (another database).
    static ConnectionObject *resolve(const script::Value &given, ConnectionObject *program, const QString &source);

    // Asked now and then while a statement of a script runs (see runSql); true stops the
    // statement, which then fails with ado::CommandFailed. An empty function runs statements to
    // their end. Installed on the program's connection only around each statement run here.
    void setShouldStop(std::function<bool()> shouldStop) { m_shouldStop = std::move(shouldStop); }

    // Runs one statement of a script (runSql) with the stop check installed.
    SqlOutcome run(const QString &sql, const std::vector<SqlParameter> &parameters, const QString &source);

    // Runs a command text for Execute, Recordset.Open and Command.Execute: returns a Recordset
    // (open when the text yielded rows, else closed) and stores the changed row count in
    // recordsAffected when given.
    script::ObjectRef execute(const QString &sql, const std::vector<SqlParameter> &parameters, const QString &source,
                              script::Value *recordsAffected);

private:
    int beginTrans();
    void endTrans(bool commit);

    data::db::Connection &m_connection;
    int m_level = 0; // nesting of the script's own transactions
    std::function<bool()> m_shouldStop;
};

} // namespace scriptdb
