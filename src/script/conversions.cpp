#include "script/conversions.h"

#include "core/clock.h"
#include "core/text_codec.h"
#include "script/script_error.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace script::conv {

namespace {

constexpr qint64 kJulianOfZero = 2415019;  // 1899-12-30
constexpr double kMinDate = -657434.0;     // 100-01-01
constexpr double kMaxDate = 2958465.99999; // 9999-12-31 23:59:59

// Blanks allowed around numbers and between date fields: space, tab and no-break space (U+00A0),
// which parseNumber can also meet as a group separator.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0); }

// Reads the digits of s from start in the given radix (8 or 16 as called here). It rejects an
// empty run, any character that is not a digit of the radix and any value above 32 bits. The
// result wraps like the literals: &HFFFF gives -1, &H8000 gives -32768, &H10000 gives 65536 and
// &HFFFFFFFF gives -1.
bool parseRadix(const QString &s, int start, int radix, double &out)
{
    if (start >= s.size())
        return false;
    quint64 v = 0;
    int digits = 0;
    for (int i = start; i < s.size(); ++i) {
        // Only ASCII digits count, because QChar::digitValue also accepts digits of other scripts;
        // hex letters may be in either case.
        const int d = QChar(s[i]).digitValue() >= 0 && s[i].unicode() < 128 ? s[i].digitValue()
                      : (radix == 16 && s[i].toLower() >= QLatin1Char('a') && s[i].toLower() <= QLatin1Char('f'))
                          ? s[i].toLower().unicode() - 'a' + 10
                          : -1;
        if (d < 0 || d >= radix)
            return false;
        v = v * quint64(radix) + quint64(d);
        // The check runs after every digit, so v stays at most 0xFFFFFFFF before the next multiply
        // and cannot overflow 64 bits.
        if (++digits > 22 || v > 0xFFFFFFFFull)
            return false;
    }
    // Like the literals: up to 16 bits wrap as Integer, up to 32 as Long.
    if (v <= 0xFFFF)
        out = double(std::int16_t(std::uint16_t(v)));
    else
        out = double(std::int32_t(std::uint32_t(v)));
    return true;
}

// Years written with at most two digits fall in a window: 0–29 become 2000–2029 and 30–99 become
// 1930–1999, so 5 gives 2005 and 75 gives 1975. A three- or four-digit "0075" stays 75, and
// parseDate later rejects it as below 100.
int twoDigitYear(int y, int digits)
{
    if (digits <= 2 && y < 100)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

QString pad2(int v) { return v < 10 ? QLatin1Char('0') + QString::number(v) : QString::number(v); }

// 0x80..0x9F of Windows-1252; the rest of the page is Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

// Parses the whole text as a number. Blanks at both ends are dropped, and &H/&O prefixes go to
// parseRadix. Otherwise the code builds an ASCII copy for strtod: sign, digits, '.' for the locale
// decimal and 'e' for an E or D exponent. It returns false unless every character is used. With
// decimal ',' and group '.', "-1.234,5" becomes "-1234.5".
bool parseNumber(const QString &text, const ScriptLocale &loc, double &out)
{
    int b = 0, e = int(text.size());
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    if (b == e)
        return false;
    const QString s = text.mid(b, e - b);
    // "&H" alone has size 2, so it falls through to the decimal path and fails there, because '&'
    // is neither a sign nor a digit.
    if (s.size() > 2 && s[0] == QLatin1Char('&')) {
        const QChar r = s[1].toUpper();
        if (r == QLatin1Char('H'))
            return parseRadix(s, 2, 16, out);
        if (r == QLatin1Char('O'))
            return parseRadix(s, 2, 8, out);
        return false;
    }
    QByteArray c;
    c.reserve(s.size());
    int i = 0;
    if (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))
        c.append(char(s[i++].unicode()));
    int digits = 0;
    bool afterDigit = false;
    for (; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch.isDigit() && ch.unicode() < 128) {
            c.append(char(ch.unicode()));
            ++digits;
            afterDigit = true;
        } else if (afterDigit && (ch == loc.group || (loc.group == QChar(0x00A0) && ch == QLatin1Char(' ')))
                   && i + 1 < s.size() && s[i + 1].isDigit()) {
            continue;
        } else {
            break;
        }
    }
    // Either side of the decimal may be empty: ".5" and "5." both parse, because each brings at
    // least one digit.
    if (i < s.size() && s[i] == loc.decimal) {
        c.append('.');
        ++i;
        for (; i < s.size() && s[i].unicode() < 128 && s[i].isDigit(); ++i) {
            c.append(char(s[i].unicode()));
            ++digits;
        }
    }
    // A lone sign or decimal point has no digits and is rejected before any exponent is read.
    if (digits == 0)
        return false;
    // D is read like E, so "1D3" is passed to strtod as "1e3". An exponent letter needs at least
    // one digit after its optional sign.
    if (i < s.size()
        && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d')
            || s[i] == QLatin1Char('D'))) {
        c.append('e');
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            c.append(char(s[i++].unicode()));
        int expDigits = 0;
        for (; i < s.size() && s[i].unicode() < 128 && s[i].isDigit(); ++i, ++expDigits)
            c.append(char(s[i].unicode()));
        if (expDigits == 0)
            return false;
    }
    if (i != s.size())
        return false;
    out = std::strtod(c.constData(), nullptr);
    return true;
}

