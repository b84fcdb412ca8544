/*
 * Implements the script's built-in functions and named constants, plus the two lookups for them by
 * lower-case key. Each function receives the interpreter and its argument values as a span. The
 * helpers turn an argument into a scalar through Interpreter::scalar and convert it using the
 * interpreter's locale, and every error leaves through raise with an err code. kBuiltins pairs
 * each lower-case name with its argument counts and its function. findBuiltin and findConstant
 * build their hash tables from the static tables on first use.
 */
#include "script/builtins.h"

#include "core/clock.h"
#include "core/dialog_service.h"
#include "script/conversions.h"
#include "script/interpreter.h"
#include "script/script_error.h"

#include <QHash>
#include <cmath>
#include <cstring>

namespace script {

namespace {

using Args = std::span<Value>;

// --- argument helpers ----------------------------------------------------------------------

bool given(Args a, std::size_t i) { return i < a.size() && !a[i].isMissing(); }
// An argument that is missing or past the end of the span becomes an empty Value, so optional
// parameters read as Empty rather than failing.
Value arg(Interpreter &in, Args a, std::size_t i) { return given(a, i) ? in.scalar(a[i]) : Value(); }
QString str(Interpreter &in, const Value &v) { return conv::toString(in.scalar(v), in.locale()); }
double num(Interpreter &in, const Value &v) { return conv::toDouble(in.scalar(v), in.locale()); }
int lng(Interpreter &in, const Value &v) { return conv::toLong(in.scalar(v), in.locale()); }
// The argument is converted only when it was given; a Missing placeholder or a short span yields
// dflt.
int optLong(Interpreter &in, Args a, std::size_t i, int dflt) { return given(a, i) ? lng(in, a[i]) : dflt; }
Value text(Interpreter &in, QString s)
{
    // Texts built from script data pass their length to checkString before they become a value.
    in.checkString(s.size());
    return Value::string(std::move(s));
}
Qt::CaseSensitivity compareMode(Interpreter &in, Args a, std::size_t i)
{
    // Mode 0 is binary comparison, and modes 1 and 2 both compare without regard to case; any
    // other mode is an invalid call.
    const int mode = optLong(in, a, i, 0);
    if (mode < 0 || mode > 2)
        raise(err::InvalidCall);
    return mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
}
Value makeArray(std::vector<Value> items)
{
    auto *arr = new ArrayData;
    // The array is one-dimensional with upper bound size - 1, so an empty list gives an upper
    // bound of -1.
    arr->upper = {std::int32_t(items.size()) - 1};
    arr->items = std::move(items);
    return Value::array(arr);
}

// --- strings -------------------------------------------------------------------------------

Value fLen(Interpreter &in, Args a)
{
    // Null passes through as Null. Any other value is measured by its text, so the Long 123 gives
    // 3.
    const Value v = arg(in, a, 0);
    if (v.isNull())
        return v;
    return Value::longValue(std::int32_t(conv::toString(v, in.locale()).size()));
}

Value fLeft(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    // The length is converted and checked before the Null test, so a negative length raises even
    // for a Null text.
    const int n = lng(in, a[1]);
    if (n < 0)
        raise(err::InvalidCall);
    if (v.isNull())
        return v;
    return Value::string(conv::toString(v, in.locale()).left(n));
}

Value fRight(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    const int n = lng(in, a[1]);
    if (n < 0)
        raise(err::InvalidCall);
    if (v.isNull())
        return v;
    return Value::string(conv::toString(v, in.locale()).right(n));
}

Value fMid(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    // A Null position or length is reported before either is converted.
    if (arg(in, a, 1).isNull() || arg(in, a, 2).isNull())
        raise(err::InvalidUseOfNull);
    const int start = lng(in, a[1]);
    // An absent length is -1 and means "to the end of the text"; a length that was given and is
    // negative is rejected below.
    const int len = optLong(in, a, 2, -1);
    if (start < 1 || (given(a, 2) && len < 0))
        raise(err::InvalidCall);
    if (v.isNull())
        return v;
    const QString s = conv::toString(v, in.locale());
    // A start past the end gives an empty text, so Mid("abc", 5) returns "".
    if (start > s.size())
        return Value::string(QString());
    return Value::string(len < 0 ? s.mid(start - 1) : s.mid(start - 1, len));
}

Value fInStr(Interpreter &in, Args a)
{
    std::size_t i = 0;
    int start = 1;
    // With three or more arguments the first one is the start position and the texts move one
    // place to the right. i records that shift, so the compare mode is at i + 2.
    if (a.size() >= 3) {
        const Value s = arg(in, a, 0);
        if (s.isNull())
            raise(err::InvalidUseOfNull);
        start = conv::toLong(s, in.locale());
        i = 1;
    }
    if (start < 1)
        raise(err::InvalidCall);
    const Qt::CaseSensitivity cs = compareMode(in, a, i + 2);
    const Value v1 = arg(in, a, i), v2 = arg(in, a, i + 1);
    // A Null text gives Null, while a Null start has already raised above.
    if (v1.isNull() || v2.isNull())
        return Value::null();
    const QString s1 = conv::toString(v1, in.locale()), s2 = conv::toString(v2, in.locale());
    if (start > s1.size())
        return Value::longValue(0);
    // An empty search text is found at the start position, so InStr(3, "abcd", "") gives 3.
    if (s2.isEmpty())
        return Value::longValue(start);
    // indexOf is zero-based and returns -1 on a miss, so adding 1 gives a one-based position, or 0
    // when nothing is found.
    return Value::longValue(std::int32_t(s1.indexOf(s2, start - 1, cs) + 1));
}

// --- byte functions: a text seen as its UTF-16 code units, low byte first -------------------------

QByteArray textBytes(const QString &s, bool oddBytes = false)
{
    QByteArray b;
    b.reserve(s.size() * 2);
    for (QChar c : s)
        b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    // For a text flagged as odd, the trailing high byte is dropped, giving one byte fewer than
    // twice its length.
    if (oddBytes && !b.isEmpty())
        b.chop(1);
    return b;
}

// The bytes of a value made a text (a text of an odd number of bytes keeps that number).
QByteArray valueBytes(Interpreter &in, const Value &v)
{
    if (v.isString())
        return textBytes(v.str(), v.oddBytes());
    return textBytes(conv::toString(v, in.locale()));
}

// Bytes back to a text; an odd last byte becomes a character of its own, and the text remembers
// that it holds one byte less than its characters do.
Value bytesText(Interpreter &in, const QByteArray &b)
{
    QString s;
    s.reserve(b.size() / 2 + 1);
    qsizetype i = 0;
    // Byte pairs are joined back low byte first. The loop stops with i equal to the size for an
    // even count, and one short of it for an odd count.
    for (; i + 1 < b.size(); i += 2)
        s += QChar(char16_t(std::uint8_t(b[i]) | (std::uint8_t(b[i + 1]) << 8)));
    if (i == b.size())
        return text(in, std::move(s));
    // The single leftover byte becomes a character whose high byte is zero. Three bytes therefore
    // give two characters flagged as odd, whose byte count is 2*2-1 = 3.
    s += QChar(char16_t(std::uint8_t(b[i])));
    in.checkString(s.size());
    return Value::oddByteString(std::move(s));
}

qsizetype byteCount(Interpreter &in, const Value &v)
{
    if (v.isString())
        return v.str().size() * 2 - (v.oddBytes() ? 1 : 0);
    return conv::toString(v, in.locale()).size() * 2;
}

Value fLenB(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        return v;
    return Value::longValue(std::int32_t(byteCount(in, v)));
}

// LeftB, RightB and MidB: which bytes to keep of n.
Value byteSlice(Interpreter &in, const Value &v, int from, int count)
{
    if (v.isNull())
        return v;
    const QByteArray b = valueBytes(in, v);
    // from is clamped to the byte count so mid never starts past the end. A count of -1 keeps
    // every byte from there on.
    return bytesText(in, b.mid(std::min<qsizetype>(from, b.size()), count));
}

Value fLeftB(Interpreter &in, Args a)
{
    const int n = lng(in, a[1]);
    if (n < 0)
        raise(err::InvalidCall);
    return byteSlice(in, arg(in, a, 0), 0, n);
}

Value fRightB(Interpreter &in, Args a)
{
    const int n = lng(in, a[1]);
    if (n < 0)
        raise(err::InvalidCall);
    const Value v = arg(in, a, 0);
    // RightB starts at size - n, clamped at 0. With 6 bytes and n = 4 it starts at byte 2 and
    // keeps 4 bytes.
    const int size = v.isNull() ? 0 : int(byteCount(in, v));
    return byteSlice(in, v, std::max(0, size - n), n);
}

Value fMidB(Interpreter &in, Args a)
{
    const int start = lng(in, a[1]);
    // An absent count is -1, which byteSlice hands to mid so that every byte from start on is
    // kept.
    const int count = given(a, 2) ? lng(in, a[2]) : -1;
    if (start < 1 || (given(a, 2) && count < 0))
        raise(err::InvalidCall);
    return byteSlice(in, arg(in, a, 0), start - 1, count);
}

Value fInStrB(Interpreter &in, Args a)
{
    std::size_t i = 0;
    int start = 1;
    // As in InStr, three arguments put the start first. InStrB takes no compare mode and matches
    // bytes exactly.
    if (a.size() >= 3) {
        start = lng(in, a[0]);
        i = 1;
    }
    if (start < 1)
        raise(err::InvalidCall);
    const Value v1 = arg(in, a, i), v2 = arg(in, a, i + 1);
    if (v1.isNull() || v2.isNull())
        return Value::null();
    const QByteArray b1 = valueBytes(in, v1), b2 = valueBytes(in, v2);
    if (start > b1.size())
        return Value::longValue(0);
    if (b2.isEmpty())
        return Value::longValue(start);
    // The byte offset is zero-based, so adding 1 gives a one-based byte position, or 0 when there
    // is no match.
    return Value::longValue(std::int32_t(b1.indexOf(b2, start - 1) + 1));
}

Value fAscB(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    const QString s = conv::toString(v, in.locale());
    if (s.isEmpty())
        raise(err::InvalidCall);
    // Only the low byte of the first UTF-16 code unit is returned.
    return Value::byte(std::uint8_t(s[0].unicode() & 0xFF));
}

Value fChrB(Interpreter &in, Args a)
{
    const int n = lng(in, a[0]);
    if (n < 0 || n > 255)
        raise(err::Overflow);
    // The character holds the byte in its low half and is flagged odd, so LenB(ChrB(65)) is 1.
    return Value::oddByteString(QString(QChar(char16_t(n))));
}

Value fInStrRev(Interpreter &in, Args a)
{
    const Value v1 = arg(in, a, 0), v2 = arg(in, a, 1);
    const int start = optLong(in, a, 2, -1);
    const Qt::CaseSensitivity cs = compareMode(in, a, 3);
    // -1 stands for an absent start, meaning the search runs from the end; 0 and other negative
    // values are invalid.
    if (start == 0 || start < -1)
        raise(err::InvalidCall);
    if (v1.isNull() || v2.isNull())
        raise(err::InvalidUseOfNull);
    const QString s1 = conv::toString(v1, in.locale()), s2 = conv::toString(v2, in.locale());
    const int from = start == -1 ? int(s1.size()) : start;
    if (from > s1.size())
        return Value::longValue(0);
    if (s2.isEmpty())
        return Value::longValue(from);
    // The match must end at or before position `from`.
    const int last = from - int(s2.size());
    // Here the search text is longer than the part of s1 up to from; for example, from 2 with a
    // three-character search text cannot match.
    if (last < 0)
        return Value::longValue(0);
    // lastIndexOf searches backward from the zero-based index last, so any match starts at or
    // before it and ends at or before from.
    return Value::longValue(std::int32_t(s1.lastIndexOf(s2, last, cs) + 1));
}

Value fReplace(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    const QString s = conv::toString(v, in.locale());
    const QString find = str(in, a[1]);
    const QString repl = str(in, a[2]);
    // Replace returns only the text from start on, so Replace("abcabc", "a", "x", 3) gives "cxbc".
    const int start = optLong(in, a, 3, 1);
    int count = optLong(in, a, 4, -1);
    const Qt::CaseSensitivity cs = compareMode(in, a, 5);
    // A count of -1 means every match; a count of 0 returns the remaining text unchanged.
    if (start < 1 || count < -1)
        raise(err::InvalidCall);
    if (start > s.size())
        return Value::string(QString());
    const QString src = s.mid(start - 1);
    if (find.isEmpty() || count == 0)
        return Value::string(src);
    QString out;
    int pos = 0;
    for (;;) {
        const int hit = int(src.indexOf(find, pos, cs));
        // Each replacement lowers a positive count. -1 never reaches 0, so in that case every
        // match is replaced.
        if (hit < 0 || count == 0)
            break;
        out += QStringView(src).mid(pos, hit - pos);
        out += repl;
        // The length is checked after each replacement, so a growing result is caught before it is
        // finished.
        in.checkString(out.size());
        // The search resumes after the match, so replaced text is never searched again: "aaa"
        // searched for "aa" matches once.
        pos = hit + int(find.size());
        if (count > 0)
            --count;
    }
    out += QStringView(src).mid(pos);
    return text(in, std::move(out));
}

Value fSplit(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    const QString s = conv::toString(v, in.locale());
    const QString delim = given(a, 1) ? str(in, a[1]) : QStringLiteral(" ");
    const int count = optLong(in, a, 2, -1);
    const int mode = optLong(in, a, 3, 0);
    // Split knows only binary (0) and text (1) comparison.
    if (count < -1 || mode < 0 || mode > 1)
        raise(err::InvalidCall);
    const Qt::CaseSensitivity cs = mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::vector<Value> parts;
    // An empty text or a count of 0 gives an empty array (upper bound -1). An empty delimiter
    // gives the whole text as the only element.
    if (s.isEmpty() || count == 0)
        return makeArray({});
    if (delim.isEmpty())
        return makeArray({Value::string(s)});
    int pos = 0;
    for (;;) {
        // Once count - 1 parts have been taken, the rest of the text, delimiters and all, becomes
        // the last part. Split("a,b,c", ",", 2) gives "a" and "b,c".
        if (count > 0 && int(parts.size()) == count - 1) {
            parts.push_back(Value::string(s.mid(pos)));
            break;
        }
        const int hit = int(s.indexOf(delim, pos, cs));
        if (hit < 0) {
            parts.push_back(Value::string(s.mid(pos)));
            break;
        }
        // Delimiters next to each other, or at either end, give empty parts, so ",a" gives "" and
        // "a".
        parts.push_back(Value::string(s.mid(pos, hit - pos)));
        pos = hit + int(delim.size());
    }
    return makeArray(std::move(parts));
}

const ArrayData *oneDimArray(const Value &v)
{
    if (!v.isArray())
        raise(err::TypeMismatch);
    const ArrayData *arr = v.arr();
    if (arr->upper.size() > 1)
        raise(err::SubscriptOutOfRange);
    return arr;
}

Value fJoin(Interpreter &in, Args a)
{
    // The argument is taken with deref rather than scalar, so an object is not replaced by its
    // default value and is reported as not supported below.
    const Value v = a[0].deref();
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    if (v.isObject())
        raise(err::NotSupported);
    // Join wants a list: more dimensions, or a Null in it, are a type mismatch.
    if (!v.isArray() || v.arr()->upper.size() > 1)
        raise(err::TypeMismatch);
    const ArrayData *arr = v.arr();
    const QString delim = given(a, 1) ? str(in, a[1]) : QStringLiteral(" ");
    QString out;
    for (std::size_t i = 0; i < arr->items.size(); ++i) {
        if (i)
            out += delim;
        // Each element goes through scalar, so objects in the list are joined as their default
        // values.
        const Value item = in.scalar(arr->items[i]);
        if (item.isNull())
            raise(err::TypeMismatch);
        out += conv::toString(item, in.locale());
        in.checkString(out.size());
    }
    return Value::string(std::move(out));
}

Value fFilter(Interpreter &in, Args a)
{
    const Value v = a[0].deref();
    // Filter raises for a Null list or a Null match before it checks the list's shape.
    if (v.isNull() || in.scalar(a[1]).isNull())
        raise(err::InvalidUseOfNull);
    const ArrayData *arr = oneDimArray(v);
    const QString match = str(in, a[1]);
    // include defaults to True. With False, the result keeps the items that do not contain match.
    const bool include = given(a, 2) ? conv::toBool(in.scalar(a[2]), in.locale()) : true;
    const Qt::CaseSensitivity cs = compareMode(in, a, 3);
    std::vector<Value> out;
    // Items are compared and returned as texts, so Filter(Array(12, 3), "1") gives the single text
    // "12".
    for (const Value &item : arr->items) {
        const QString s = str(in, item);
        if (s.contains(match, cs) == include)
            out.push_back(Value::string(s));
    }
    return makeArray(std::move(out));
}

Value fStrComp(Interpreter &in, Args a)
{
    const Value v1 = arg(in, a, 0), v2 = arg(in, a, 1);
    const Qt::CaseSensitivity cs = compareMode(in, a, 2);
    if (v1.isNull() || v2.isNull())
        return Value::null();
    const int c = conv::toString(v1, in.locale()).compare(conv::toString(v2, in.locale()), cs);
    // The raw compare result is folded to -1, 0 or 1 and returned as an Integer.
    return Value::integer(std::int16_t(c < 0 ? -1 : c > 0 ? 1 : 0));
}

Value fStrReverse(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    QString s = conv::toString(v, in.locale());
    // The text is reversed one UTF-16 code unit at a time.
    std::reverse(s.begin(), s.end());
    return Value::string(std::move(s));
}

QString firstChar(Interpreter &in, Args a)
{
    // Shared by Asc and AscW: a Null argument and an empty text both raise.
    const Value v = arg(in, a, 0);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    const QString s = conv::toString(v, in.locale());
    if (s.isEmpty())
        raise(err::InvalidCall);
    return s;
}

Value fAsc(Interpreter &in, Args a)
{
    // Asc maps the first character to its byte in the locale's code page, while AscW returns its
    // UTF-16 code unit unchanged.
    return Value::integer(std::int16_t(conv::byteFromCodePage(firstChar(in, a).at(0), in.locale().codePage)));
}

Value fAscW(Interpreter &in, Args a) { return Value::integer(std::int16_t(firstChar(in, a).at(0).unicode())); }

Value fChr(Interpreter &in, Args a)
{
    const int n = lng(in, a[0]);
    if (n < 0 || n > 255)
        raise(err::InvalidCall);
    // Chr is the inverse of Asc through the locale's code page, so its range is 0 to 255.
    return Value::string(QString(conv::charFromCodePage(n, in.locale().codePage)));
}

Value fChrW(Interpreter &in, Args a)
{
    const int n = lng(in, a[0]);
    // Values down to -32768 are accepted and keep only their low 16 bits, so -1 gives U+FFFF.
    if (n < -32768 || n > 65535)
        raise(err::InvalidCall);
    return Value::string(QString(QChar(char16_t(n & 0xFFFF))));
}

Value caseChange(Interpreter &in, Args a, bool upper)
{
    const Value v = arg(in, a, 0);
    // Null stays Null. Any other value is converted to text first, so UCase(1) is "1".
    if (v.isNull())
        return v;
    const QString s = conv::toString(v, in.locale());
    return Value::string(upper ? s.toUpper() : s.toLower());
}
Value fLCase(Interpreter &in, Args a) { return caseChange(in, a, false); }
Value fUCase(Interpreter &in, Args a) { return caseChange(in, a, true); }

Value trimmed(Interpreter &in, Args a, bool left, bool right)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        return v;
    const QString s = conv::toString(v, in.locale());
    int b = 0, e = int(s.size());
    if (left)
        while (b < e && s[b] == QLatin1Char(' '))
            ++b;
    if (right)
        while (e > b && s[e - 1] == QLatin1Char(' '))
            --e;
    return Value::string(s.mid(b, e - b));
}
Value fTrim(Interpreter &in, Args a) { return trimmed(in, a, true, true); }
Value fLTrim(Interpreter &in, Args a) { return trimmed(in, a, true, false); }
Value fRTrim(Interpreter &in, Args a) { return trimmed(in, a, false, true); }

Value fSpace(Interpreter &in, Args a)
{
    const int n = lng(in, a[0]);
    if (n < 0)
        raise(err::InvalidCall);
    // The length is checked before the text is allocated.
    in.checkString(n);
    return Value::string(QString(n, QLatin1Char(' ')));
}

Value fString(Interpreter &in, Args a)
{
    const int n = lng(in, a[0]);
    const Value c = arg(in, a, 1);
    if (n < 0)
        raise(err::InvalidCall);
    if (c.isNull())
        return c;
    QChar ch;
    // A text supplies its first character. Any other value is a character code whose low byte is
    // mapped through the code page, so 321 becomes 321 & 0xFF = 65.
    if (c.kind() == Value::String) {
        if (c.str().isEmpty())
            raise(err::InvalidCall);
        ch = c.str().at(0);
    } else {
        ch = conv::charFromCodePage(conv::toLong(c, in.locale()) & 0xFF, in.locale().codePage);
    }
    in.checkString(n);
    return Value::string(QString(n, ch));
}

Value fEscape(Interpreter &in, Args a)
{
    const QString s = str(in, a[0]);
    QString out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        // Letters and digits below 128, and the characters @*_+-./, stay as they are. Other codes
        // below 256 become %XX, and the rest become %uXXXX in upper-case hex. Because toUpper also
        // raises the u, it is turned back to lower case.
        if ((u < 128 && (c.isLetterOrNumber() || QStringLiteral("@*_+-./").contains(c))))
            out += c;
        else if (u < 256)
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%u%1")
                       .arg(u, 4, 16, QLatin1Char('0'))
                       .toUpper()
                       .replace(QLatin1String("%U"), QLatin1String("%u"));
        in.checkString(out.size());
    }
    return Value::string(out);
}

