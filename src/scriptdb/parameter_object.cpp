/*
 * Holds one command parameter set by a script and turns its value into the form that is bound to
 * the statement. The value is stored plain, exactly as assigned; conversion to the declared Type
 * happens only in boundValue, so reading Value back returns what was assigned. Name, Type,
 * Direction and Size are plain text and numbers, which a script may set in any order before the
 * command runs.
 */
#include "scriptdb/parameter_object.h"

#include "script/conversions.h"
#include "script/interpreter.h"
#include "script/script_error.h"
#include "scriptdb/ado_error.h"
#include "scriptdb/sql_runner.h"

#include <cmath>

namespace scriptdb {

using script::InvokeKind;
using script::Value;

namespace {
enum { ParamValue = 0, Name, Type, Direction, Size };

const script::MemberTable &members()
{
    static const script::MemberTable table{
        {"value", ParamValue}, {"name", Name}, {"type", Type}, {"direction", Direction}, {"size", Size}};
    return table;
}

const script::ScriptLocale &locale() { return currentLocale(); }
} // namespace

int ParameterObject::memberId(const QString &name) const { return members().find(name); }

void ParameterObject::setValue(const Value &value) { m_value = script::plainValue(value); }

Value ParameterObject::boundValue(const QString &source) const
{
    const Value v = convertedValue();
    // adParamInput and adParamInputOutput carry the value to the database.
    const bool input = m_direction == 1 || m_direction == 3;
    // The Size check counts characters of the converted text. With Size 5, the value "abcdef" (6
    // characters) raises DataOverflow. Size 0, any other Direction and non-text values pass
    // unchecked.
    if (input && m_size > 0 && v.isString() && v.str().size() > m_size)
        raiseAdo(ado::DataOverflow, source,
                 QStringLiteral("String data, right truncation: the value of parameter \"%1\" is %2 characters "
                                "long, its Size is %3.")
                     .arg(m_name)
                     .arg(v.str().size())
                     .arg(m_size));
    return v;
}

Value ParameterObject::convertedValue() const
{
    // Empty and Null bind unchanged whatever the Type, so a typed parameter can still send NULL.
    if (m_value.isEmpty() || m_value.isNull())
        return m_value;
    const script::ScriptLocale &loc = locale();
    switch (m_type) {
    case 2:  // adSmallInt
    case 3:  // adInteger
    case 16: // adTinyInt
    case 17: // adUnsignedTinyInt
    case 18: // adUnsignedSmallInt
    case 19: // adUnsignedInt
        return Value::longValue(script::conv::toLong(m_value, loc));
    // The 64-bit types go through a double rounded to a whole number rather than the 32-bit long,
    // so "7.6" binds 8.
    case 20: // adBigInt
    case 21: // adUnsignedBigInt
        return Value::real(std::nearbyint(script::conv::toDouble(m_value, loc)));
    case 4:   // adSingle
    case 5:   // adDouble
    case 6:   // adCurrency
    case 14:  // adDecimal
    case 131: // adNumeric
    case 139: // adVarNumeric
        return Value::real(script::conv::toDouble(m_value, loc));
    case 7:   // adDate
    case 133: // adDBDate
    case 134: // adDBTime
    case 135: // adDBTimeStamp
        return Value::date(script::conv::toDate(m_value, loc));
    case 11: // adBoolean
        return Value::boolean(script::conv::toBool(m_value, loc));
    case 8:   // adBSTR
    case 129: // adChar
    case 130: // adWChar
    case 200: // adVarChar
    case 201: // adLongVarChar
    case 202: // adVarWChar
    case 203: // adLongVarWChar
        return Value::string(script::conv::toString(m_value, loc));
    // Type 0, 12 and any type not listed keep the value as assigned.
    default: return m_value;
    }
}

Value ParameterObject::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    // In an assignment each property takes exactly one value, converted to text or a long with the
    // script's locale. No range is checked, so any Type, Direction or Size number is stored as
    // given.
    if (kind != InvokeKind::Call) {
        script::expectArgs(args, 1, 1);
        const Value &v = args[0];
        switch (id) {
        case ParamValue: setValue(v); return Value();
        case Name: m_name = script::conv::toString(script::plainValue(v), locale()); return Value();
        case Type: m_type = script::conv::toLong(script::plainValue(v), locale()); return Value();
        case Direction: m_direction = script::conv::toLong(script::plainValue(v), locale()); return Value();
        case Size: m_size = script::conv::toLong(script::plainValue(v), locale()); return Value();
        default: script::raise(script::err::NotSupported);
        }
    }
    script::expectArgs(args, 0, 0);
    switch (id) {
    // Value returns the stored, unconverted value; only boundValue applies Type.
    case ParamValue: return m_value;
    case Name: return Value::string(m_name);
    case Type: return Value::longValue(m_type);
    case Direction: return Value::longValue(m_direction);
    case Size: return Value::longValue(m_size);
    default: script::raise(script::err::NotSupported);
    }
}

} // namespace scriptdb
