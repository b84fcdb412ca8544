/*
 * Implements VBScript arithmetic, comparison, concatenation and logical operators on `Value`
 * operands. Each numeric kind gets a rank; the operands' ranks are combined into the result's
 * kind, and integer results are narrowed to the smallest kind at or above that rank that can hold
 * them. Null operands give a Null result, or an `isNull` flag in `compare`, before any conversion
 * happens. Errors such as type mismatch, overflow and division by zero are raised through `raise`.
 * Logical operators first reduce each operand to bits plus a rank or a Boolean marker, then build
 * the result from the combination.
 */
#include "script/operators.h"

#include "script/conversions.h"
#include "script/script_error.h"

#include <cmath>

namespace script::ops {

namespace {

// The order matters: `combine` and the `<=` tests in this file compare ranks numerically, so a
// wider kind must come later.
enum Rank { RByte, RInteger, RLong, RSingle, RDouble, RCurrency, RDate };

// Empty and Boolean count as Integer, and String counts as Double, so `"1" + 2` is computed in
// Double. Any other kind, such as an object or array, raises TypeMismatch; several callers use
// this only as a type check.
Rank rankOf(const Value &v)
{
    switch (v.kind()) {
    case Value::Byte: return RByte;
    case Value::Empty:
    case Value::Boolean:
    case Value::Integer: return RInteger;
    case Value::Long: return RLong;
    case Value::Single: return RSingle;
    case Value::Currency: return RCurrency;
    case Value::Date: return RDate;
    case Value::Double:
    case Value::String: return RDouble;
    default: raise(err::TypeMismatch);
    }
}

// Takes the wider rank, except that a Single and a Long give a Double, since neither holds every
// value of the other. For example, Integer with Single gives Single, and Long with Single gives
// Double.
Rank combine(Rank a, Rank b)
{
    if ((a == RSingle && b == RLong) || (a == RLong && b == RSingle))
        return RDouble;
    return a > b ? a : b;
}

// An integer result in the narrowest kind at or above the rank that holds it.
Value integral(long long r, Rank rank)
{
    // Byte 200 + Byte 100 = 300 falls past the Byte test and becomes Integer. Results beyond 32
    // bits become a Double.
    if (rank == RByte && r >= 0 && r <= 255)
        return Value::byte(std::uint8_t(r));
    if (rank <= RInteger && r >= -32768 && r <= 32767)
        return Value::integer(std::int16_t(r));
    if (r >= -2147483648LL && r <= 2147483647LL)
        return Value::longValue(std::int32_t(r));
    return Value::real(double(r));
}

// An infinite or NaN result raises Overflow.
Value checkedDouble(double d)
{
    if (!std::isfinite(d))
        raise(err::Overflow);
    return Value::real(d);
}

// Takes a value already multiplied by 10000, which is the Currency fixed-point scale. Anything
// outside the 64-bit range raises Overflow, and the rest is rounded with `nearbyint` in the
// current rounding mode.
Value checkedCurrency(double scaled)
{
    if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18))
        raise(err::Overflow);
    return Value::currency(std::int64_t(std::nearbyint(scaled)));
}

enum class Arith { Add, Sub, Mul };

