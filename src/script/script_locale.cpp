/*
 * Builds ScriptLocale values: ru-RU and en-US are filled in by hand, and the other locales in
 * kKnown are read from QLocale over an en-US base. Any other name keeps en-US except for its
 * number separators. fromLcid maps a number to its name and goes through fromName, so both entry
 * points give the same result for a listed locale.
 */
#include "script/script_locale.h"

#include <QLocale>

namespace script {

namespace {
// Splits a space-separated UTF-8 list, so no single name may contain a space.
QStringList words(const char *utf8) { return QString::fromUtf8(utf8).split(QLatin1Char(' ')); }
} // namespace

ScriptLocale ScriptLocale::russian()
{
    ScriptLocale l;
    l.name = QStringLiteral("ru-RU");
    l.decimal = QLatin1Char(',');
    l.group = QChar(0x00A0);
    l.dateSeparator = QLatin1Char('.');
    l.dateOrder = DateOrder::DayMonthYear;
    l.dayLeadingZero = true;
    l.monthLeadingZero = true;
    l.twelveHour = false;
    l.hourLeadingZero = false;
    l.am = QString();
    l.pm = QString();
    l.monthNames = words("Январь Февраль Март Апрель Май Июнь Июль Август Сентябрь Октябрь Ноябрь Декабрь");
    l.monthGenitive = words("января февраля марта апреля мая июня июля августа сентября октября ноября декабря");
    l.monthAbbrev = words("янв фев мар апр май июн июл авг сен окт ноя дек");
    l.dayNames = words("воскресенье понедельник вторник среда четверг пятница суббота");
    l.dayAbbrev = words("Вс Пн Вт Ср Чт Пт Сб");
    l.longDatePattern = QString::fromUtf8("d MMMM yyyy 'г.'");
    l.currencySymbol = QString::fromUtf8("₽");
    l.currencyBefore = false;
    l.currencySpace = true;
    l.negativeCurrencyParens = false;
    l.codePage = 1251;
    l.lcid = 1049;
    return l;
}

ScriptLocale ScriptLocale::english()
{
    ScriptLocale l;
    l.name = QStringLiteral("en-US");
    l.monthNames = words("January February March April May June July August September October November December");
    // English months have no separate genitive form, so long dates reuse the nominative names.
    l.monthGenitive = l.monthNames;
    l.monthAbbrev = words("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec");
    l.dayNames = words("Sunday Monday Tuesday Wednesday Thursday Friday Saturday");
    l.dayAbbrev = words("Sun Mon Tue Wed Thu Fri Sat");
    l.longDatePattern = QStringLiteral("dddd, MMMM d, yyyy");
    return l;
}

namespace {

struct KnownLocale {
    int lcid;
    const char *name;
    int codePage;
};

// The locales a script may switch to with SetLocale (by number or by name).
const KnownLocale kKnown[] = {
    {1033, "en-US", 1252}, {2057, "en-GB", 1252}, {1031, "de-DE", 1252}, {1036, "fr-FR", 1252},
    {1049, "ru-RU", 1251}, {1058, "uk-UA", 1251}, {1041, "ja-JP", 932},
};

// Regional settings read from the platform's locale data.
ScriptLocale fromQLocale(const QLocale &q, const QString &name, int lcid, int codePage)
{
    // Starts from en-US so that any field not set below keeps its en-US value.
    ScriptLocale l = ScriptLocale::english();
    l.name = name;
    l.lcid = lcid;
    l.codePage = codePage;
    if (!q.decimalPoint().isEmpty())
        l.decimal = q.decimalPoint().at(0);
    if (!q.groupSeparator().isEmpty())
        l.group = q.groupSeparator().at(0);
    const QString shortDate = q.dateFormat(QLocale::ShortFormat);
    const qsizetype d = shortDate.indexOf(QLatin1Char('d')), m = shortDate.indexOf(QLatin1Char('M')),
                    y = shortDate.indexOf(QLatin1Char('y'));
    // The order follows where the first y, M and d letters sit in the short date: "dd.MM.yyyy"
    // gives d=0, M=3, y=6, hence DayMonthYear; "M/d/yyyy" gives MonthDayYear; "yyyy-MM-dd" gives
    // YearMonthDay.
    if (y >= 0 && y < m && y < d)
        l.dateOrder = ScriptLocale::DateOrder::YearMonthDay;
    else if (d >= 0 && d < m)
        l.dateOrder = ScriptLocale::DateOrder::DayMonthYear;
    else
        l.dateOrder = ScriptLocale::DateOrder::MonthDayYear;
    // The separator is the first non-letter character, '.' in "dd.MM.yyyy"; a format without one
    // keeps "/".
    for (QChar c : shortDate) {
        if (!c.isLetter()) {
            l.dateSeparator = c;
            break;
        }
    }
    l.dayLeadingZero = shortDate.contains(QLatin1String("dd"));
    l.monthLeadingZero = shortDate.contains(QLatin1String("MM"));
    const QString time = q.timeFormat(QLocale::ShortFormat);
    // A 12-hour clock is recognised by any A or a in the short time format, the letter of its
    // AM/PM marker.
    l.twelveHour = time.contains(QLatin1Char('A'), Qt::CaseInsensitive);
    l.hourLeadingZero = time.contains(QLatin1String("hh")) || time.contains(QLatin1String("HH"));
    l.am = l.twelveHour ? q.amText() : QString();
    l.pm = l.twelveHour ? q.pmText() : QString();
    l.monthNames.clear();
    l.monthGenitive.clear();
    l.monthAbbrev.clear();
    for (int i = 1; i <= 12; ++i) {
        l.monthNames << q.standaloneMonthName(i, QLocale::LongFormat);
        l.monthGenitive << q.monthName(i, QLocale::LongFormat);
        l.monthAbbrev << q.monthName(i, QLocale::ShortFormat);
    }
    l.dayNames.clear();
    l.dayAbbrev.clear();
    // QLocale numbers days from Monday = 1 to Sunday = 7; starting at 7 puts Sunday first, as
    // dayNames expects.
    for (int i : {7, 1, 2, 3, 4, 5, 6}) {
        l.dayNames << q.dayName(i, QLocale::LongFormat);
        l.dayAbbrev << q.dayName(i, QLocale::ShortFormat);
    }
    l.longDatePattern = q.dateFormat(QLocale::LongFormat);
    l.currencySymbol = q.currencySymbol();
    // The position and spacing of the symbol are read off a formatted 1.0: "$1.00" gives symbol
    // before and no space; a no-break or narrow no-break space also counts as spacing.
    const QString money = q.toCurrencyString(1.0);
    l.currencyBefore = money.startsWith(l.currencySymbol);
    l.currencySpace =
        money.contains(QLatin1Char(' ')) || money.contains(QChar(0x00A0)) || money.contains(QChar(0x202F));
    l.negativeCurrencyParens = false;
    return l;
}

} // namespace

bool ScriptLocale::fromLcid(int lcid, ScriptLocale &out)
{
    for (const KnownLocale &k : kKnown) {
        if (k.lcid == lcid) {
            out = fromName(QString::fromLatin1(k.name));
            return true;
        }
    }
    return false;
}

ScriptLocale ScriptLocale::fromName(const QString &name)
{
    const QString n = name.toLower();
    // Any name starting with ru, plain "ru" included, goes to the hand-written Russian settings
    // before anything else is checked.
    if (n.startsWith(QLatin1String("ru")))
        return russian();
    ScriptLocale l = english();
    if (n.isEmpty() || n == QLatin1String("en-us") || n == QLatin1String("en_us") || n == QLatin1String("c"))
        return l;
    // Both sides use underscores and ignore case, so "de-DE", "de_de" and "DE-de" all match the
    // same entry.
    const QString qtName = QString(name).replace(QLatin1Char('-'), QLatin1Char('_'));
    for (const KnownLocale &k : kKnown) {
        if (QString::fromLatin1(k.name).replace(QLatin1Char('-'), QLatin1Char('_')).compare(qtName, Qt::CaseInsensitive)
            == 0)
            return fromQLocale(QLocale(qtName), QString::fromLatin1(k.name), k.lcid, k.codePage);
    }
    // Any other locale: its number separators, everything else as en-US.
    QLocale q(qtName);
    // The caller's spelling of the name is kept as given.
    l.name = name;
    if (!q.decimalPoint().isEmpty())
        l.decimal = q.decimalPoint().at(0);
    if (!q.groupSeparator().isEmpty())
        l.group = q.groupSeparator().at(0);
    return l;
}

// QLocale::system().name() uses an underscore, e.g. "de_DE", which fromName accepts.
ScriptLocale ScriptLocale::system() { return fromName(QLocale::system().name()); }

} // namespace script
