/*
 * Supplies HostObject's default enumerate, which says the object is no collection, and
 * MemberTable's case-insensitive lookup. It also holds two helpers for host members: plainValue
 * reduces object arguments through the running interpreter, and expectArgs checks argument counts.
 */
#include "script/host_object.h"

#include "script/interpreter.h"
#include "script/script_error.h"

namespace script {

bool HostObject::enumerate(std::vector<Value> &) { return false; }

MemberTable::MemberTable(std::initializer_list<Entry> entries)
{
    m_entries.reserve(entries.size());
    for (const Entry &e : entries)
        m_entries.emplace_back(QString::fromLatin1(e.name).toLower(), e.id);
}

// A linear scan over the entries; an unknown name gives kUnknownMember (-1).
int MemberTable::find(const QString &name) const
{
    for (const auto &[key, id] : m_entries) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return id;
    }
    return kUnknownMember;
}

Value plainValue(const Value &v)
{
    const Value &d = v.deref();
    if (!d.isObject())
        return d;
    // With no running interpreter an object cannot be reduced to its default value, so it is a
    // type mismatch.
    Interpreter *i = Interpreter::running();
    if (!i)
        raise(err::TypeMismatch);
    return i->scalar(d);
}

void expectArgs(std::span<Value> args, std::size_t min, std::size_t max)
{
    if (args.size() < min || args.size() > max)
        raise(err::WrongArgCount);
}

} // namespace script
