#pragma once
// The error log beside the program file: one record per unhandled error, appended, never truncated.
// A record is two quoted, semicolon-separated fields ("date and time";"message") ended by CR LF,
// written in Windows-1251. A message keeps its own line breaks, so a record may span lines.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QString>

namespace core {

class ErrorLog {
public:
    // The log of the program file at programFile: its extension replaced by ".errorlog"
    // ("zep" -> "zep.errorlog", "zep.exe" -> "zep.errorlog"), in the same folder.
    static QString pathFor(const QString &programFile);

    // Date and time as the user's regional settings write them: the short date, a space and the
    // long time (without a time-zone name); the time is left out when it is 0:00:00 exactly.
    static QString dateTimeText(const QDateTime &when, const QLocale &locale = QLocale());

    // One complete record in Windows-1251, double quotes inside the message doubled.
    static QByteArray record(const QDateTime &when, const QString &message, const QLocale &locale = QLocale());

    explicit ErrorLog(const QString &path);

    // Opens the log for appending, creating it when missing. False when it cannot be opened
    // (folder not writable, file read-only or locked, a folder in the way); nothing is raised.
    bool open();
    // Writes the record and closes the log. Failed writes are not examined: the record is lost.
    void write(const QByteArray &record);

private:
    QFile m_file;
};

} // namespace core