Value arith(Arith op, const Value &x, const Value &y, const ScriptLocale &loc)
{
    // Fast path: both Integer/Long.
    const Value::Kind kx = x.kind(), ky = y.kind();
    // The sum, difference or product of two 32-bit values cannot overflow a long long, so no check
    // is needed before narrowing. For example, Integer 30000 + Integer 30000 = 60000, which
    // becomes a Long.
    if ((kx == Value::Integer || kx == Value::Long) && (ky == Value::Integer || ky == Value::Long)) {
        const long long a = kx == Value::Integer ? x.intValue() : x.longVal();
        const long long b = ky == Value::Integer ? y.intValue() : y.longVal();
        const long long r = op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b;
        return integral(r, (kx == Value::Long || ky == Value::Long) ? RLong : RInteger);
    }
    // Null is checked after the fast path but before `rankOf`, which would reject it.
    if (kx == Value::Null || ky == Value::Null)
        return Value::null();
    if (kx == Value::Double && ky == Value::Double) {
        const double a = x.doubleValue(), b = y.doubleValue();
        return checkedDouble(op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b);
    }
    const Rank ra = rankOf(x), rb = rankOf(y);
    Rank r = combine(ra, rb);
    // Date ± a number keeps the Date kind if the result stays within -657434 to 2958466; otherwise
    // it raises Overflow. Date − Date and any product give a Double.
    if (r == RDate) {
        const double a = conv::toDouble(x, loc), b = conv::toDouble(y, loc);
        if (op == Arith::Mul)
            return checkedDouble(a * b);
        if (op == Arith::Sub && ra == RDate && rb == RDate)
            return checkedDouble(a - b);
        const double d = op == Arith::Add ? a + b : a - b;
        if (!(d >= -657434.0 && d < 2958466.0))
            raise(err::Overflow);
        return Value::date(d);
    }
    if (r == RCurrency) {
        const double a = conv::toDouble(x, loc), b = conv::toDouble(y, loc);
        const double d = op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b;
        // Currency is computed in double and then scaled, so `checkedCurrency` catches results
        // beyond the Currency range.
        return checkedCurrency(d * 10000.0);
    }
    if (r == RDouble) {
        const double a = conv::toDouble(x, loc), b = conv::toDouble(y, loc);
        return checkedDouble(op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b);
    }
    if (r == RSingle) {
        const double a = conv::toDouble(x, loc), b = conv::toDouble(y, loc);
        const double d = op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b;
        // A Single result too large for float is returned as a Double rather than overflowing.
        if (std::fabs(d) > 3.402823466e38)
            return checkedDouble(d);
        return Value::single(float(d));
    }
    // Only Byte, Integer and Long ranks reach this point; both operands are converted with
    // `conv::toLong`.
    const long long a = conv::toLong(x, loc), b = conv::toLong(y, loc);
    const long long res = op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b;
    return integral(res, r);
}

bool isStringLike(const Value &v) { return v.kind() == Value::String; }

// Integral operand of \, Mod and the logical operators.
long long roundedOperand(const Value &v, const ScriptLocale &loc) { return conv::toLong(v, loc); }

// Byte only when both operands are Byte, Integer when both are at most Integer (including Empty
// and Boolean), otherwise Long.
Rank integerRank(const Value &a, const Value &b)
{
    const Rank ra = rankOf(a), rb = rankOf(b);
    if (ra == RByte && rb == RByte)
        return RByte;
    if (ra <= RInteger && rb <= RInteger)
        return RInteger;
    return RLong;
}

} // namespace

// Two strings are concatenated, and a string with Empty returns the string unchanged. Any other
// mix, including a string with a number, is added numerically.
Value add(const Value &a, const Value &b, const ScriptLocale &loc)
{
    if (isStringLike(a) && isStringLike(b))
        return Value::string(a.str() + b.str());
    if ((isStringLike(a) && b.isEmpty()) || (a.isEmpty() && isStringLike(b)))
        return isStringLike(a) ? a : b;
    return arith(Arith::Add, a, b, loc);
}

Value subtract(const Value &a, const Value &b, const ScriptLocale &loc) { return arith(Arith::Sub, a, b, loc); }
Value multiply(const Value &a, const Value &b, const ScriptLocale &loc) { return arith(Arith::Mul, a, b, loc); }

Value divide(const Value &a, const Value &b, const ScriptLocale &loc)
{
    if (a.isNull() || b.isNull())
        return Value::null();
    // These calls only reject objects, arrays and other non-numeric kinds before conversion.
    rankOf(a);
    rankOf(b);
    const double x = conv::toDouble(a, loc), y = conv::toDouble(b, loc);
    // 0/0 raises Overflow, while any other value divided by zero raises DivisionByZero.
    if (y == 0) {
        if (x == 0)
            raise(err::Overflow);
        raise(err::DivisionByZero);
    }
    // A Single divided by a Single, Byte, Integer, Empty or Boolean stays Single; every other case
    // yields a Double.
    if (a.kind() == Value::Single && (b.kind() == Value::Single || rankOf(b) <= RInteger))
        return Value::single(float(x / y));
    return checkedDouble(x / y);
}