// True is -1, Currency is stored scaled by 10000 and Date is its day count. A string must parse
// fully, or TypeMismatch is raised. Null raises InvalidUseOfNull, a Ref is followed to its target,
// and any other kind raises TypeMismatch.
double toDouble(const Value &v, const ScriptLocale &loc)
{
    switch (v.kind()) {
    case Value::Empty: return 0;
    case Value::Boolean: return v.boolValue() ? -1 : 0;
    case Value::Byte: return v.byteValue();
    case Value::Integer: return v.intValue();
    case Value::Long: return v.longVal();
    case Value::Single: return v.singleValue();
    case Value::Double: return v.doubleValue();
    case Value::Currency: return double(v.currencyValue()) / 10000.0;
    case Value::Date: return v.dateValue();
    case Value::String: {
        double d = 0;
        if (!parseNumber(v.str(), loc, d))
            raise(err::TypeMismatch);
        if (!std::isfinite(d))
            raise(err::Overflow);
        return d;
    }
    case Value::Null: raise(err::InvalidUseOfNull);
    case Value::Ref: return toDouble(*v.ref(), loc);
    default: raise(err::TypeMismatch);
    }
}

// Integral kinds return directly. Others are rounded with nearbyint, which in the default rounding
// mode sends halves to even (2.5 gives 2, 3.5 gives 4). The negated range test also sends NaN to
// Overflow.
std::int32_t toLong(const Value &v, const ScriptLocale &loc)
{
    if (v.isIntegral())
        return v.integral();
    const double d = std::nearbyint(toDouble(v, loc));
    if (!(d >= -2147483648.0 && d <= 2147483647.0))
        raise(err::Overflow);
    return std::int32_t(d);
}

std::int16_t toInteger(const Value &v, const ScriptLocale &loc)
{
    // Integral values are range-checked as well, so a Long of 40000 raises Overflow.
    const double d = v.isIntegral() ? v.integral() : std::nearbyint(toDouble(v, loc));
    if (!(d >= -32768.0 && d <= 32767.0))
        raise(err::Overflow);
    return std::int16_t(d);
}

std::uint8_t toByte(const Value &v, const ScriptLocale &loc)
{
    // -0.4 rounds to -0, which passes the range test and gives 0.
    const double d = v.isIntegral() ? v.integral() : std::nearbyint(toDouble(v, loc));
    if (!(d >= 0 && d <= 255))
        raise(err::Overflow);
    return std::uint8_t(d);
}

// Returns ten-thousandths. A 32-bit integral value times 10000 always fits in 64 bits. Other
// values are rounded after scaling, so 1.23456 gives 12346. The upper bound is exclusive because
// 2^63 itself does not fit.
std::int64_t toCurrency(const Value &v, const ScriptLocale &loc)
{
    if (v.kind() == Value::Currency)
        return v.currencyValue();
    if (v.isIntegral())
        return std::int64_t(v.integral()) * 10000;
    const double d = std::nearbyint(toDouble(v, loc) * 10000.0);
    if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18))
        raise(err::Overflow);
    return std::int64_t(d);
}

float toSingle(const Value &v, const ScriptLocale &loc)
{
    const double d = toDouble(v, loc);
    // Only magnitudes beyond float's largest finite value raise; smaller ones just lose precision.
    if (std::fabs(d) > 3.402823466e38)
        raise(err::Overflow);
    return float(d);
}