Value fUnescape(Interpreter &in, Args a)
{
    const QString s = str(in, a[0]);
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('%')) {
            bool ok = false;
            // %u followed by four hex digits gives that code unit. Otherwise %XX with two hex
            // digits is tried, and a % that starts neither form is copied as it is.
            if (i + 5 < s.size() + 0 && s[i + 1] == QLatin1Char('u')) {
                const int v = s.mid(i + 2, 4).toInt(&ok, 16);
                if (ok && s.mid(i + 2, 4).size() == 4) {
                    out += QChar(char16_t(v));
                    i += 5;
                    continue;
                }
            }
            if (i + 2 < s.size()) {
                // %41 gives "A", and the two digits are skipped.
                const int v = s.mid(i + 1, 2).toInt(&ok, 16);
                if (ok) {
                    out += QChar(char16_t(v));
                    i += 2;
                    continue;
                }
            }
        }
        out += s[i];
    }
    return Value::string(out);
}

// --- conversions ---------------------------------------------------------------------------

Value nonNull(Interpreter &in, Args a)
{
    // The C* conversions refuse Null and otherwise convert the scalar using the locale.
    const Value v = arg(in, a, 0);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    return v;
}
Value fCStr(Interpreter &in, Args a) { return Value::string(conv::toString(nonNull(in, a), in.locale())); }
Value fCInt(Interpreter &in, Args a) { return Value::integer(conv::toInteger(nonNull(in, a), in.locale())); }
Value fCLng(Interpreter &in, Args a) { return Value::longValue(conv::toLong(nonNull(in, a), in.locale())); }
Value fCDbl(Interpreter &in, Args a) { return Value::real(conv::toDouble(nonNull(in, a), in.locale())); }
Value fCSng(Interpreter &in, Args a) { return Value::single(conv::toSingle(nonNull(in, a), in.locale())); }
Value fCBool(Interpreter &in, Args a) { return Value::boolean(conv::toBool(nonNull(in, a), in.locale())); }
Value fCByte(Interpreter &in, Args a)
{
    const Value v = nonNull(in, a);
    // True is all bits set: 255 as a Byte.
    if (v.kind() == Value::Boolean)
        return Value::byte(v.boolValue() ? 255 : 0);
    return Value::byte(conv::toByte(v, in.locale()));
}
Value fCCur(Interpreter &in, Args a) { return Value::currency(conv::toCurrency(nonNull(in, a), in.locale())); }
Value fCDate(Interpreter &in, Args a) { return Value::date(conv::toDate(nonNull(in, a), in.locale())); }

