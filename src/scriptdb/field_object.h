#pragma once
// One field of a recordset: Name, Value (the default member), Type, DefinedSize, ActualSize,
// OriginalValue and UnderlyingValue. Read-only: the rows are a snapshot of a query.

#include "script/host_object.h"

#include <memory>

namespace scriptdb {

class RecordsetPosition;

class FieldObject final : public script::HostObject {
public:
    FieldObject(std::shared_ptr<const RecordsetPosition> cursor, int column);

    QString typeName() const override { return QStringLiteral("Field"); }
    int memberId(const QString &name) const override;
    script::Value invoke(int id, script::InvokeKind kind, std::span<script::Value> args) override;

private:
    std::shared_ptr<const RecordsetPosition> m_cursor;
    int m_column;
    int m_generation; // of the cursor's opening this field belongs to
};

} // namespace scriptdb
