/*
 * Backs objects of script-defined classes: the instance holds its class and one value per field,
 * and it is registered with its interpreter from construction to destruction. Every member call is
 * handed to the interpreter by member index.
 */
#include "script/script_instance.h"

#include "script/interpreter.h"

namespace script {

ScriptInstance::ScriptInstance(Interpreter *interpreter, std::shared_ptr<ClassDef> cls)
    : m_interp(interpreter), m_cls(std::move(cls)), m_fields(std::size_t(m_cls->fieldCount))
{
    if (m_interp)
        m_interp->track(this);
}

ScriptInstance::~ScriptInstance()
{
    if (m_interp)
        m_interp->untrack(this);
}

int ScriptInstance::memberId(const QString &name) const
{
    const auto it = m_cls->memberIndex.constFind(name.toLower());
    if (it == m_cls->memberIndex.constEnd() || !m_cls->members[it.value()].isPublic)
        return kUnknownMember;
    // Ids are shifted by one so that 0 stays free for the default member; private members look the
    // same as absent ones.
    return it.value() + 1;
}

Value ScriptInstance::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    if (!m_interp)
        raise(err::ObjectRequired);
    // A class without a default member has -1 here, which the range check turns into error 438.
    const int member = id == kDefaultMember ? m_cls->defaultMember : id - 1;
    if (member < 0 || member >= int(m_cls->members.size()))
        raise(err::NotSupported);
    return m_interp->invokeInstance(this, member, kind, args);
}

void ScriptInstance::clearReferences()
{
    std::vector<Value> old;
    old.swap(m_fields);
    m_fields.resize(old.size());
}

void ScriptInstance::destroy() noexcept
{
    if (!m_terminated && m_interp && m_cls->terminate && !m_interp->shuttingDown()) {
        // The flag and the extra reference limit Class_Terminate to one run and keep the object
        // alive while it runs.
        m_terminated = true;
        addRef();
        m_interp->runTerminate(this);
        if (refCount() > 1) {
            // Class_Terminate stored Me somewhere: the object lives on.
            release();
            return;
        }
    }
    delete this;
}

} // namespace script
