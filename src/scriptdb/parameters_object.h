#pragma once
// The Parameters collection of a command: Item(index or name) as the default member (also for
// assignment: cmd.Parameters("id") = 5 sets that parameter's value), Count, Append, Delete,
// Refresh and For Each. Refresh makes one parameter per marker of the command text (named after
// a named marker, "Param1".. for "?"); reading an item of an empty collection refreshes it first,
// as ADO asks the provider then.

#include "script/host_object.h"

#include <memory>
#include <vector>

namespace scriptdb {

class ParameterObject;

class ParametersObject final : public script::HostObject {
public:
    // commandText: the owning command's text, shared so that Refresh sees its latest value.
    explicit ParametersObject(std::shared_ptr<const QString> commandText);

    QString typeName() const override { return QStringLiteral("Parameters"); }
    int memberId(const QString &name) const override;
    script::Value invoke(int id, script::InvokeKind kind, std::span<script::Value> args) override;
    bool enumerate(std::vector<script::Value> &items) override;

    const std::vector<script::ObjectRef> &items() const { return m_items; }

private:
    ParameterObject *item(const script::Value &key);
    int find(const script::Value &key) const;
    void refresh();

    std::shared_ptr<const QString> m_commandText;
    std::vector<script::ObjectRef> m_items; // ParameterObjects
};

} // namespace scriptdb
