#pragma once
// VBScript's conversions between values, numbers, texts and dates. Every text conversion follows
// the given regional settings. Objects must have been reduced to their default value before they
// get here; an object or array is a type mismatch.
//
// Dates are automation dates: days since 1899-12-30, the time of day as the fraction (for dates
// before 1899-12-30 the fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00).

#include "script/script_locale.h"
#include "script/value.h"

#include <cstdint>

namespace script {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int weekday = 7; // 1 = Sunday
};

namespace conv {

// Text to number, as VBScript reads numbers out of strings: blanks around, sign, group separators,
// the locale's decimal separator, exponent, &H and &O. false when the text is no number.
bool parseNumber(const QString &text, const ScriptLocale &loc, double &out);

double toDouble(const Value &v, const ScriptLocale &loc);
// Banker's rounding to 32/16/8 bits; Overflow (6) outside the range.
std::int32_t toLong(const Value &v, const ScriptLocale &loc);
std::int16_t toInteger(const Value &v, const ScriptLocale &loc);
std::uint8_t toByte(const Value &v, const ScriptLocale &loc);
std::int64_t toCurrency(const Value &v, const ScriptLocale &loc);
float toSingle(const Value &v, const ScriptLocale &loc);
bool toBool(const Value &v, const ScriptLocale &loc);
double toDate(const Value &v, const ScriptLocale &loc);
QString toString(const Value &v, const ScriptLocale &loc);

// Number kinds (Empty as Integer 0, texts as Double, Boolean kept): the operand form of arithmetic.
Value toNumeric(const Value &v, const ScriptLocale &loc);

// Whether IsNumeric would say yes.
bool isNumeric(const Value &v, const ScriptLocale &loc);

QString formatDouble(double d, const ScriptLocale &loc, int significant = 15);
QString formatCurrency(std::int64_t scaled, const ScriptLocale &loc);
QString formatDate(double date, const ScriptLocale &loc);
QString formatShortDate(double date, const ScriptLocale &loc);
QString formatLongDate(double date, const ScriptLocale &loc);
QString formatTime(double date, const ScriptLocale &loc);
// FormatNumber and relatives. digits < 0 = 2; the tristates are -1 true, 0 false, -2 locale default.
QString formatNumber(double value, int digits, int leadingZero, int parensNegative, int groupDigits,
                     const ScriptLocale &loc);

// Calendar arithmetic. Out-of-range months and days roll over as DateSerial does; false when the
// year is outside 100..9999 after rolling.
bool makeDate(int year, int month, int day, double &out);
double makeTime(int hour, int minute, int second);
DateParts splitDate(double date);
// Text to date (CDate, DateValue, IsDate); false when the text is no date.
bool parseDate(const QString &text, const ScriptLocale &loc, double &out);
// The #...# literal of the source text (always month/day/year).
bool parseDateLiteral(const QString &text, double &out);

// Windows code page of the locale: character for a byte and back ('?' = 63 when not in the page).
QChar charFromCodePage(int byte, int codePage);
int byteFromCodePage(QChar c, int codePage);

} // namespace conv
} // namespace script