bool toBool(const Value &v, const ScriptLocale &loc)
{
    switch (v.kind()) {
    case Value::Boolean: return v.boolValue();
    case Value::Empty: return false;
    case Value::String: {
        const QString t = v.str().trimmed();
        // "#TRUE#" and "#FALSE#" are the forms the platform writes Booleans in.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("#true#"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("#false#"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (!parseNumber(t, loc, d))
            raise(err::TypeMismatch);
        return d != 0;
    }
    default: return toDouble(v, loc) != 0;
    }
}

// A Date returns as is. A string is tried as a date, then as a number of days. Only the numeric
// paths are range-checked here, because makeDate already bounds what parseDate returns.
double toDate(const Value &v, const ScriptLocale &loc)
{
    double d = 0;
    if (v.kind() == Value::Date)
        return v.dateValue();
    if (v.kind() == Value::String) {
        if (parseDate(v.str(), loc, d))
            return d;
        if (!parseNumber(v.str(), loc, d))
            raise(err::TypeMismatch);
    } else {
        d = toDouble(v, loc);
    }
    if (!(d >= kMinDate && d <= kMaxDate))
        raise(err::Overflow);
    return d;
}

// Single keeps 7 significant digits and Double 15, so 0.1+0.2 prints "0.3". Empty gives an empty
// string and Null raises.
QString toString(const Value &v, const ScriptLocale &loc)
{
    switch (v.kind()) {
    case Value::String: return v.str();
    case Value::Empty: return QString();
    case Value::Boolean: return v.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Byte:
    case Value::Integer:
    case Value::Long: return QString::number(v.integral());
    case Value::Single: return formatDouble(v.singleValue(), loc, 7);
    case Value::Double: return formatDouble(v.doubleValue(), loc, 15);
    case Value::Currency: return formatCurrency(v.currencyValue(), loc);
    case Value::Date: return formatDate(v.dateValue(), loc);
    case Value::Null: raise(err::InvalidUseOfNull);
    case Value::Ref: return toString(*v.ref(), loc);
    default: raise(err::TypeMismatch);
    }
}

// Empty becomes Integer 0 and a string becomes a Double (or raises). Numeric kinds, Date and Null
// return unchanged, which leaves Null to the caller.
Value toNumeric(const Value &v, const ScriptLocale &loc)
{
    switch (v.kind()) {
    case Value::Empty: return Value::integer(0);
    case Value::String: return Value::real(toDouble(v, loc));
    case Value::Null:
    case Value::Boolean:
    case Value::Byte:
    case Value::Integer:
    case Value::Long:
    case Value::Single:
    case Value::Double:
    case Value::Currency:
    case Value::Date: return v;
    case Value::Ref: return toNumeric(*v.ref(), loc);
    default: raise(err::TypeMismatch);
    }
}

// Never raises. Empty counts as numeric; Date and Null do not. A string counts when parseNumber
// accepts it, so "&H1F" and " 1e3 " are numeric.
bool isNumeric(const Value &v, const ScriptLocale &loc)
{
    switch (v.kind()) {
    case Value::Empty:
    case Value::Boolean:
    case Value::Byte:
    case Value::Integer:
    case Value::Long:
    case Value::Single:
    case Value::Double:
    case Value::Currency: return true;
    case Value::String: {
        double d = 0;
        return parseNumber(v.str(), loc, d);
    }
    case Value::Ref: return isNumeric(*v.ref(), loc);
    default: return false;
    }
}

// %G picks fixed or exponent form at the given significant digits and drops trailing zeros: 1e20
// with 15 digits gives "1E+20" and 123.5 stays "123.5". The point is then replaced by the locale
// decimal. Zero, including -0, and NaN print "0".
QString formatDouble(double d, const ScriptLocale &loc, int significant)
{
    if (d == 0 || std::isnan(d))
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", significant, d);
    QString s = QString::fromLatin1(buf);
    if (loc.decimal != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), loc.decimal);
    return s;
}

// The magnitude is taken in unsigned arithmetic, so even the most negative value negates. The
// fraction is padded to four digits and then stripped of trailing zeros: 12345 gives "1.2345",
// -15000 gives "-1.5" and 20000 gives "2".
QString formatCurrency(std::int64_t scaled, const ScriptLocale &loc)
{
    const bool neg = scaled < 0;
    const quint64 a = neg ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString s = QString::number(a / 10000);
    quint64 frac = a % 10000;
    if (frac) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += loc.decimal + f;
    }
    return neg ? QLatin1Char('-') + s : s;
}

