/*
 * Serves a fixed list of values, given at construction, to scripts through Count, Item and For
 * Each. invoke accepts only calls, so no member can be assigned.
 */
#include "script/regexp_collection.h"

#include "script/conversions.h"
#include "script/script_error.h"

namespace script {

namespace {
enum { Item = 0, Count };
const MemberTable &members()
{
    static const MemberTable table{{"item", Item}, {"count", Count}};
    return table;
}
} // namespace

int RegExpCollection::memberId(const QString &name) const { return members().find(name); }

const Value &RegExpCollection::item(const Value &index) const
{
    const Value i = plainValue(index);
    if (i.isNull())
        raise(err::InvalidCall);
    const double d = conv::toDouble(i, ScriptLocale::english());
    if (!(d >= 0 && d < double(m_items.size())))
        raise(err::InvalidCall);
    return m_items[std::size_t(d)];
}

Value RegExpCollection::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    if (kind != InvokeKind::Call)
        raise(err::NotSupported);
    switch (id) {
    case Item: expectArgs(args, 1, 1); return item(args[0]);
    case Count: expectArgs(args, 0, 0); return Value::longValue(std::int32_t(m_items.size()));
    default: raise(err::NotSupported);
    }
}

// Hands out a copy of the whole list and always reports success.
bool RegExpCollection::enumerate(std::vector<Value> &items)
{
    items = m_items;
    return true;
}

} // namespace script
