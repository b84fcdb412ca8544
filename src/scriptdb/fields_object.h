#pragma once
// The Fields collection of a recordset: Count, Item(index or name) as the default member, and
// For Each over its Field objects. One Field object per column and opening, so that rs("a") Is
// rs("a") as in ADO.

#include "script/host_object.h"

#include <memory>
#include <vector>

namespace scriptdb {

class RecordsetPosition;

class FieldsObject final : public script::HostObject {
public:
    explicit FieldsObject(std::shared_ptr<const RecordsetPosition> cursor);

    QString typeName() const override { return QStringLiteral("Fields"); }
    int memberId(const QString &name) const override;
    script::Value invoke(int id, script::InvokeKind kind, std::span<script::Value> args) override;
    bool enumerate(std::vector<script::Value> &items) override;

    // The Field for an index (0-based) or a name; 3265 when there is none, 3704 when closed.
    script::Value item(const script::Value &key);

private:
    const script::ObjectRef &field(int column);
    void syncCache();

    std::shared_ptr<const RecordsetPosition> m_cursor;
    std::vector<script::ObjectRef> m_fields;
    int m_generation = -1;
};

} // namespace scriptdb