Value radixText(Interpreter &in, Args a, int radix)
{
    // Null stays Null, and Empty gives "0".
    const Value v = arg(in, a, 0);
    if (v.isNull())
        return v;
    if (v.isEmpty())
        return Value::string(QStringLiteral("0"));
    // Integer, Byte and Boolean are shown in 16 bits and every other kind in 32 bits, so Hex(-1)
    // gives FFFF for an Integer and FFFFFFFF for a Long.
    const bool narrow = v.kind() == Value::Integer || v.kind() == Value::Byte || v.kind() == Value::Boolean;
    const std::int32_t n = conv::toLong(v, in.locale());
    const quint64 bits = narrow ? quint64(std::uint16_t(n)) : quint64(std::uint32_t(n));
    return Value::string(QString::number(bits, radix).toUpper());
}
Value fHex(Interpreter &in, Args a) { return radixText(in, a, 16); }
Value fOct(Interpreter &in, Args a) { return radixText(in, a, 8); }

// Int, Fix, Abs keep the kind of their argument.
Value keepKind(Interpreter &in, Args a, double (*op)(double))
{
    const Value v = arg(in, a, 0);
    switch (v.kind()) {
    case Value::Null: return v;
    // For Int, Fix and Abs, Empty becomes the Integer 0.
    case Value::Empty: return Value::integer(0);
    case Value::Boolean:
    case Value::Byte:
    case Value::Integer:
    case Value::Long: {
        // Integral kinds are worked on as doubles and put back as the narrowest of their own kind,
        // Integer or Long, that holds the result. Abs of the Integer -32768 gives 32768, which no
        // longer fits an Integer and comes back as a Long.
        const double d = op(v.integral());
        if (v.kind() == Value::Byte)
            return Value::byte(std::uint8_t(d));
        if (v.kind() != Value::Long && d >= -32768 && d <= 32767)
            return Value::integer(std::int16_t(d));
        if (d >= -2147483648.0 && d <= 2147483647.0)
            return Value::longValue(std::int32_t(d));
        return Value::real(d);
    }
    case Value::Single: return Value::single(float(op(v.singleValue())));
    // Currency is held in ten-thousandths, so it is scaled to units, passed through op and scaled
    // back. 12345 (1.2345) under Int gives 10000.
    case Value::Currency: return Value::currency(std::int64_t(op(double(v.currencyValue()) / 10000.0) * 10000.0));
    case Value::Date: return Value::date(op(v.dateValue()));
    // Texts and the remaining kinds are converted to Double first.
    default: return Value::real(op(conv::toDouble(v, in.locale())));
    }
}
Value fInt(Interpreter &in, Args a)
{
    return keepKind(in, a, [](double d) { return std::floor(d); });
}
Value fFix(Interpreter &in, Args a)
{
    return keepKind(in, a, [](double d) { return std::trunc(d); });
}
Value fAbs(Interpreter &in, Args a)
{
    return keepKind(in, a, [](double d) { return std::fabs(d); });
}

