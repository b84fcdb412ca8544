#pragma once
// The read-only collections a regular expression hands out: the matches of Execute (type name
// "IMatchCollection2") and the groups of one match (SubMatches, "ISubMatches"). Count, Item(i)
// (the default member) and For Each; an index outside 0..Count-1 is error 5.

#include "script/host_object.h"

#include <vector>

namespace script {

class RegExpCollection final : public HostObject {
public:
    RegExpCollection(QString typeName, std::vector<Value> items)
        : m_typeName(std::move(typeName)), m_items(std::move(items))
    { }

    QString typeName() const override { return m_typeName; }
    int memberId(const QString &name) const override;
    Value invoke(int id, InvokeKind kind, std::span<Value> args) override;
    bool enumerate(std::vector<Value> &items) override;
    void clearReferences() override { m_items.clear(); }

    // The item at index, for the owner's own members (SubMatches(i)); error 5 outside the range.
    const Value &item(const Value &index) const;
    std::size_t count() const { return m_items.size(); }

private:
    QString m_typeName;
    std::vector<Value> m_items;
};

} // namespace script