// Days are truncated toward zero and the fraction is taken as absolute, so -1.25 is the day before
// day zero at 06:00. Seconds round to nearest and are capped at 23:59:59, so rounding never spills
// into the next day. Non-finite or far out-of-range input is treated as 0. weekday runs from 1 for
// Sunday to 7 for Saturday.
DateParts splitDate(double date)
{
    DateParts p;
    if (!std::isfinite(date) || date < kMinDate - 1 || date > kMaxDate + 1)
        date = 0;
    double days = std::trunc(date);
    double frac = std::fabs(date - days);
    int secs = int(std::floor(frac * 86400.0 + 0.5));
    if (secs >= 86400)
        secs = 86399;
    const QDate qd = QDate::fromJulianDay(kJulianOfZero + qint64(days));
    p.year = qd.year();
    p.month = qd.month();
    p.day = qd.day();
    p.weekday = qd.dayOfWeek() % 7 + 1;
    p.hour = secs / 3600;
    p.minute = secs / 60 % 60;
    p.second = secs % 60;
    return p;
}

// Returns false outside years 100–9999 after rolling, or if the day offset leaves the date range.
// Month 14 of 2020 is February 2021. Day 0 is the last day of the month before, and day 32 spills
// into the next month.
bool makeDate(int year, int month, int day, double &out)
{
    // Roll months into years first, then days from the first of the month.
    qint64 y = year;
    qint64 m = qint64(month) - 1;
    // The negative branch rounds toward minus infinity, which plain integer division does not:
    // month -12 (m = -13) moves back two years to December.
    y += m >= 0 ? m / 12 : -((11 - m) / 12);
    m = ((m % 12) + 12) % 12;
    if (y < 100 || y > 9999)
        return false;
    const QDate first(int(y), int(m) + 1, 1);
    const qint64 jd = first.toJulianDay() + qint64(day) - 1;
    const double d = double(jd - kJulianOfZero);
    if (d < kMinDate || d > kMaxDate)
        return false;
    out = d;
    return true;
}

// No range checks here; parseDate validates the hour, minute and second before calling.
double makeTime(int hour, int minute, int second)
{
    const double total = double(hour) * 3600.0 + double(minute) * 60.0 + double(second);
    return total / 86400.0;
}

// The date fields are laid out in the locale order with its separator, and the year is padded to
// four digits. Any order other than DMY and YMD prints month first. The time is ignored.
QString formatShortDate(double date, const ScriptLocale &loc)
{
    const DateParts p = splitDate(date);
    const QString d = loc.dayLeadingZero ? pad2(p.day) : QString::number(p.day);
    const QString m = loc.monthLeadingZero ? pad2(p.month) : QString::number(p.month);
    const QString y = QString::number(p.year).rightJustified(4, QLatin1Char('0'));
    const QChar s = loc.dateSeparator;
    switch (loc.dateOrder) {
    case ScriptLocale::DateOrder::DayMonthYear: return d + s + m + s + y;
    case ScriptLocale::DateOrder::YearMonthDay: return y + s + m + s + d;
    default: return m + s + d + s + y;
    }
}

QString formatTime(double date, const ScriptLocale &loc)
{
    const DateParts p = splitDate(date);
    // In 12-hour form hour 0 prints as 12 with AM, and hour 13 prints as 1 with PM.
    if (loc.twelveHour) {
        int h = p.hour % 12;
        if (h == 0)
            h = 12;
        return (loc.hourLeadingZero ? pad2(h) : QString::number(h)) + QLatin1Char(':') + pad2(p.minute)
               + QLatin1Char(':') + pad2(p.second) + QLatin1Char(' ') + (p.hour < 12 ? loc.am : loc.pm);
    }
    return (loc.hourLeadingZero ? pad2(p.hour) : QString::number(p.hour)) + QLatin1Char(':') + pad2(p.minute)
           + QLatin1Char(':') + pad2(p.second);
}