Value fSgn(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    const double d = conv::toDouble(v, in.locale());
    return Value::integer(std::int16_t(d > 0 ? 1 : d < 0 ? -1 : 0));
}

// Half to even at the given decimal place; a decimal half that binary cannot hold exactly
// (2.675) still counts as a half.
double bankersRound(double x, int digits)
{
    // scale moves the kept decimals in front of the point, so 2.675 with 2 digits becomes about
    // 267.5.
    const double scale = std::pow(10.0, digits);
    const double scaled = x * scale;
    // If the scaling overflows, x is returned as it is.
    if (!std::isfinite(scaled))
        return x;
    const double t = std::trunc(scaled);
    const double frac = std::fabs(scaled - t);
    double r;
    // A fraction within a relative 1e-9 of one half counts as a tie and goes to the even
    // neighbour: 267.5 becomes 268 and 266.5 becomes 266. All other fractions use nearbyint.
    if (std::fabs(frac - 0.5) < 1e-9 * std::max(1.0, std::fabs(scaled)))
        r = std::fmod(t, 2.0) == 0 ? t : t + (scaled < 0 ? -1 : 1);
    else
        r = std::nearbyint(scaled);
    double result = r / scale;
    if (result == 0)
        result = 0; // no negative zero
    return result;
}

Value fRound(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    const int digits = optLong(in, a, 1, 0);
    // The digit count is checked before the value, so a negative count raises even when the value
    // is Null.
    if (digits < 0)
        raise(err::InvalidCall);
    if (v.isNull())
        return v;
    if (v.isEmpty())
        return Value::integer(0);
    // Integral kinds have no decimals to round and are returned unchanged.
    if (v.isIntegral())
        return v;
    // Currency has four decimals, so a digit count above 4 changes nothing.
    if (v.kind() == Value::Currency)
        return Value::currency(
            std::int64_t(bankersRound(double(v.currencyValue()) / 10000.0, std::min(digits, 4)) * 10000.0));
    // digits is capped at 300 so that pow(10, digits) stays finite.
    const double r = bankersRound(conv::toDouble(v, in.locale()), std::min(digits, 300));
    if (v.kind() == Value::Single)
        return Value::single(float(r));
    return Value::real(r);
}

// --- checks --------------------------------------------------------------------------------

// IsNumeric and IsDate of an object look at its default value; an object without one (or
// Nothing) is simply not a number or date, no error.
bool valueOrNothing(Interpreter &in, const Value &argument, Value &out)
{
    try {
        out = in.scalar(argument);
        return true;
    } catch (const ScriptError &) {
        return false;
    }
}

Value fIsNumeric(Interpreter &in, Args a)
{
    Value v;
    if (!valueOrNothing(in, a[0], v))
        return Value::boolean(false);
    // A date counts as not numeric, even though it converts to a number.
    if (v.kind() == Value::Date)
        return Value::boolean(false);
    return Value::boolean(conv::isNumeric(v, in.locale()));
}

Value fIsDate(Interpreter &in, Args a)
{
    Value v;
    if (!valueOrNothing(in, a[0], v))
        return Value::boolean(false);
    if (v.kind() == Value::Date)
        return Value::boolean(true);
    if (v.kind() != Value::String)
        return Value::boolean(false);
    double d = 0;
    // Only texts are parsed. d receives the parsed date, but only the success flag is used.
    return Value::boolean(conv::parseDate(v.str(), in.locale(), d));
}

// IsNull(rs("name")) and IsEmpty look at an object's default value, as VarType does; an object
// without a usable default member is neither.
Value defaultOrSelf(Interpreter &in, const Value &v)
{
    if (!v.isObject() || !v.obj())
        return v;
    try {
        return in.scalar(v);
    } catch (const ScriptError &e) {
        // Only these three errors mean the object has no usable default; any other script error is
        // raised again.
        if (e.number() == err::NotSupported || e.number() == err::WrongArgCount || e.number() == err::TypeMismatch)
            return v;
        throw;
    }
}
// IsEmpty and IsNull read through the argument with deref and then look at an object's default
// value.
Value fIsEmpty(Interpreter &in, Args a) { return Value::boolean(defaultOrSelf(in, a[0].deref()).isEmpty()); }
Value fIsNull(Interpreter &in, Args a) { return Value::boolean(defaultOrSelf(in, a[0].deref()).isNull()); }
Value fIsArray(Interpreter &, Args a) { return Value::boolean(a[0].deref().isArray()); }
Value fIsObject(Interpreter &, Args a) { return Value::boolean(a[0].deref().isObject()); }

Value fVarType(Interpreter &in, Args a)
{
    const Value &v = a[0].deref();
    if (v.isObject() && v.obj()) {
        try {
            const Value d = in.scalar(v);
            return Value::integer(std::int16_t(d.varType()));
        } catch (const ScriptError &) {
            // An object whose default value cannot be taken reports 9, the value of vbObject.
            return Value::integer(9);
        }
    }
    return Value::integer(std::int16_t(v.varType()));
}

Value fTypeName(Interpreter &, Args a)
{
    const Value &v = a[0].deref();
    if (v.isObject() && v.obj())
        return Value::string(v.obj()->typeName());
    return Value::string(v.kindName());
}

// --- dates ---------------------------------------------------------------------------------

double toOle(const QDateTime &dt)
{
    double d = 0;
    conv::makeDate(dt.date().year(), dt.date().month(), dt.date().day(), d);
    const QTime t = dt.time();
    // makeDate gives the day number and makeTime the fraction of the day; their sum is the date
    // value.
    return d + conv::makeTime(t.hour(), t.minute(), t.second());
}

Value fNow(Interpreter &, Args) { return Value::date(toOle(core::currentDateTime())); }
// Date keeps the whole days and drops the time.
Value fDate(Interpreter &, Args) { return Value::date(std::trunc(toOle(core::currentDateTime()))); }
Value fTime(Interpreter &, Args)
{
    const double d = toOle(core::currentDateTime());
    return Value::date(d - std::trunc(d));
}
Value fTimer(Interpreter &, Args)
{
    const QTime t = core::currentDateTime().time();
    // Timer is the number of seconds since midnight, with millisecond fractions, as a Single.
    return Value::single(float(t.msecsSinceStartOfDay()) / 1000.0f);
}

// Seconds on a straight line through time (an automation date's time part counts forward from
// midnight even before 1899-12-30).
double toLinear(double ole)
{
    const double days = std::trunc(ole);
    const double frac = std::fabs(ole - days);
    // The time part is taken as a positive fraction even for negative days, so -1.25 gives -86400
    // + 21600 = -64800 seconds.
    return days * 86400.0 + std::round(frac * 86400.0);
}
double fromLinear(double secs)
{
    const double days = std::floor(secs / 86400.0);
    const double frac = (secs - days * 86400.0) / 86400.0;
    // This reverses toLinear: for negative days the fraction is subtracted. -64800 seconds gives
    // floor(-0.75) = -1 days and a fraction of 0.25, which is -1.25 again.
    return days < 0 ? days - frac : days + frac;
}

Value fDateSerial(Interpreter &in, Args a)
{
    int y = lng(in, a[0]);
    const int m = lng(in, a[1]);
    const int d = lng(in, a[2]);
    // Years 0 to 29 map to 2000 to 2029, and years 30 to 99 map to 1930 to 1999.
    if (y >= 0 && y < 100)
        y = y < 30 ? 2000 + y : 1900 + y;
    double out = 0;
    if (!conv::makeDate(y, m, d, out))
        raise(err::InvalidCall);
    return Value::date(out);
}

Value fTimeSerial(Interpreter &in, Args a)
{
    const double t = conv::makeTime(lng(in, a[0]), lng(in, a[1]), lng(in, a[2]));
    // The time is rounded to whole seconds before fromLinear, so a total below zero comes back as
    // a negative day with a positive time part.
    return Value::date(fromLinear(std::round(t * 86400.0)));
}

Value fDateValue(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    // A date in text (or a date); a plain number is no date text.
    if (v.kind() != Value::String && v.kind() != Value::Date)
        raise(err::TypeMismatch);
    // trunc keeps only the day, dropping the time part in either direction.
    return Value::date(std::trunc(conv::toDate(v, in.locale())));
}

Value fTimeValue(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    const double d = conv::toDate(v, in.locale());
    // The time part is returned as a positive fraction, including for dates before day 0.
    return Value::date(std::fabs(d - std::trunc(d)));
}

