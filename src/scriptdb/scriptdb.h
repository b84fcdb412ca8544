#pragma once
// What the program calls to give scripts its database: the named object "connection" (an
// ADO-like view of the program's own connection) and the classes "ADODB.Recordset" and
// "ADODB.Command" for CreateObject, both working on that connection.
//
// The connection may still be closed when these are called; scripts get ADO's "closed" error
// until the program opens it, and the very same objects work from then on. Nothing here owns,
// opens or closes the connection, and nothing touches it when the objects die, so the script
// host may outlive it as long as no script runs after it is gone.

#include "script/host_object.h"

namespace data::db {
class Connection;
}

namespace script {
class Interpreter;
class ScriptHost;
} // namespace script

namespace scriptdb {

// The one call the program makes: adds "connection" to the host with its members global (as
// `AddObject("connection", ..., true)`) and registers the two classes on the host's engine. The
// statements the object runs ask the host's shouldStop() as they go, so a long one is interrupted
// when the user answers the time-out question with Yes; the host must outlive the object.
void addConnection(script::ScriptHost &host, data::db::Connection &connection);

// The parts of addConnection, for hosts that name the object themselves.
script::ObjectRef makeConnectionObject(data::db::Connection &connection);
// connectionObject: made by makeConnectionObject; recordsets and commands run on it unless the
// script gives another ActiveConnection.
void registerClasses(script::Interpreter &engine, const script::ObjectRef &connectionObject);

} // namespace scriptdb
