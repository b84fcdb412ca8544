/*
 * Wires the program's connection into a script host. One ConnectionObject is made and shared by
 * the global name and by both CreateObject factories, so every recordset and command a script
 * creates runs on that same object unless the script names another.
 */
#include "scriptdb/scriptdb.h"

#include "script/interpreter.h"
#include "script/script_host.h"
#include "scriptdb/command_object.h"
#include "scriptdb/connection_object.h"
#include "scriptdb/recordset_object.h"

namespace scriptdb {

script::ObjectRef makeConnectionObject(data::db::Connection &connection)
{
    return script::ObjectRef(new ConnectionObject(connection));
}

void registerClasses(script::Interpreter &engine, const script::ObjectRef &connectionObject)
{
    engine.registerClass(QStringLiteral("ADODB.Recordset"), [connectionObject] {
        // A null first argument marks the recordset as made by CreateObject, so it falls back to
        // the shared connection object.
        return script::ObjectRef(new RecordsetObject(script::ObjectRef(), connectionObject));
    });
    engine.registerClass(QStringLiteral("ADODB.Command"),
                         [connectionObject] { return script::ObjectRef(new CommandObject(connectionObject)); });
}

void addConnection(script::ScriptHost &host, data::db::Connection &connection)
{
    const script::ObjectRef object = makeConnectionObject(connection);
    // A long statement run for a script obeys the script's time-out question as the script does.
    static_cast<ConnectionObject *>(object.get())->setShouldStop([&host] { return host.shouldStop(); });
    host.AddObject(QStringLiteral("connection"), object, true);
    registerClasses(host.engine(), object);
}

} // namespace scriptdb