Value datePartOf(Interpreter &in, Args a, int DateParts::*field)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        return v;
    const DateParts p = conv::splitDate(conv::toDate(v, in.locale()));
    // The member pointer selects which part of the split date is returned; the result is cast to
    // Integer.
    return Value::integer(std::int16_t(p.*field));
}
Value fYear(Interpreter &in, Args a) { return datePartOf(in, a, &DateParts::year); }
Value fMonth(Interpreter &in, Args a) { return datePartOf(in, a, &DateParts::month); }
Value fDay(Interpreter &in, Args a) { return datePartOf(in, a, &DateParts::day); }
Value fHour(Interpreter &in, Args a) { return datePartOf(in, a, &DateParts::hour); }
Value fMinute(Interpreter &in, Args a) { return datePartOf(in, a, &DateParts::minute); }
Value fSecond(Interpreter &in, Args a) { return datePartOf(in, a, &DateParts::second); }

int firstDay(Interpreter &in, Args a, std::size_t i)
{
    int f = optLong(in, a, i, 1);
    if (f < 0 || f > 7)
        raise(err::InvalidCall);
    // 0, meaning "use the system", gives 2 (Monday first) with code page 1251 and 1 (Sunday first)
    // otherwise.
    if (f == 0)
        f = in.locale().codePage == 1251 ? 2 : 1;
    return f;
}

// The first-week-of-year argument: 0 (system, taken as 1) to 3.
int firstWeekOfYear(Interpreter &in, Args a, std::size_t i)
{
    const int w = optLong(in, a, i, 1);
    if (w < 0 || w > 3)
        raise(err::InvalidCall);
    return w == 0 ? 1 : w;
}

// Turns a Sunday-based weekday (1 = Sunday) into one counted from first. With first 2, Monday (2)
// gives 1 and Sunday (1) gives 7.
int weekdayFrom(int sundayBased, int first) { return (sundayBased - first + 7) % 7 + 1; }

Value fWeekday(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    // firstDay is checked before the Null test, so a bad first-day argument raises even for a Null
    // date.
    const int first = firstDay(in, a, 1);
    if (v.isNull())
        return v;
    const DateParts p = conv::splitDate(conv::toDate(v, in.locale()));
    return Value::integer(std::int16_t(weekdayFrom(p.weekday, first)));
}

Value fWeekdayName(Interpreter &in, Args a)
{
    const int wd = lng(in, a[0]);
    const bool abbrev = given(a, 1) && conv::toBool(in.scalar(a[1]), in.locale());
    const int first = firstDay(in, a, 2);
    if (wd < 1 || wd > 7)
        raise(err::InvalidCall);
    // Converts the weekday counted from first back to a Sunday-based index into the name lists.
    // With first 2, weekday 1 gives index 1, the second name.
    const int sunday = (wd - 1 + first - 1) % 7; // 0 = Sunday
    const QStringList &names = abbrev ? in.locale().dayAbbrev : in.locale().dayNames;
    // value() gives an empty text when the locale's list is shorter than the index.
    return Value::string(names.value(sunday));
}

Value fMonthName(Interpreter &in, Args a)
{
    if (arg(in, a, 0).isNull() || (given(a, 1) && in.scalar(a[1]).isNull()))
        raise(err::InvalidUseOfNull);
    const int m = lng(in, a[0]);
    const bool abbrev = given(a, 1) && conv::toBool(in.scalar(a[1]), in.locale());
    if (m < 1 || m > 12)
        raise(err::InvalidCall);
    return Value::string((abbrev ? in.locale().monthAbbrev : in.locale().monthNames).value(m - 1));
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval interval(Interpreter &in, const Value &v)
{
    // Interval codes are matched without regard to case; any code not listed below raises an
    // invalid call.
    const QString s = str(in, v).toLower();
    if (s == QLatin1String("yyyy"))
        return Interval::Year;
    if (s == QLatin1String("q"))
        return Interval::Quarter;
    if (s == QLatin1String("m"))
        return Interval::Month;
    if (s == QLatin1String("y"))
        return Interval::DayOfYear;
    if (s == QLatin1String("d"))
        return Interval::Day;
    if (s == QLatin1String("w"))
        return Interval::Weekday;
    if (s == QLatin1String("ww"))
        return Interval::Week;
    if (s == QLatin1String("h"))
        return Interval::Hour;
    if (s == QLatin1String("n"))
        return Interval::Minute;
    if (s == QLatin1String("s"))
        return Interval::Second;
    raise(err::InvalidCall);
}

double addMonths(double date, long long months)
{
    const DateParts p = conv::splitDate(date);
    // Months are counted from year 0 so that adding them is plain arithmetic. March 2024 plus 11
    // months is 2024*12+2+11 = 24301, which is year 2025, month 2.
    long long total = (long long)p.year * 12 + (p.month - 1) + months;
    // Negative totals need floor division, which plain / on integers does not give.
    const long long y = total >= 0 ? total / 12 : -((11 - total) / 12);
    const int m = int(total - y * 12) + 1;
    if (y < 100 || y > 9999)
        raise(err::InvalidCall);
    // The day is kept, or made the month's last day when the month is shorter.
    const int dim = QDate(int(y), m, 1).daysInMonth();
    double d = 0;
    conv::makeDate(int(y), m, std::min(p.day, dim), d);
    const double time = std::fabs(date - std::trunc(date));
    // The time of day is added back with the sign of the day, matching the way toLinear counts
    // time forward for negative days.
    return d >= 0 ? d + time : d - time;
}

Value fDateAdd(Interpreter &in, Args a)
{
    // A Null interval or count cannot be added; a Null date gives Null.
    if (arg(in, a, 0).isNull())
        raise(err::InvalidUseOfNull);
    const Interval iv = interval(in, a[0]);
    const Value nv = arg(in, a, 1);
    const Value dv = arg(in, a, 2);
    if (nv.isNull())
        raise(err::InvalidUseOfNull);
    if (dv.isNull())
        return Value::null();
    // The count is truncated, so adding 1.9 days adds one day.
    const double n = std::trunc(conv::toDouble(nv, in.locale()));
    const double date = conv::toDate(dv, in.locale());
    double result = 0;
    switch (iv) {
    case Interval::Year: result = addMonths(date, (long long)n * 12); break;
    case Interval::Quarter: result = addMonths(date, (long long)n * 3); break;
    case Interval::Month: result = addMonths(date, (long long)n); break;
    case Interval::DayOfYear:
    case Interval::Day:
    // Day-based intervals move in seconds on the linear scale, so toLinear and fromLinear handle
    // the time part of a negative date.
    case Interval::Weekday: result = fromLinear(toLinear(date) + n * 86400.0); break;
    case Interval::Week: result = fromLinear(toLinear(date) + n * 7 * 86400.0); break;
    case Interval::Hour: result = fromLinear(toLinear(date) + n * 3600.0); break;
    case Interval::Minute: result = fromLinear(toLinear(date) + n * 60.0); break;
    case Interval::Second: result = fromLinear(toLinear(date) + n); break;
    }
    // A result outside the accepted date range raises an invalid call.
    if (!(result >= -657434.0 && result < 2958466.0))
        raise(err::InvalidCall);
    return Value::date(result);
}

// Floors the linear seconds, so -1.25 (-64800 seconds) falls on day -1.
long long dayNumber(double date) { return (long long)std::floor(toLinear(date) / 86400.0); }

Value fDateDiff(Interpreter &in, Args a)
{
    const Interval iv = interval(in, a[0]);
    const Value v1 = arg(in, a, 1), v2 = arg(in, a, 2);
    const int first = firstDay(in, a, 3);
    // The first-week argument is only range-checked here; it does not change the result.
    firstWeekOfYear(in, a, 4);
    if (v1.isNull() || v2.isNull())
        return Value::null();
    const double d1 = conv::toDate(v1, in.locale()), d2 = conv::toDate(v2, in.locale());
    const DateParts p1 = conv::splitDate(d1), p2 = conv::splitDate(d2);
    long long r = 0;
    switch (iv) {
    // Year, quarter and month differences count the boundaries crossed, not the time elapsed: 31
    // December to 1 January is one year.
    case Interval::Year: r = p2.year - p1.year; break;
    case Interval::Quarter: r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3); break;
    case Interval::Month: r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month); break;
    case Interval::DayOfYear:
    case Interval::Day: r = dayNumber(d2) - dayNumber(d1); break;
    case Interval::Weekday: r = (dayNumber(d2) - dayNumber(d1)) / 7; break;
    case Interval::Week: {
        // Number of first days of the week crossed.
        auto weekStart = [&](double d) {
            const long long day = dayNumber(d);
            const int wd = weekdayFrom(conv::splitDate(d).weekday, first) - 1;
            return (day - wd);
        };
        // weekStart moves each date back to its first day of the week, so the difference is a
        // whole number of weeks. With first 1, a Saturday to the next Sunday counts 1.
        r = (weekStart(d2) - weekStart(d1)) / 7;
        break;
    }
    case Interval::Hour:
        // Hours and minutes count boundaries on the linear scale using floor; seconds are the
        // truncated difference.
        r = (long long)std::floor(toLinear(d2) / 3600.0) - (long long)std::floor(toLinear(d1) / 3600.0);
        break;
    case Interval::Minute:
        r = (long long)std::floor(toLinear(d2) / 60.0) - (long long)std::floor(toLinear(d1) / 60.0);
        break;
    case Interval::Second: r = (long long)(toLinear(d2) - toLinear(d1)); break;
    }
    // Results outside the Long range come back as a Double.
    if (r >= -2147483648LL && r <= 2147483647LL)
        return Value::longValue(std::int32_t(r));
    return Value::real(double(r));
}

