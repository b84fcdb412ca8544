#pragma once
// One match of a regular expression: Value (the default member), FirstIndex (0-based), Length and
// SubMatches (the groups; a group that took no part is Empty). SubMatches(i) reads group i directly.

#include "script/host_object.h"
#include "script/regexp_collection.h"

namespace script {

class RegExpMatch final : public HostObject {
public:
    RegExpMatch(QString value, int firstIndex, std::vector<Value> groups);

    QString typeName() const override { return QStringLiteral("IMatch2"); }
    int memberId(const QString &name) const override;
    Value invoke(int id, InvokeKind kind, std::span<Value> args) override;

private:
    QString m_value;
    int m_firstIndex;
    ObjectRef m_groups; // RegExpCollection
};

} // namespace script
