#pragma once
// A recordset: the rows of a query read whole into memory (a static, read-only cursor), made by
// connection.Execute or by CreateObject("ADODB.Recordset") and Open. Members: Fields (the default
// member, so rs("name") and rs(0) give a Field), EOF, BOF, MoveNext, MovePrevious, MoveFirst,
// MoveLast, Move, RecordCount, AbsolutePosition, GetRows, Open, Close, State, ActiveConnection,
// Source, and CursorType, LockType and CursorLocation (kept, without effect). AddNew, Update,
// Delete and CancelUpdate fail with ADO's "does not support updating" error: scripts change data
// with statements through Execute.

#include "script/host_object.h"

#include <memory>

namespace scriptdb {

class ConnectionObject;
class RecordsetPosition;
struct ResultSet;

class RecordsetObject final : public script::HostObject {
public:
    // connection: the ActiveConnection (a ConnectionObject), or null for a recordset made by
    // CreateObject, which then opens on programConnection unless the script names one.
    explicit RecordsetObject(script::ObjectRef connection, script::ObjectRef programConnection = {});
    ~RecordsetObject() override;

    QString typeName() const override { return QStringLiteral("Recordset"); }
    int memberId(const QString &name) const override;
    script::Value invoke(int id, script::InvokeKind kind, std::span<script::Value> args) override;

    // Opens the recordset on rows already read.
    void attach(std::shared_ptr<const ResultSet> rows, const QString &source);

private:
    void open(std::span<script::Value> args);
    script::Value getRows(std::span<script::Value> args);
    class FieldsObject &fields();

    std::shared_ptr<RecordsetPosition> m_cursor;
    script::ObjectRef m_fields;
    script::ObjectRef m_connection;
    script::ObjectRef m_programConnection;
    QString m_source;
    int m_cursorType = 0;     // forward-only, as Execute gives
    int m_lockType = 1;       // read-only
    int m_cursorLocation = 2; // server
};

} // namespace scriptdb
