#include "script/script_locale.h"

#include <QLocale>

namespace script {

namespace {
QStringList words(const char *utf8)
{
    return QString::fromUtf8(utf8).split(QLatin1Char(' '));
}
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
    l.monthGenitive = l.monthNames;
    l.monthAbbrev = words("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec");
    l.dayNames = words("Sunday Monday Tuesday Wednesday Thursday Friday Saturday");
    l.dayAbbrev = words("Sun Mon Tue Wed Thu Fri Sat");
    l.longDatePattern = QStringLiteral("dddd, MMMM d, yyyy");
    return l;
}

ScriptLocale ScriptLocale::fromName(const QString &name)
{
    const QString n = name.toLower();
    if (n.startsWith(QLatin1String("ru")))
        return russian();
    ScriptLocale l = english();
    if (n.isEmpty() || n == QLatin1String("en-us") || n == QLatin1String("en_us") || n == QLatin1String("c"))
        return l;
    QLocale q(QString(name).replace(QLatin1Char('-'), QLatin1Char('_')));
    l.name = name;
    if (!q.decimalPoint().isEmpty())
        l.decimal = q.decimalPoint().at(0);
    if (!q.groupSeparator().isEmpty())
        l.group = q.groupSeparator().at(0);
    return l;
}

ScriptLocale ScriptLocale::system()
{
    return fromName(QLocale::system().name());
}

} // namespace script