Value fDatePart(Interpreter &in, Args a)
{
    const Interval iv = interval(in, a[0]);
    const Value dv = arg(in, a, 1);
    const int first = firstDay(in, a, 2);
    const int firstWeek = firstWeekOfYear(in, a, 3);
    if (dv.isNull())
        return dv;
    const double d = conv::toDate(dv, in.locale());
    const DateParts p = conv::splitDate(d);
    switch (iv) {
    case Interval::Year: return Value::integer(std::int16_t(p.year));
    case Interval::Quarter: return Value::integer(std::int16_t((p.month - 1) / 3 + 1));
    case Interval::Month: return Value::integer(std::int16_t(p.month));
    case Interval::DayOfYear: return Value::integer(std::int16_t(QDate(p.year, p.month, p.day).dayOfYear()));
    case Interval::Day: return Value::integer(std::int16_t(p.day));
    case Interval::Weekday: return Value::integer(std::int16_t(weekdayFrom(p.weekday, first)));
    case Interval::Hour: return Value::integer(std::int16_t(p.hour));
    case Interval::Minute: return Value::integer(std::int16_t(p.minute));
    case Interval::Second: return Value::integer(std::int16_t(p.second));
    case Interval::Week: {
        const QDate date(p.year, p.month, p.day);
        const QDate jan1(p.year, 1, 1);
        // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday; % 7 + 1 makes it Sunday-based
        // before weekdayFrom.
        const int jan1Wd = weekdayFrom(jan1.dayOfWeek() % 7 + 1, first) - 1; // 0 = first day
        // Weeks are counted from the week that holds 1 January. With jan1Wd = 3, day 1 is week 1
        // and day 5 is week (4+3)/7+1 = 2.
        int week = (date.dayOfYear() - 1 + jan1Wd) / 7 + 1;
        if (firstWeek == 2 && jan1Wd > 3)
            --week; // week 1 is the first with four days
        else if (firstWeek == 3 && jan1Wd > 0)
            --week; // week 1 is the first full week
        // A date before the first counted week is reported as week 52.
        if (week < 1)
            week = 52;
        return Value::integer(std::int16_t(week));
    }
    }
    return Value();
}

Value fFormatDateTime(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    // A Null date raises a type mismatch rather than returning Null, and a format above 4 raises
    // in the switch.
    const int fmt = optLong(in, a, 1, 0);
    if (v.isNull())
        raise(err::TypeMismatch);
    const double d = conv::toDate(v, in.locale());
    switch (fmt) {
    // Formats 0 to 3 use the locale's formats. Format 4 is built here from hours and minutes of
    // two digits each, for example 09:05.
    case 0: return Value::string(conv::formatDate(d, in.locale()));
    case 1: return Value::string(conv::formatLongDate(d, in.locale()));
    case 2: return Value::string(conv::formatShortDate(d, in.locale()));
    case 3: return Value::string(conv::formatTime(d, in.locale()));
    case 4: {
        const DateParts p = conv::splitDate(d);
        return Value::string(
            QStringLiteral("%1:%2").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0')));
    }
    default: raise(err::InvalidCall);
    }
}

// --- formatting ----------------------------------------------------------------------------

struct NumberFormat {
    double value;
    int digits, lead, parens, group;
};

NumberFormat numberFormat(Interpreter &in, Args a)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        raise(err::TypeMismatch);
    NumberFormat f;
    f.value = conv::toDouble(v, in.locale());
    // An absent digit count becomes -1. The three other optional arguments become -2, the value of
    // vbUseDefault.
    f.digits = optLong(in, a, 1, -1);
    f.lead = optLong(in, a, 2, -2);
    f.parens = optLong(in, a, 3, -2);
    f.group = optLong(in, a, 4, -2);
    return f;
}

Value fFormatNumber(Interpreter &in, Args a)
{
    const NumberFormat f = numberFormat(in, a);
    return Value::string(conv::formatNumber(f.value, f.digits, f.lead, f.parens, f.group, in.locale()));
}

Value fFormatCurrency(Interpreter &in, Args a)
{
    const NumberFormat f = numberFormat(in, a);
    const ScriptLocale &loc = in.locale();
    // When no parentheses argument is given, the locale's negative-currency setting decides; -1
    // means parentheses.
    const int parens = f.parens == -2 ? (loc.negativeCurrencyParens ? -1 : 0) : f.parens;
    // The absolute value is formatted without parentheses and the symbol is placed around it, so
    // the sign or parentheses are added only afterwards.
    QString body = conv::formatNumber(std::fabs(f.value), f.digits, f.lead, 0, f.group, loc);
    // The optional space between the symbol and the number is a no-break space.
    const QString space = loc.currencySpace ? QString(QChar(0x00A0)) : QString();
    body = loc.currencyBefore ? QString(loc.currencySymbol + space + body) : QString(body + space + loc.currencySymbol);
    const double scale = std::pow(10.0, f.digits < 0 ? 2 : f.digits);
    // The value counts as negative only if it still shows a nonzero digit at the precision used,
    // which is 2 digits by default. -0.004 is therefore printed without a sign.
    const bool negative = f.value < 0 && std::round(std::fabs(f.value) * scale) != 0;
    if (negative)
        body = parens == -1 ? QString(QLatin1Char('(') + body + QLatin1Char(')')) : QString(QLatin1Char('-') + body);
    return Value::string(body);
}

Value fFormatPercent(Interpreter &in, Args a)
{
    NumberFormat f = numberFormat(in, a);
    // The value is multiplied by 100 before formatting, so 0.256 is formatted as 25.6 and then %
    // is appended.
    return Value::string(conv::formatNumber(f.value * 100.0, f.digits, f.lead, f.parens, f.group, in.locale())
                         + QLatin1Char('%'));
}

// --- math ----------------------------------------------------------------------------------

Value math(Interpreter &in, Args a, double (*op)(double), bool positive, bool nonNegative)
{
    const Value v = arg(in, a, 0);
    if (v.isNull())
        return v;
    const double d = conv::toDouble(v, in.locale());
    // positive rejects 0 and below (Log) and nonNegative rejects values below 0 (Sqr). An infinite
    // result, such as Exp(1000), raises an overflow.
    if ((positive && d <= 0) || (nonNegative && d < 0))
        raise(err::InvalidCall);
    const double r = op(d);
    if (!std::isfinite(r))
        raise(err::Overflow);
    return Value::real(r);
}
Value fSqr(Interpreter &in, Args a)
{
    return math(
        in, a, [](double d) { return std::sqrt(d); }, false, true);
}
Value fExp(Interpreter &in, Args a)
{
    return math(
        in, a, [](double d) { return std::exp(d); }, false, false);
}
Value fLog(Interpreter &in, Args a)
{
    return math(
        in, a, [](double d) { return std::log(d); }, true, false);
}
Value fSin(Interpreter &in, Args a)
{
    return math(
        in, a, [](double d) { return std::sin(d); }, false, false);
}
Value fCos(Interpreter &in, Args a)
{
    return math(
        in, a, [](double d) { return std::cos(d); }, false, false);
}
Value fTan(Interpreter &in, Args a)
{
    return math(
        in, a, [](double d) { return std::tan(d); }, false, false);
}
Value fAtn(Interpreter &in, Args a)
{
    return math(
        in, a, [](double d) { return std::atan(d); }, false, false);
}

Value fRnd(Interpreter &in, Args a)
{
    // The generator state lives in the interpreter, so Randomize and every Rnd call share it.
    std::uint32_t &state = in.rndState();
    if (given(a, 0)) {
        const float x = float(num(in, a[0]));
        // Rnd(0) repeats the last number without advancing the state.
        if (x == 0)
            return Value::single(in.lastRnd());
        if (x < 0) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &x, sizeof bits);
            // A negative argument reseeds the state from its float bits, folding the top byte into
            // the low 24 bits. The same negative number therefore restarts the same sequence.
            state = (bits + (bits >> 24)) & 0xFFFFFF;
        }
    }
    // The state is a 24-bit linear congruential sequence; dividing by 2^24 gives a Single in [0,
    // 1).
    state = (state * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    in.lastRnd() = float(state) / 16777216.0f;
    return Value::single(in.lastRnd());
}

Value fRandomize(Interpreter &in, Args a)
{
    double seed;
    if (given(a, 0))
        seed = num(in, a[0]);
    else
        seed = double(core::currentDateTime().time().msecsSinceStartOfDay()) / 1000.0 + double(core::tickCount());
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    // Only the high 32 bits of the double's representation feed the seed. They are folded, then
    // become bits 8 to 23 of the state, while the state's low byte is kept.
    std::uint32_t hi = std::uint32_t(bits >> 32);
    hi ^= hi >> 16;
    std::uint32_t &state = in.rndState();
    state = (state & 0xFFu) | ((hi & 0xFFFFu) << 8);
    return Value();
}

