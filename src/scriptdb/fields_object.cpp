/*
 * Gives scripts the columns of a recordset as Field objects, all sharing the recordset's
 * RecordsetPosition. Field objects are cached per column and made on first use. The cache is tied
 * to the cursor's generation, so a reopened recordset gets fresh fields while repeated lookups in
 * one opening return the same object. Item, Count and For Each all read the column list through
 * the shared cursor.
 */
#include "scriptdb/fields_object.h"

#include "script/conversions.h"
#include "script/interpreter.h"
#include "script/script_error.h"
#include "scriptdb/ado_error.h"
#include "scriptdb/recordset_position.h"
#include "scriptdb/field_object.h"
#include "scriptdb/sql_runner.h"

namespace scriptdb {

using script::InvokeKind;
using script::Value;

namespace {
enum { Item = 0, Count, Refresh };

const script::MemberTable &members()
{
    static const script::MemberTable table{{"item", Item}, {"count", Count}, {"refresh", Refresh}};
    return table;
}

QString source() { return QStringLiteral("ADODB.Fields"); }
} // namespace

FieldsObject::FieldsObject(std::shared_ptr<const RecordsetPosition> cursor) : m_cursor(std::move(cursor)) { }

int FieldsObject::memberId(const QString &name) const { return members().find(name); }

// Rebuilds the cache only when the cursor's generation differs from the one it was built for. An
// open cursor gets one empty slot per column; a closed one leaves the cache empty.
void FieldsObject::syncCache()
{
    if (m_generation == m_cursor->generation())
        return;
    m_fields.clear();
    if (m_cursor->isOpen())
        m_fields.resize(m_cursor->rows().columns.size());
    m_generation = m_cursor->generation();
}

const script::ObjectRef &FieldsObject::field(int column)
{
    script::ObjectRef &f = m_fields[std::size_t(column)];
    // The Field is made on first request and then kept, which gives the identity rs("a") Is
    // rs("a").
    if (!f)
        f = script::ObjectRef(new FieldObject(m_cursor, column));
    return f;
}

Value FieldsObject::item(const Value &key)
{
    // requireOpen comes before syncCache, so a closed recordset reports 3704 rather than
    // ItemNotFound from an empty cache.
    m_cursor->requireOpen(source());
    syncCache();
    const Value k = script::plainValue(key);
    int column = -1;
    // A name is looked up through the result set. A number is a 0-based index checked against the
    // column count, so with 3 columns the key 3 raises ItemNotFound. Keys of any other kind raise
    // WrongArguments.
    if (k.isString()) {
        column = m_cursor->rows().columnIndex(k.str());
    } else if (k.isNumericKind()) {
        const std::int32_t n = script::conv::toLong(k, currentLocale());
        if (n >= 0 && n < std::int32_t(m_fields.size()))
            column = int(n);
    } else {
        raiseAdo(ado::WrongArguments, source());
    }
    if (column < 0)
        raiseAdo(ado::ItemNotFound, source());
    return Value::object(field(column).get());
}

Value FieldsObject::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    if (kind != InvokeKind::Call) {
        if (id == Item)
            raiseAdo(ado::ReadOnly, source());
        script::raise(script::err::NotSupported);
    }
    switch (id) {
    case Item: script::expectArgs(args, 1, 1); return item(args[0]);
    case Count:
        script::expectArgs(args, 0, 0);
        // Count reads 0 while closed rather than raising.
        return Value::longValue(m_cursor->isOpen() ? std::int32_t(m_cursor->rows().columns.size()) : 0);
    // Refresh has nothing to reload, because the columns are fixed for each opening.
    case Refresh: script::expectArgs(args, 0, 0); return Value();
    default: script::raise(script::err::NotSupported);
    }
}

bool FieldsObject::enumerate(std::vector<Value> &items)
{
    items.clear();
    // A closed recordset enumerates as empty instead of raising.
    if (!m_cursor->isOpen())
        return true;
    syncCache();
    for (int c = 0; c < int(m_fields.size()); ++c)
        items.push_back(Value::object(field(c).get()));
    return true;
}

} // namespace scriptdb
