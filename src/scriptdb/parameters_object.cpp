/*
 * Keeps an ordered list of Parameter objects for a command and resolves script keys to them. A key
 * is either a case-insensitive name or a 0-based index, and both go through find. The list is
 * filled either by the script with Append or from the markers of the command text. That text is
 * shared with the command, so a Refresh after changing CommandText follows the new text.
 */
#include "scriptdb/parameters_object.h"

#include "script/conversions.h"
#include "script/interpreter.h"
#include "script/script_error.h"
#include "scriptdb/ado_error.h"
#include "scriptdb/parameter_object.h"
#include "scriptdb/sql_runner.h"

namespace scriptdb {

using script::InvokeKind;
using script::Value;

namespace {
enum { Item = 0, Count, Append, Delete, Refresh };

const script::MemberTable &members()
{
    static const script::MemberTable table{
        {"item", Item}, {"count", Count}, {"append", Append}, {"delete", Delete}, {"refresh", Refresh}};
    return table;
}

QString source() { return QStringLiteral("ADODB.Parameters"); }

// The static cast holds because refresh and Append only ever store ParameterObjects.
ParameterObject *asParameter(const script::ObjectRef &o) { return static_cast<ParameterObject *>(o.get()); }
} // namespace

ParametersObject::ParametersObject(std::shared_ptr<const QString> commandText) : m_commandText(std::move(commandText))
{ }

int ParametersObject::memberId(const QString &name) const { return members().find(name); }

int ParametersObject::find(const Value &key) const
{
    const Value k = script::plainValue(key);
    if (k.isString()) {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            // The first parameter whose name matches, ignoring case, is the one found.
            if (asParameter(m_items[i])->name().compare(k.str(), Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }
    if (!k.isNumericKind())
        raiseAdo(ado::WrongArguments, source());
    // Index 0 is the first parameter; an index outside the list gives -1, the same as an unknown
    // name.
    const std::int32_t n = script::conv::toLong(k, currentLocale());
    return n >= 0 && n < std::int32_t(m_items.size()) ? int(n) : -1;
}

ParameterObject *ParametersObject::item(const Value &key)
{
    // An empty list is first filled from the command text. If the text has no markers, the list
    // stays empty and the key then raises ItemNotFound.
    if (m_items.empty())
        refresh();
    const int i = find(key);
    if (i < 0)
        raiseAdo(ado::ItemNotFound, source());
    return asParameter(m_items[std::size_t(i)]);
}

void ParametersObject::refresh()
{
    // Refresh discards any appended parameters along with the values set on them.
    m_items.clear();
    int unnamed = 0;
    for (const QString &marker : parameterMarkers(*m_commandText)) {
        auto *p = new ParameterObject;
        // Unnamed markers are numbered in order among themselves: markers "", "id", "" become
        // Param1, id, Param2.
        p->setName(marker.isEmpty() ? QStringLiteral("Param%1").arg(++unnamed) : marker);
        m_items.emplace_back(p);
    }
}

Value ParametersObject::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    if (kind != InvokeKind::Call) {
        if (id != Item)
            script::raise(script::err::NotSupported);
        // Assigning to an item takes the key and the value as its two arguments.
        script::expectArgs(args, 2, 2);
        item(args[0])->setValue(args[1]);
        return Value();
    }
    switch (id) {
    case Item: script::expectArgs(args, 1, 1); return Value::object(item(args[0]));
    case Count: script::expectArgs(args, 0, 0); return Value::longValue(std::int32_t(m_items.size()));
    case Append: {
        script::expectArgs(args, 1, 1);
        const Value &v = args[0].deref();
        // Only a Parameter object is accepted; a number, text or other object raises
        // WrongArguments.
        auto *p = v.isObject() ? dynamic_cast<ParameterObject *>(v.obj()) : nullptr;
        if (!p)
            raiseAdo(ado::WrongArguments, source());
        m_items.emplace_back(p);
        return Value();
    }
    case Delete: {
        script::expectArgs(args, 1, 1);
        const int i = find(args[0]);
        if (i < 0)
            raiseAdo(ado::ItemNotFound, source());
        m_items.erase(m_items.begin() + i);
        return Value();
    }
    case Refresh:
        script::expectArgs(args, 0, 0);
        refresh();
        return Value();
    default: script::raise(script::err::NotSupported);
    }
}

bool ParametersObject::enumerate(std::vector<Value> &items)
{
    items.clear();
    for (const script::ObjectRef &p : m_items)
        items.push_back(Value::object(p.get()));
    return true;
}

} // namespace scriptdb