// A date with no fraction prints the date only. A time on day zero prints the time only. Anything
// else prints both, including negative dates with a time.
QString formatDate(double date, const ScriptLocale &loc)
{
    const double days = std::trunc(date);
    const bool hasTime = date != days;
    if (days == 0 && hasTime)
        return formatTime(date, loc);
    if (!hasTime)
        return formatShortDate(date, loc);
    return formatShortDate(date, loc) + QLatin1Char(' ') + formatTime(date, loc);
}

// Walks the long pattern in runs of one repeated letter. d/dd give the day number and ddd/dddd the
// weekday abbreviation or name. M follows the same scheme, with the genitive name at four or more.
// y or yy give two digits, and more give the full year. Other runs are copied. A name missing from
// the locale list comes out empty.
QString formatLongDate(double date, const ScriptLocale &loc)
{
    const DateParts p = splitDate(date);
    const QString &pat = loc.longDatePattern;
    QString out;
    for (int i = 0; i < pat.size();) {
        const QChar c = pat[i];
        int n = 1;
        while (i + n < pat.size() && pat[i + n] == c)
            ++n;
        if (c == QLatin1Char('\'')) {
            // Quoted text is copied verbatim and the run length is ignored. An unclosed quote
            // copies the rest of the pattern, and two adjacent quotes produce nothing.
            const int end = int(pat.indexOf(QLatin1Char('\''), i + 1));
            const int stop = end < 0 ? int(pat.size()) : end;
            out += pat.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('d')) {
            if (n >= 4)
                out += loc.dayNames.value(p.weekday - 1);
            else if (n == 3)
                out += loc.dayAbbrev.value(p.weekday - 1);
            else
                out += n == 2 ? pad2(p.day) : QString::number(p.day);
        } else if (c == QLatin1Char('M')) {
            if (n >= 4)
                out += loc.monthGenitive.value(p.month - 1);
            else if (n == 3)
                out += loc.monthAbbrev.value(p.month - 1);
            else
                out += n == 2 ? pad2(p.month) : QString::number(p.month);
        } else if (c == QLatin1Char('y')) {
            out += n <= 2 ? pad2(p.year % 100) : QString::number(p.year);
        } else {
            out += QString(n, c);
        }
        i += n;
    }
    return out;
}

// Digits below 0 mean 2, and above 99 raise InvalidCall. -1234.567 with 2 digits, ',' group and
// '.' decimal gives "-1,234.57", or "(1,234.57)" when parensNegative is -1.
QString formatNumber(double value, int digits, int leadingZero, int parensNegative, int groupDigits,
                     const ScriptLocale &loc)
{
    if (digits < 0)
        digits = 2;
    if (digits > 99)
        raise(err::InvalidCall);
    const bool lead = leadingZero != 0;       // locale default: yes
    const bool parens = parensNegative == -1; // locale default: no
    const bool group = groupDigits != 0;      // locale default: yes
    // Round half away from zero at the requested digit, as the formatting routines do.
    const double scale = std::pow(10.0, digits);
    double r = std::round(std::fabs(value) * scale) / scale;
    // Scaling a huge value can overflow to infinity; the unrounded magnitude is used then.
    if (!std::isfinite(r))
        r = std::fabs(value);
    // A value that rounds to zero loses its sign: -0.004 with 2 digits gives "0.00".
    const bool neg = value < 0 && r != 0;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", digits, r);
    QString s = QString::fromLatin1(buf);
    QString intPart = s.section(QLatin1Char('.'), 0, 0);
    const QString frac = s.section(QLatin1Char('.'), 1);
    // With leadingZero 0, 0.5 gives ".50". The zero stays when digits is 0, so the result is never
    // empty.
    if (intPart == QLatin1String("0") && !lead && digits > 0)
        intPart.clear();
    if (group && intPart.size() > 3) {
        QString g;
        const int n = int(intPart.size());
        for (int i = 0; i < n; ++i) {
            // Separators are counted from the right, before each digit whose remaining length is a
            // multiple of three: 1234567 gives 1,234,567.
            if (i > 0 && (n - i) % 3 == 0)
                g += loc.group;
            g += intPart[i];
        }
        intPart = g;
    }
    QString out = intPart;
    if (digits > 0)
        out += loc.decimal + frac;
    if (neg)
        out = parens ? QString(QLatin1Char('(') + out + QLatin1Char(')')) : QString(QLatin1Char('-') + out);
    return out;
}

