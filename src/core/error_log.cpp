#include "core/error_log.h"

#include "core/text_codec.h"

#include <QFileInfo>

namespace core {

namespace {
// Qt's long time formats carry a time-zone name ("t"); the regional long time of the original
// platform is hours, minutes and seconds only, so the zone is dropped (quoted literals kept).
QString longTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    return result.trimmed();
}
} // namespace

QString ErrorLog::pathFor(const QString &programFile)
{
    const QFileInfo info(programFile);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".errorlog");
}

QString ErrorLog::dateTimeText(const QDateTime &when, const QLocale &locale)
{
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime time = when.time();
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += QLatin1Char(' ') + locale.toString(time, longTimeFormat(locale));
    return text;
}

QByteArray ErrorLog::record(const QDateTime &when, const QString &message, const QLocale &locale)
{
    QString quoted = message;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QString line =
        QLatin1Char('"') + dateTimeText(when, locale) + QStringLiteral("\";\"") + quoted + QStringLiteral("\"\r\n");
    return toCp1251(line);
}

ErrorLog::ErrorLog(const QString &path) : m_file(path) { }

bool ErrorLog::open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Append); }

void ErrorLog::write(const QByteArray &record)
{
    if (!m_file.isOpen())
        return;
    m_file.write(record);
    m_file.close();
}

} // namespace core
