#pragma once
// Scripting.Dictionary: keys in insertion order; text keys compared exactly (CompareMode 0) or
// without regard to case (1); numbers compare by value whatever their kind.

#include "script/host_object.h"

#include <QHash>
#include <vector>

namespace script {

class Interpreter;

class Dictionary final : public HostObject {
public:
    explicit Dictionary(Interpreter *interpreter);
    ~Dictionary() override;

    QString typeName() const override { return QStringLiteral("Dictionary"); }
    int memberId(const QString &name) const override;
    Value invoke(int id, InvokeKind kind, std::span<Value> args) override;
    bool enumerate(std::vector<Value> &items) override;
    void clearReferences() override;
    void detachInterpreter() { m_interp = nullptr; }

private:
    QString hashKey(const Value &key) const;
    int find(const Value &key) const;
    void reindex();
    Value plain(const Value &v) const;

    Interpreter *m_interp;
    std::vector<std::pair<Value, Value>> m_items;
    QHash<QString, int> m_index;
    int m_compareMode = 0;
};

} // namespace script