Value intDivide(const Value &a, const Value &b, const ScriptLocale &loc)
{
    if (a.isNull() || b.isNull())
        return Value::null();
    const Rank r = integerRank(a, b);
    const long long x = roundedOperand(a, loc), y = roundedOperand(b, loc);
    if (y == 0)
        raise(err::DivisionByZero);
    return integral(x / y, r);
}

Value modulo(const Value &a, const Value &b, const ScriptLocale &loc)
{
    if (a.isNull() || b.isNull())
        return Value::null();
    const Rank r = integerRank(a, b);
    const long long x = roundedOperand(a, loc), y = roundedOperand(b, loc);
    if (y == 0)
        raise(err::DivisionByZero);
    // The remainder takes the sign of the dividend, so -7 Mod 3 = -1 and 7 Mod -3 = 1.
    return integral(x % y, r);
}

Value power(const Value &a, const Value &b, const ScriptLocale &loc)
{
    if (a.isNull() || b.isNull())
        return Value::null();
    const double x = conv::toDouble(a, loc), y = conv::toDouble(b, loc);
    // 0 ^ -1 raises DivisionByZero, and a negative base with a fractional exponent, such as (-8) ^
    // 0.5, raises InvalidCall. The result is always a Double.
    if (x == 0 && y < 0)
        raise(err::DivisionByZero);
    if (x < 0 && y != std::trunc(y))
        raise(err::InvalidCall);
    return checkedDouble(std::pow(x, y));
}

// Negation is done in long long and then narrowed, so Integer -32768 negated becomes the Long
// 32768. Empty gives Integer 0, and a string gives a Double.
Value negate(const Value &a, const ScriptLocale &loc)
{
    switch (a.kind()) {
    case Value::Null: return a;
    case Value::Empty: return Value::integer(0);
    case Value::Boolean:
    case Value::Byte:
    case Value::Integer: return integral(-(long long)a.integral(), RInteger);
    case Value::Long: return integral(-(long long)a.longVal(), RLong);
    case Value::Single: return Value::single(-a.singleValue());
    case Value::Double: return Value::real(-a.doubleValue());
    case Value::Currency: return Value::currency(-a.currencyValue());
    case Value::Date: return Value::date(-a.dateValue());
    case Value::String: return Value::real(-conv::toDouble(a, loc));
    default: raise(err::TypeMismatch);
    }
}

// Null only gives Null when both sides are Null; a single Null acts as an empty string, so `Null &
// "a"` is "a".
Value concat(const Value &a, const Value &b, const ScriptLocale &loc)
{
    if (a.isNull() && b.isNull())
        return Value::null();
    QString s = a.isNull() ? QString() : conv::toString(a, loc);
    if (!b.isNull())
        s += conv::toString(b, loc);
    return Value::string(std::move(s));
}

