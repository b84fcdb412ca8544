/*
 * Exposes one regular-expression match to scripts as a host object: a name table maps the four
 * member names to ids, and invoke answers each id from the matched text, its start index and the
 * group collection that the constructor builds once.
 */
#include "script/regexp_match.h"

#include "script/script_error.h"

namespace script {

namespace {
enum { Value_ = 0, FirstIndex, Length, SubMatches };
const MemberTable &members()
{
    static const MemberTable table{
        {"value", Value_}, {"firstindex", FirstIndex}, {"length", Length}, {"submatches", SubMatches}};
    return table;
}
} // namespace

RegExpMatch::RegExpMatch(QString value, int firstIndex, std::vector<Value> groups)
    : m_value(std::move(value)), m_firstIndex(firstIndex),
      m_groups(new RegExpCollection(QStringLiteral("ISubMatches"), std::move(groups)))
{ }

int RegExpMatch::memberId(const QString &name) const { return members().find(name); }

Value RegExpMatch::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    // Each member is answered only as a call; any other invoke kind raises error 438.
    if (kind != InvokeKind::Call)
        raise(err::NotSupported);
    switch (id) {
    case Value_: expectArgs(args, 0, 0); return Value::string(m_value);
    case FirstIndex: expectArgs(args, 0, 0); return Value::longValue(m_firstIndex);
    case Length: expectArgs(args, 0, 0); return Value::longValue(std::int32_t(m_value.size()));
    case SubMatches:
        // One argument reads that single group through the collection's item; with none the
        // collection object itself is returned.
        expectArgs(args, 0, 1);
        if (args.size() == 1)
            return static_cast<RegExpCollection *>(m_groups.get())->item(args[0]);
        return Value::object(m_groups.get());
    default: raise(err::NotSupported);
    }
}

} // namespace script
