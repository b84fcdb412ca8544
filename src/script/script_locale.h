#pragma once
// The regional settings that VBScript's conversions and formatting follow: number separators,
// date order and formats, month and day names, currency, and the single-byte code page of
// Asc/Chr. ru-RU and en-US are written out here; en-GB, de-DE, fr-FR, uk-UA and ja-JP come from the
// platform's locale data; any other locale borrows its number separators from the system and
// everything else from en-US.

#include <QString>
#include <QStringList>

namespace script {

class ScriptLocale {
public:
    enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

    static ScriptLocale russian();
    static ScriptLocale english();
    // "ru-RU", "ru_RU", "ru" -> russian; "en-US" ... -> english; anything else: fromSystem rules.
    static ScriptLocale fromName(const QString &name);
    // The user's locale.
    static ScriptLocale system();
    // SetLocale by number: en-US, en-GB, de-DE, fr-FR, ru-RU, uk-UA and ja-JP (their number
    // formats, dates, names and currency from the platform's locale data); false for others.
    static bool fromLcid(int lcid, ScriptLocale &out);

    QString name;
    QChar decimal = QLatin1Char('.');
    QChar group = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('/');
    DateOrder dateOrder = DateOrder::MonthDayYear;
    bool dayLeadingZero = false; // 02.01.2003 vs 1/2/2003
    bool monthLeadingZero = false;
    bool twelveHour = true;
    bool hourLeadingZero = false;
    QString am = QStringLiteral("AM");
    QString pm = QStringLiteral("PM");
    QStringList monthNames;    // nominative, 12
    QStringList monthGenitive; // used in long dates
    QStringList monthAbbrev;
    QStringList dayNames; // Sunday first, 7
    QStringList dayAbbrev;
    QString longDatePattern; // d, dd, dddd, MMMM (genitive in ru), yyyy, literal text in '...'
    QString currencySymbol = QStringLiteral("$");
    bool currencyBefore = true; // $1.00 vs 1,00 ₽
    bool currencySpace = false;
    bool negativeCurrencyParens = true;
    int codePage = 1252;
    int lcid = 1033;
};

} // namespace script
