#pragma once
// CreateObject("ADODB.Command"): CommandText, ActiveConnection, CommandType, Parameters (the
// default member), CreateParameter, Execute([RecordsAffected [, Parameters [, Options]]]),
// and CommandTimeout, Prepared, Name and State, kept for scripts that set them.
// Values reach the text's markers ("?", ":name") from the Parameters collection, or from the
// array (or single value) given to Execute, which then takes their place; see sql_runner.h for
// how markers and values meet. Without an ActiveConnection the command runs on the program's
// connection.

#include "script/host_object.h"
#include "scriptdb/sql_runner.h"

#include <memory>

namespace scriptdb {

class ConnectionObject;

class CommandObject final : public script::HostObject {
public:
    explicit CommandObject(script::ObjectRef programConnection);

    QString typeName() const override { return QStringLiteral("Command"); }
    int memberId(const QString &name) const override;
    script::Value invoke(int id, script::InvokeKind kind, std::span<script::Value> args) override;
    bool isOutArgument(int id, std::size_t index) const override;

    // The statement to run (a table name already made into its query).
    QString commandText() const;
    std::vector<SqlParameter> parameterValues() const;
    // The connection set by the script; null when none.
    ConnectionObject *activeConnection() const;

private:
    script::Value execute(std::span<script::Value> args);
    class ParametersObject &parameters();

    std::shared_ptr<QString> m_text;
    script::ObjectRef m_parameters;
    script::ObjectRef m_connection;
    script::ObjectRef m_programConnection;
    int m_commandType = 8; // adCmdUnknown
    int m_timeout = 30;
    bool m_prepared = false;
    QString m_name;
};

} // namespace scriptdb