// --- arrays --------------------------------------------------------------------------------

Value fArray(Interpreter &, Args a)
{
    std::vector<Value> items;
    items.reserve(a.size());
    for (const Value &v : a) {
        // A skipped argument, as in Array(1,,2), is an invalid call.
        if (v.isMissing())
            raise(err::InvalidCall);
        // Elements are stored through deref but not through scalar, so objects stay objects.
        items.push_back(v.deref());
    }
    return makeArray(std::move(items));
}

Value bound(Interpreter &in, Args a, bool upper)
{
    // An object stands for its default value (which may be an array).
    const Value v = a[0].deref().isObject() ? in.scalar(a[0].deref()) : a[0].deref();
    if (!v.isArray())
        raise(err::TypeMismatch);
    // The dimension defaults to 1 and must lie between 1 and the array's number of dimensions.
    const int dim = optLong(in, a, 1, 1);
    const ArrayData *arr = v.arr();
    if (dim < 1 || dim > int(arr->upper.size()))
        raise(err::SubscriptOutOfRange);
    // Arrays here are zero-based, so LBound always returns 0 and UBound returns the stored upper
    // bound of the chosen dimension.
    return Value::longValue(upper ? arr->upper[std::size_t(dim - 1)] : 0);
}
Value fUBound(Interpreter &in, Args a) { return bound(in, a, true); }
Value fLBound(Interpreter &in, Args a) { return bound(in, a, false); }

// --- dialogs and the engine ----------------------------------------------------------------

Value fMsgBox(Interpreter &in, Args a)
{
    const QString prompt = given(a, 0) ? str(in, a[0]) : QString();
    const int buttons = optLong(in, a, 1, 0);
    const QString title = given(a, 2) ? str(in, a[2]) : QStringLiteral("VBScript");
    core::MessageIcon icon = core::MessageIcon::None;
    // Bits 0x70 select the icon (16 critical, 32 question, 48 exclamation, 64 information), and
    // bits 0x7 select the buttons.
    switch (buttons & 0x70) {
    case 16: icon = core::MessageIcon::Error; break;
    case 32: icon = core::MessageIcon::Question; break;
    case 48: icon = core::MessageIcon::Warning; break;
    case 64: icon = core::MessageIcon::Information; break;
    default: break;
    }
    // The pause object lives until the function returns, so it covers the whole dialog.
    Interpreter::TimeoutPause pause(in);
    switch (buttons & 0x7) {
    // The dialogs offer only a message or a yes/no question, so each button set maps the two
    // answers onto its own return codes. Yes/No (4) gives 6 or 7, and OK/Cancel (1) gives 1 or 2.
    case 0: core::dialogs().showMessage(title, prompt, icon); return Value::integer(1);
    case 1: return Value::integer(core::dialogs().askYesNo(title, prompt, icon) ? 1 : 2);
    case 2: return Value::integer(core::dialogs().askYesNo(title, prompt, icon) ? 4 : 3);
    case 3:
    case 4: return Value::integer(core::dialogs().askYesNo(title, prompt, icon) ? 6 : 7);
    case 5: return Value::integer(core::dialogs().askYesNo(title, prompt, icon) ? 4 : 2);
    default: raise(err::InvalidCall);
    }
}

Value fInputBox(Interpreter &in, Args a)
{
    const QString prompt = str(in, a[0]);
    const QString title = given(a, 1) ? str(in, a[1]) : QStringLiteral("VBScript");
    QString value = given(a, 2) ? str(in, a[2]) : QString();
    Interpreter::TimeoutPause pause(in);
    // When inputText returns false, the result is an empty text rather than the value passed in.
    if (!core::dialogs().inputText(title, prompt, value))
        return Value::string(QString());
    return Value::string(value);
}

Value fCreateObject(Interpreter &in, Args a)
{
    const ObjectRef o = in.createObject(str(in, a[0]));
    return Value::object(o.get());
}

// GetObject always raises "cannot create object".
Value fGetObject(Interpreter &, Args) { raise(err::CannotCreateObject); }

Value fEval(Interpreter &in, Args a)
{
    // Anything but a text is its own value (an object's its default value).
    const Value &v = a[0].deref();
    if (v.isObject())
        return in.scalar(v);
    if (!v.isString())
        return v;
    // A text is evaluated as an expression by the interpreter.
    return in.eval(v.str());
}
// Code and procedure names must be texts: a number is not read as its digits.
QString codeText(Interpreter &in, const Value &v)
{
    const Value s = in.scalar(v.deref());
    if (!s.isString())
        raise(err::TypeMismatch);
    return s.str();
}
Value fExecute(Interpreter &in, Args a)
{
    // Execute passes false and ExecuteGlobal passes true; that flag is the only difference between
    // them.
    in.execute(codeText(in, a[0]), false);
    return Value();
}
Value fExecuteGlobal(Interpreter &in, Args a)
{
    in.execute(codeText(in, a[0]), true);
    return Value();
}
Value fGetRef(Interpreter &in, Args a)
{
    const ObjectRef o = in.procedureRef(codeText(in, a[0]));
    return Value::object(o.get());
}

Value fRGB(Interpreter &in, Args a)
{
    // Parts above 255 count as 255; a negative part is an invalid argument.
    auto part = [&](std::size_t i) {
        const int v = lng(in, a[i]);
        if (v < 0)
            raise(err::InvalidCall);
        return std::min(v, 255);
    };
    // The parts are packed with red lowest: RGB(255, 0, 0) is 255 (vbRed), and RGB(0, 0, 300) is
    // 255*65536 = 16711680 (vbBlue).
    return Value::longValue(part(0) + part(1) * 256 + part(2) * 65536);
}

Value fScriptEngine(Interpreter &, Args) { return Value::string(QStringLiteral("VBScript")); }
Value fMajor(Interpreter &, Args) { return Value::longValue(5); }
Value fMinor(Interpreter &, Args) { return Value::longValue(8); }
Value fBuild(Interpreter &, Args) { return Value::longValue(16384); }
Value fGetLocale(Interpreter &in, Args) { return Value::longValue(in.locale().lcid); }
Value fSetLocale(Interpreter &in, Args a)
{
    const int old = in.locale().lcid;
    if (given(a, 0)) {
        const Value v = arg(in, a, 0);
        bool numeric = false;
        // A text that reads as a whole number is a locale id; any other text is taken as a locale
        // name.
        const int lcid = v.kind() == Value::String ? v.str().trimmed().toInt(&numeric) : 0;
        if (v.kind() == Value::String && !numeric) {
            in.setLocale(ScriptLocale::fromName(v.str()));
        } else if (numeric) {
            ScriptLocale l;
            if (!ScriptLocale::fromLcid(lcid, l))
                raise(err::LocaleNotSupported);
            in.setLocale(l);
        } else {
            if (v.isNull())
                raise(err::InvalidUseOfNull);
            ScriptLocale l;
            if (!ScriptLocale::fromLcid(conv::toLong(v, in.locale()), l))
                raise(err::LocaleNotSupported);
            in.setLocale(l);
        }
    }
    // The previous id is returned whether or not the locale changed.
    return Value::longValue(old);
}

constexpr int kMany = 64;