// Returns -1, 0 or 1; when either side is Null it sets `isNull` and returns 0. The `literals` bits
// tell how a string compares with a non-string value.
int compare(const Value &a, const Value &b, const ScriptLocale &loc, bool textCompare, bool &isNull, unsigned literals)
{
    isNull = false;
    if (a.isNull() || b.isNull()) {
        isNull = true;
        return 0;
    }
    const bool sa = a.kind() == Value::String, sb = b.kind() == Value::String;
    if (sa || sb) {
        if (sa && sb) {
            const int c = a.str().compare(b.str(), textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        const Value &other = sa ? b : a;
        // Empty equals the empty string and is less than any other string.
        if (other.isEmpty()) {
            const QString &s = sa ? a.str() : b.str();
            const int c = sa ? (s.isEmpty() ? 0 : 1) : (s.isEmpty() ? 0 : -1);
            return c;
        }
        rankOf(other); // arrays and objects are a type mismatch
        const QString &text = sa ? a.str() : b.str();
        const unsigned numberLiteral = sa ? RightNumber : LeftNumber;
        const unsigned textLiteral = sa ? LeftText : RightText;
        const unsigned booleanLiteral = sa ? RightBoolean : LeftBoolean;
        int c;
        // With the number flag set for the non-string side, the string is parsed as a number, or
        // as a date against a Date, and a failed parse raises TypeMismatch. With the text or
        // boolean flag set, the other value is converted to text and compared as a string. With
        // neither flag set, the string is always the greater.
        if ((literals & numberLiteral) && other.kind() != Value::Boolean) {
            double x;
            if (other.kind() == Value::Date) {
                if (!conv::parseNumber(text, loc, x) && !conv::parseDate(text, loc, x))
                    raise(err::TypeMismatch);
            } else if (!conv::parseNumber(text, loc, x)) {
                raise(err::TypeMismatch);
            }
            const double y = conv::toDouble(other, loc);
            c = x < y ? -1 : x > y ? 1 : 0;
        } else if (literals & (textLiteral | booleanLiteral)) {
            const int t =
                text.compare(conv::toString(other, loc), textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
            c = t < 0 ? -1 : t > 0 ? 1 : 0;
        } else {
            c = 1; // a number is less than any text
        }
        // `c` is computed as if the string were on the left, so it is negated when the string is
        // the right operand.
        return sa ? c : -c;
    }
    const Value::Kind ka = a.kind(), kb = b.kind();
    // Both operands go through `integral()` and are compared as int.
    if (a.isIntegral() && b.isIntegral()) {
        const int x = a.integral(), y = b.integral();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if ((ka == Value::Empty || a.isNumericKind()) && (kb == Value::Empty || b.isNumericKind())) {
        // Two Currency values compare on their scaled integers, without going through double.
        if (ka == Value::Currency && kb == Value::Currency)
            return a.currencyValue() < b.currencyValue() ? -1 : a.currencyValue() > b.currencyValue() ? 1 : 0;
        double x = conv::toDouble(a, loc), y = conv::toDouble(b, loc);
        // A Single compares at its own precision, even against a Double: CSng(0.1) = 0.1.
        if (ka == Value::Single || kb == Value::Single) {
            x = float(x);
            y = float(y);
        }
        return x < y ? -1 : x > y ? 1 : 0;
    }
    raise(err::TypeMismatch);
}

namespace {

// Operand of a logical operator: Boolean, or an integer with its rank.
struct LogicOperand {
    // Set when the operand was Null; `bits` is then meaningless.
    bool null = false;
    // Set for a Boolean or a boolean-looking string; `bits` is then -1 for true or 0 for false.
    bool boolean = false;
    long long bits = 0;
    // Width that an integer operand contributes to the result. A Boolean keeps the default Integer
    // rank, so `Byte 12 And True` gives Integer 12.
    Rank rank = RInteger;
};

LogicOperand logicOperand(const Value &v, const ScriptLocale &loc)
{
    LogicOperand o;
    switch (v.kind()) {
    case Value::Null: o.null = true; return o;
    case Value::Boolean:
        o.boolean = true;
        o.bits = v.boolValue() ? -1 : 0;
        return o;
    case Value::Empty:
        o.rank = RLong;
        o.bits = 0;
        return o; // Empty takes part as a Long 0
    case Value::Byte:
        o.rank = RByte;
        o.bits = v.byteValue();
        return o;
    case Value::Integer: o.bits = v.intValue(); return o;
    case Value::String: {
        const QString t = v.str().trimmed();
        // Only "true", "false", "#true#" and "#false#", ignoring case and surrounding blanks,
        // count as Boolean. Every other string is converted with `conv::toLong` and counts as
        // Long.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("#true#"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("#false#"), Qt::CaseInsensitive) == 0) {
            o.boolean = true;
            o.bits = conv::toBool(v, loc) ? -1 : 0;
            return o;
        }
        o.rank = RLong;
        o.bits = conv::toLong(v, loc);
        return o;
    }
    // Long, Single, Double, Currency, Date and any other kind go through `conv::toLong` and count
    // as Long.
    default:
        o.rank = RLong;
        o.bits = conv::toLong(v, loc);
        return o;
    }
}

Value logicResult(long long bits, const LogicOperand &a, const LogicOperand &b)
{
    // A Null side counts as Boolean here, so `False And Null` gives False, not 0.
    const bool bothBool = (a.boolean || a.null) && (b.boolean || b.null);
    if (bothBool)
        return Value::boolean(bits != 0);
    Rank r = RInteger;
    // Byte only when each side is Byte or Null. A Boolean side has Integer rank, so it makes the
    // result at least Integer.
    if ((a.rank == RByte || a.null) && (b.rank == RByte || b.null) && !(a.null && b.null))
        r = RByte;
    if ((!a.null && !a.boolean && a.rank == RLong) || (!b.null && !b.boolean && b.rank == RLong))
        r = RLong;
    if (r == RByte)
        return Value::byte(std::uint8_t(bits));
    if (r == RInteger)
        return Value::integer(std::int16_t(bits));
    // Results are truncated to the chosen width, so Integer 5 Eqv Integer 3 gives ~6 = -7 as an
    // Integer.
    return Value::longValue(std::int32_t(bits));
}

} // namespace

Value logical(Logic op, const Value &va, const Value &vb, const ScriptLocale &loc)
{
    const LogicOperand a = logicOperand(va, loc), b = logicOperand(vb, loc);
    // With one side Null, the result is known only when the other side forces every bit: all clear
    // for And, or all set for Or. For example, `0 And Null` gives Integer 0, while `1 And Null`
    // gives Null.
    if (a.null || b.null) {
        const LogicOperand &known = a.null ? b : a;
        if (a.null && b.null)
            return Value::null();
        switch (op) {
        case Logic::And:
            // False And Null is False: no bit can be set.
            if (known.bits == 0)
                return logicResult(0, a, b);
            return Value::null();
        case Logic::Or:
            if (known.bits == -1)
                return logicResult(-1, a, b);
            return Value::null();
        // Null Imp x is all bits set only when x has every bit set. x Imp Null is all bits set
        // when x is 0. Xor and Eqv with Null always give Null.
        case Logic::Imp:
            // A Byte implying Null keeps its width: the complement of the Byte.
            if (b.null && a.rank == RByte && !a.boolean)
                return Value::byte(std::uint8_t(~a.bits));
            if (a.null)
                return b.bits == -1 ? logicResult(-1, a, b) : Value::null();
            return a.bits == 0 ? logicResult(-1, a, b) : Value::null();
        default: return Value::null();
        }
    }
    long long r = 0;
    switch (op) {
    case Logic::And: r = a.bits & b.bits; break;
    case Logic::Or: r = a.bits | b.bits; break;
    case Logic::Xor: r = a.bits ^ b.bits; break;
    case Logic::Eqv: r = ~(a.bits ^ b.bits); break;
    // Imp is computed as (not a) or b, bit by bit, so True Imp False gives 0 and thus False.
    case Logic::Imp: r = (~a.bits) | b.bits; break;
    }
    return logicResult(r, a, b);
}

// Not keeps the operand's width: Byte 0 gives 255, Integer 0 gives -1, and Empty counts as Long,
// so Not Empty gives the Long -1.
Value logicalNot(const Value &v, const ScriptLocale &loc)
{
    const LogicOperand a = logicOperand(v, loc);
    if (a.null)
        return Value::null();
    if (a.boolean)
        return Value::boolean(a.bits == 0);
    if (a.rank == RByte)
        return Value::byte(std::uint8_t(~a.bits));
    if (a.rank == RInteger)
        return Value::integer(std::int16_t(~a.bits));
    return Value::longValue(std::int32_t(~a.bits));
}

} // namespace script::ops