// First a time of day is found anywhere in the text and cut out. The rest is split into numbers,
// at most one month name and separators, then assigned to fields. Text over 100 characters is
// rejected. A time alone returns just the fraction.
bool parseDate(const QString &text, const ScriptLocale &loc, double &out)
{
    QString s = text.trimmed();
    if (s.isEmpty() || s.size() > 100)
        return false;
    // Time of day: h:mm[:ss] with an optional AM/PM, or h AM/PM.
    static const QRegularExpression timeRe(
        QStringLiteral("(\\d{1,2})\\s*:\\s*(\\d{1,2})(?:\\s*:\\s*(\\d{1,2}))?\\s*(am|pm|a|p)?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hourRe(QStringLiteral("\\b(\\d{1,2})\\s*(am|pm|a|p)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    bool hasTime = false;
    double time = 0;
    // The colon form is tried first; otherwise the hour-only pattern would read "10:30 pm" as "30
    // pm".
    QRegularExpressionMatch m = timeRe.match(s);
    if (!m.hasMatch())
        m = hourRe.match(s);
    if (m.hasMatch()) {
        const bool colon = m.capturedView(0).contains(QLatin1Char(':'));
        int h = m.captured(1).toInt();
        const int mi = colon ? m.captured(2).toInt() : 0;
        const int se = colon ? m.captured(3).toInt() : 0;
        // AM/PM is capture 4 of the colon form but capture 2 of the hour-only form.
        const QString ap = (colon ? m.captured(4) : m.captured(2)).toLower();
        // With AM/PM the hour must be 1–12: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. A
        // lone "a" or "p" also counts.
        if (!ap.isEmpty()) {
            if (h < 1 || h > 12)
                return false;
            if (ap.startsWith(QLatin1Char('p')) && h < 12)
                h += 12;
            else if (ap.startsWith(QLatin1Char('a')) && h == 12)
                h = 0;
        }
        if (h > 23 || mi > 59 || se > 59)
            return false;
        time = makeTime(h, mi, se);
        hasTime = true;
        // A blank replaces the cut time, so the text on either side stays in separate fields.
        s = QString(s.left(m.capturedStart(0)) + QLatin1Char(' ') + s.mid(m.capturedEnd(0))).trimmed();
    }
    if (s.isEmpty()) {
        out = time;
        return hasTime;
    }
    // Date: numbers and at most one month name, separated by / - . , or blanks.
    struct Num {
        int value;
        int digits;
    };
    std::vector<Num> nums;
    int month = 0;
    // Day and month written with dots are read in the locale's order only: "15.03.2026" is no
    // date where the month comes first. With other separators an impossible month is taken as
    // the day (13/1/2003 is the 13th of January).
    bool dotted = false;
    // A digit run over four digits is rejected. A word must match a month name, its genitive or
    // its abbreviation, or be a prefix of at least three letters of the full name; the locale is
    // checked before English. A second word is rejected.
    for (int i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c.isDigit()) {
            int j = i;
            while (j < s.size() && s[j].isDigit())
                ++j;
            if (j - i > 4)
                return false;
            nums.push_back({s.mid(i, j - i).toInt(), j - i});
            i = j;
        } else if (c.isLetter()) {
            int j = i;
            while (j < s.size() && s[j].isLetter())
                ++j;
            const QString w = s.mid(i, j - i).toLower();
            i = j;
            if (month)
                return false;
            const ScriptLocale en = ScriptLocale::english();
            for (const ScriptLocale *l : {&loc, &en}) {
                for (int k = 0; k < 12 && !month; ++k) {
                    if (w == l->monthNames.value(k).toLower() || w == l->monthGenitive.value(k).toLower()
                        || (w.size() >= 3 && l->monthNames.value(k).toLower().startsWith(w))
                        || w == l->monthAbbrev.value(k).toLower())
                        month = k + 1;
                }
            }
            if (!month)
                return false;
        } else if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(',')
                   || isBlank(c) || c == loc.dateSeparator) {
            // dotted holds for the whole text once any '.' separator appears.
            dotted = dotted || c == QLatin1Char('.');
            ++i;
        } else {
            return false;
        }
    }
    const int curYear = core::today().year();
    int y = 0, mo = 0, d = 0;
    auto valid = [](int yy, int mm, int dd) {
        return mm >= 1 && mm <= 12 && dd >= 1 && dd <= QDate(yy < 100 ? 2000 : yy, mm, 1).daysInMonth();
    };
    // With a month name and two numbers, the one over 31 or longer than two digits is the year, so
    // "2026 March 5" and "March 5 2026" both give day 5. With one number, a year gives the 1st of
    // the month, and anything else is a day in the current year.
    if (month) {
        mo = month;
        if (nums.size() == 2) {
            const bool firstIsYear = nums[0].digits > 2 || nums[0].value > 31;
            const Num &dayN = firstIsYear ? nums[1] : nums[0];
            const Num &yearN = firstIsYear ? nums[0] : nums[1];
            d = dayN.value;
            y = twoDigitYear(yearN.value, yearN.digits);
        } else if (nums.size() == 1) {
            if (nums[0].value > 31 || nums[0].digits > 2) {
                y = twoDigitYear(nums[0].value, nums[0].digits);
                d = 1;
            } else {
                d = nums[0].value;
                y = curYear;
            }
        } else {
            return false;
        }
    } else if (nums.size() == 3) {
        // A leading year gives year, month, day whatever the locale. Otherwise the last number is
        // the year and the locale orders day and month. In a month-first locale "25-12-03" reads
        // month 25, which is invalid, so it swaps to 25 December 2003.
        if (nums[0].digits > 2 || nums[0].value > 31) {
            y = nums[0].value;
            mo = nums[1].value;
            d = nums[2].value;
        } else {
            y = twoDigitYear(nums[2].value, nums[2].digits);
            const bool dmy = loc.dateOrder == ScriptLocale::DateOrder::DayMonthYear;
            mo = dmy ? nums[1].value : nums[0].value;
            d = dmy ? nums[0].value : nums[1].value;
            if (!dotted && !valid(y, mo, d))
                std::swap(mo, d);
        }
    } else if (nums.size() == 2) {
        const bool dmy = loc.dateOrder == ScriptLocale::DateOrder::DayMonthYear;
        // If the second number is a year, the two numbers are month and year with day 1: "3/2026"
        // is 1 March 2026. Otherwise they are day and month in the current year, swapped the same
        // way.
        if (nums[1].value > 31 || nums[1].digits > 2) {
            mo = nums[0].value;
            d = 1;
            y = twoDigitYear(nums[1].value, nums[1].digits);
        } else {
            y = curYear;
            mo = dmy ? nums[1].value : nums[0].value;
            d = dmy ? nums[0].value : nums[1].value;
            if (!dotted && !valid(y, mo, d))
                std::swap(mo, d);
        }
    } else {
        return false;
    }
    // This catches days still impossible after any swap: "2/30/2026" fails both ways round.
    if (y < 100 || y > 9999 || !valid(y, mo, d))
        return false;
    double date = 0;
    if (!makeDate(y, mo, d, date))
        return false;
    // For dates before day zero the time is subtracted, so the fraction still reads as hours,
    // matching splitDate's absolute fraction.
    out = date >= 0 ? date + time : date - time;
    return true;
}

