#pragma once
// An object of a class defined by a script (New ClassName).

#include "script/host_object.h"
#include "script/runtime.h"

#include <memory>
#include <vector>

namespace script {

class Interpreter;

class ScriptInstance final : public HostObject {
public:
    ScriptInstance(Interpreter *interpreter, std::shared_ptr<ClassDef> cls);
    ~ScriptInstance() override;

    QString typeName() const override { return m_cls->name; }
    // Public members only; ids are member index + 1 (0 = default member).
    int memberId(const QString &name) const override;
    Value invoke(int id, InvokeKind kind, std::span<Value> args) override;
    void clearReferences() override;

    ClassDef *cls() const { return m_cls.get(); }
    Value &field(int i) { return m_fields[std::size_t(i)]; }
    void detachInterpreter() { m_interp = nullptr; }
    Interpreter *interpreter() const { return m_interp; }

protected:
    void destroy() noexcept override;

private:
    Interpreter *m_interp;
    std::shared_ptr<ClassDef> m_cls;
    std::vector<Value> m_fields;
    bool m_terminated = false;
};

} // namespace script
