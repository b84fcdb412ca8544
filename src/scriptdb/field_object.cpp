/*
 * Serves one column of a recordset to scripts through a RecordsetPosition it shares with the
 * recordset and its Fields collection. The field remembers the cursor generation it was made for.
 * After the recordset is closed or reopened, every read raises ObjectClosed instead of reaching
 * rows of another opening. Each read asks the cursor afresh, so one Field object follows MoveNext
 * without being recreated.
 */
#include "scriptdb/field_object.h"

#include "script/script_error.h"
#include "scriptdb/ado_error.h"
#include "scriptdb/recordset_position.h"

namespace scriptdb {

using script::InvokeKind;
using script::Value;

namespace {
enum { FieldValue = 0, Name, Type, DefinedSize, ActualSize, OriginalValue, UnderlyingValue };

const script::MemberTable &members()
{
    static const script::MemberTable table{{"value", FieldValue},
                                           {"name", Name},
                                           {"type", Type},
                                           {"definedsize", DefinedSize},
                                           {"actualsize", ActualSize},
                                           {"originalvalue", OriginalValue},
                                           {"underlyingvalue", UnderlyingValue}};
    return table;
}

QString source() { return QStringLiteral("ADODB.Field"); }
} // namespace

FieldObject::FieldObject(std::shared_ptr<const RecordsetPosition> cursor, int column)
    : m_cursor(std::move(cursor)), m_column(column), m_generation(m_cursor->generation())
{ }

int FieldObject::memberId(const QString &name) const { return members().find(name); }

Value FieldObject::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    // Any assignment is refused: Value, the default member, reports ADO's read-only error and
    // every other member reports NotSupported.
    if (kind != InvokeKind::Call) {
        if (id == FieldValue)
            raiseAdo(ado::ReadOnly, source());
        script::raise(script::err::NotSupported);
    }
    // A field of an earlier opening of the recordset has no rows behind it any more.
    if (m_cursor->generation() != m_generation || !m_cursor->isOpen())
        raiseAdo(ado::ObjectClosed, source());
    const ResultColumn &column = m_cursor->rows().columns[std::size_t(m_column)];
    switch (id) {
    // OriginalValue and UnderlyingValue read the same value as Value, since the rows are an
    // unchanged snapshot.
    case FieldValue:
    case OriginalValue:
    case UnderlyingValue: script::expectArgs(args, 0, 0); return m_cursor->value(m_column, source());
    case Name: script::expectArgs(args, 0, 0); return Value::string(column.name);
    case Type: script::expectArgs(args, 0, 0); return Value::longValue(column.type);
    case DefinedSize: script::expectArgs(args, 0, 0); return Value::longValue(column.definedSize);
    // ActualSize is 0 for Null and the text's length for a string ("abc" gives 3). Any other value
    // reports the column's DefinedSize.
    case ActualSize: {
        script::expectArgs(args, 0, 0);
        const Value &v = m_cursor->value(m_column, source());
        if (v.isNull())
            return Value::longValue(0);
        if (v.isString())
            return Value::longValue(std::int32_t(v.str().size()));
        return Value::longValue(column.definedSize);
    }
    default: script::raise(script::err::NotSupported);
    }
}

} // namespace scriptdb