// Always reads with the English locale, whatever the running locale is.
bool parseDateLiteral(const QString &text, double &out) { return parseDate(text, ScriptLocale::english(), out); }

// Only the low 8 bits of byte are used, and ASCII passes through. Code page 1251 goes through
// core's decoder, giving U+FFFD if it returns nothing. Any other code page is read as
// Windows-1252.
QChar charFromCodePage(int byte, int codePage)
{
    byte &= 0xFF;
    if (byte < 0x80)
        return QChar(byte);
    if (codePage == 1251) {
        const QString c = core::fromCp1251(QByteArray(1, char(byte)));
        return c.isEmpty() ? QChar(0xFFFD) : c.at(0);
    }
    if (byte < 0xA0)
        return QChar(kCp1252High[byte - 0x80]);
    return QChar(byte);
}

// Characters the code page cannot hold become '?'. For 1251, a single encoded byte other than '?'
// is accepted. For other code pages, U+00A0–U+00FF map to themselves and the rest is searched in
// the table. The U+FFFD test stops U+FFFD from matching one of the table's U+FFFD entries.
int byteFromCodePage(QChar c, int codePage)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return u;
    if (codePage == 1251) {
        const QByteArray b = core::toCp1251(QString(c));
        if (b.size() == 1 && (b[0] != '?'))
            return quint8(b[0]);
        return '?';
    }
    if (u >= 0xA0 && u <= 0xFF)
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u && u != 0xFFFD)
            return 0x80 + i;
    }
    return '?';
}

} // namespace script::conv