// Names are lower case to match the lower-case keys kept in NameExpr::key; the lookup is exact.
const Builtin kBuiltins[] = {
    {"len", 1, 1, fLen},
    {"left", 2, 2, fLeft},
    {"right", 2, 2, fRight},
    {"mid", 2, 3, fMid},
    {"instr", 2, 4, fInStr},
    {"instrrev", 2, 4, fInStrRev},
    {"replace", 3, 6, fReplace},
    {"split", 1, 4, fSplit},
    {"join", 1, 2, fJoin},
    {"filter", 2, 4, fFilter},
    {"strcomp", 2, 3, fStrComp},
    {"strreverse", 1, 1, fStrReverse},
    {"asc", 1, 1, fAsc},
    {"ascb", 1, 1, fAscB},
    {"ascw", 1, 1, fAscW},
    {"chr", 1, 1, fChr},
    {"chrb", 1, 1, fChrB},
    {"chrw", 1, 1, fChrW},
    {"lenb", 1, 1, fLenB},
    {"leftb", 2, 2, fLeftB},
    {"rightb", 2, 2, fRightB},
    {"midb", 2, 3, fMidB},
    {"instrb", 2, 3, fInStrB},
    {"lcase", 1, 1, fLCase},
    {"ucase", 1, 1, fUCase},
    {"trim", 1, 1, fTrim},
    {"ltrim", 1, 1, fLTrim},
    {"rtrim", 1, 1, fRTrim},
    {"space", 1, 1, fSpace},
    {"string", 2, 2, fString},
    {"escape", 1, 1, fEscape},
    {"unescape", 1, 1, fUnescape},
    {"cstr", 1, 1, fCStr},
    {"cint", 1, 1, fCInt},
    {"clng", 1, 1, fCLng},
    {"cdbl", 1, 1, fCDbl},
    {"csng", 1, 1, fCSng},
    {"cbool", 1, 1, fCBool},
    {"cbyte", 1, 1, fCByte},
    {"ccur", 1, 1, fCCur},
    {"cdate", 1, 1, fCDate},
    {"hex", 1, 1, fHex},
    {"oct", 1, 1, fOct},
    {"int", 1, 1, fInt},
    {"fix", 1, 1, fFix},
    {"abs", 1, 1, fAbs},
    {"sgn", 1, 1, fSgn},
    {"round", 1, 2, fRound},
    {"isnumeric", 1, 1, fIsNumeric},
    {"isdate", 1, 1, fIsDate},
    {"isempty", 1, 1, fIsEmpty},
    {"isnull", 1, 1, fIsNull},
    {"isarray", 1, 1, fIsArray},
    {"isobject", 1, 1, fIsObject},
    {"vartype", 1, 1, fVarType},
    {"typename", 1, 1, fTypeName},
    {"now", 0, 0, fNow},
    {"date", 0, 0, fDate},
    {"time", 0, 0, fTime},
    {"timer", 0, 0, fTimer},
    {"dateserial", 3, 3, fDateSerial},
    {"timeserial", 3, 3, fTimeSerial},
    {"datevalue", 1, 1, fDateValue},
    {"timevalue", 1, 1, fTimeValue},
    {"year", 1, 1, fYear},
    {"month", 1, 1, fMonth},
    {"day", 1, 1, fDay},
    {"hour", 1, 1, fHour},
    {"minute", 1, 1, fMinute},
    {"second", 1, 1, fSecond},
    {"weekday", 1, 2, fWeekday},
    {"weekdayname", 1, 3, fWeekdayName},
    {"monthname", 1, 2, fMonthName},
    {"dateadd", 3, 3, fDateAdd},
    {"datediff", 3, 5, fDateDiff},
    {"datepart", 2, 4, fDatePart},
    {"formatdatetime", 1, 2, fFormatDateTime},
    {"formatnumber", 1, 5, fFormatNumber},
    {"formatcurrency", 1, 5, fFormatCurrency},
    {"formatpercent", 1, 5, fFormatPercent},
    {"sqr", 1, 1, fSqr},
    {"exp", 1, 1, fExp},
    {"log", 1, 1, fLog},
    {"sin", 1, 1, fSin},
    {"cos", 1, 1, fCos},
    {"tan", 1, 1, fTan},
    {"atn", 1, 1, fAtn},
    {"rnd", 0, 1, fRnd},
    {"randomize", 0, 1, fRandomize, true},
    {"array", 0, kMany, fArray},
    {"ubound", 1, 2, fUBound},
    {"lbound", 1, 2, fLBound},
    {"msgbox", 1, 5, fMsgBox},
    {"inputbox", 1, 7, fInputBox},
    {"createobject", 1, 2, fCreateObject},
    {"getobject", 0, 2, fGetObject},
    {"eval", 1, 1, fEval},
    {"execute", 1, 1, fExecute},
    {"executeglobal", 1, 1, fExecuteGlobal},
    {"getref", 1, 1, fGetRef},
    {"rgb", 3, 3, fRGB},
    {"scriptengine", 0, 0, fScriptEngine},
    {"scriptenginemajorversion", 0, 0, fMajor},
    {"scriptengineminorversion", 0, 0, fMinor},
    {"scriptenginebuildversion", 0, 0, fBuild},
    {"getlocale", 0, 0, fGetLocale},
    {"setlocale", 0, 1, fSetLocale},
};

struct ConstantDef {
    const char *name;
    int value;
};

// Each value becomes an Integer when it fits in 16 bits and a Long otherwise (see findConstant).
const ConstantDef kIntConstants[] = {
    {"vbtrue", -1},
    {"vbfalse", 0},
    {"vbusedefault", -2},
    {"vbbinarycompare", 0},
    {"vbtextcompare", 1},
    {"vbdatabasecompare", 2},
    {"vbsunday", 1},
    {"vbmonday", 2},
    {"vbtuesday", 3},
    {"vbwednesday", 4},
    {"vbthursday", 5},
    {"vbfriday", 6},
    {"vbsaturday", 7},
    {"vbusesystemdayofweek", 0},
    {"vbfirstjan1", 1},
    {"vbfirstfourdays", 2},
    {"vbfirstfullweek", 3},
    {"vbusesystem", 0},
    {"vbgeneraldate", 0},
    {"vblongdate", 1},
    {"vbshortdate", 2},
    {"vblongtime", 3},
    {"vbshorttime", 4},
    {"vbempty", 0},
    {"vbnull", 1},
    {"vbinteger", 2},
    {"vblong", 3},
    {"vbsingle", 4},
    {"vbdouble", 5},
    {"vbcurrency", 6},
    {"vbdate", 7},
    {"vbstring", 8},
    {"vbobject", 9},
    {"vberror", 10},
    {"vbboolean", 11},
    {"vbvariant", 12},
    {"vbdataobject", 13},
    {"vbdecimal", 14},
    {"vbbyte", 17},
    {"vbarray", 8192},
    {"vbokonly", 0},
    {"vbokcancel", 1},
    {"vbabortretryignore", 2},
    {"vbyesnocancel", 3},
    {"vbyesno", 4},
    {"vbretrycancel", 5},
    {"vbcritical", 16},
    {"vbquestion", 32},
    {"vbexclamation", 48},
    {"vbinformation", 64},
    {"vbdefaultbutton1", 0},
    {"vbdefaultbutton2", 256},
    {"vbdefaultbutton3", 512},
    {"vbdefaultbutton4", 768},
    {"vbapplicationmodal", 0},
    {"vbsystemmodal", 4096},
    {"vbok", 1},
    {"vbcancel", 2},
    {"vbabort", 3},
    {"vbretry", 4},
    {"vbignore", 5},
    {"vbyes", 6},
    {"vbno", 7},
    {"vbobjecterror", int(0x80040000u)},
};

// Constants that are Long whatever their value.
const ConstantDef kLongConstants[] = {
    {"vbmsgboxhelpbutton", 16384},
    {"vbmsgboxsetforeground", 65536},
    {"vbmsgboxright", 524288},
    {"vbmsgboxrtlreading", 1048576},
    {"vbblack", 0},
    {"vbred", 255},
    {"vbgreen", 65280},
    {"vbyellow", 65535},
    {"vbblue", 16711680},
    {"vbmagenta", 16711935},
    {"vbcyan", 16776960},
    {"vbwhite", 16777215},
};

} // namespace

const Builtin *findBuiltin(const QString &key)
{
    // The table is built once, on the first call, and points into the static kBuiltins array, so
    // the returned pointers stay valid.
    static const QHash<QString, const Builtin *> table = [] {
        QHash<QString, const Builtin *> t;
        for (const Builtin &b : kBuiltins)
            t.insert(QString::fromLatin1(b.name), &b);
        return t;
    }();
    return table.value(key, nullptr);
}

bool findConstant(const QString &key, Value &out)
{
    static const QHash<QString, Value> table = [] {
        QHash<QString, Value> t;
        for (const ConstantDef &c : kIntConstants) {
            // vbArray (8192) stays an Integer, while vbObjectError does not fit in 16 bits and
            // becomes a Long.
            const bool isLong = c.value < -32768 || c.value > 32767;
            t.insert(QString::fromLatin1(c.name),
                     isLong ? Value::longValue(c.value) : Value::integer(std::int16_t(c.value)));
        }
        // Colour and message-box flag constants are Long even when they would fit in 16 bits, so
        // vbRed is 255 as a Long.
        for (const ConstantDef &c : kLongConstants)
            t.insert(QString::fromLatin1(c.name), Value::longValue(c.value));
        t.insert(QStringLiteral("vbcr"), Value::string(QStringLiteral("\r")));
        t.insert(QStringLiteral("vblf"), Value::string(QStringLiteral("\n")));
        t.insert(QStringLiteral("vbcrlf"), Value::string(QStringLiteral("\r\n")));
        t.insert(QStringLiteral("vbnewline"), Value::string(QStringLiteral("\r\n")));
        t.insert(QStringLiteral("vbtab"), Value::string(QStringLiteral("\t")));
        // vbNullString is an empty text here, and vbNullChar is one character with code 0.
        t.insert(QStringLiteral("vbnullstring"), Value::string(QString()));
        t.insert(QStringLiteral("vbnullchar"), Value::string(QString(QChar(0))));
        t.insert(QStringLiteral("vbformfeed"), Value::string(QStringLiteral("\f")));
        t.insert(QStringLiteral("vbverticaltab"), Value::string(QStringLiteral("\v")));
        return t;
    }();
    const auto it = table.constFind(key);
    if (it == table.constEnd())
        return false;
    // out is written only on a hit; on a miss it is left as it was.
    out = it.value();
    return true;
}

} // namespace script
