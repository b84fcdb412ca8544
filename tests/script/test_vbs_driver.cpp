// Runs every script under vbs/<area>/ as vbsrun runs it and checks it against the expectations
// written in its comments:
//   ' expect: TEXT            the next line printed (WScript.Echo, display) is TEXT
//   ' expect error: N TEXT    the script stops with error N whose description starts with TEXT
//   ' expect error line: L    ... on line L
//   ' locale: ru-RU           runs under that locale (default en-US)
//   ' timeout: MS             time-out for the run
// Files whose names end in .cp1251.vbs are stored in Windows-1251. A script whose folder holds
// fixture.sql runs with "connection" bound to a fresh database made from it (one copy per
// script, so that the changes of one do not reach the next).

#include "data/db/connection.h"
#include "runner.h"
#include "script_file.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

class VbsDriver : public QObject {
    Q_OBJECT
private slots:
    void run_data();
    void run();
};

void VbsDriver::run_data()
{
    QTest::addColumn<QString>("path");
    QDirIterator it(QStringLiteral(VBS_DIR), {QStringLiteral("*.vbs")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    QVERIFY(!files.isEmpty());
    for (const QString &f : files) {
        const QString name = f.mid(int(QStringLiteral(VBS_DIR).size()) + 1);
        QTest::newRow(name.toUtf8().constData()) << f;
    }
}

void VbsDriver::run()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString source = vbsrun::decodeScript(f.readAll());

    QStringList expected;
    int errorNumber = 0;
    QString errorText;
    int errorLine = 0;
    vbsrun::RunOptions options;
    options.localeName = QStringLiteral("en-US");
    static const QRegularExpression expectRe(QStringLiteral("'\\s*expect:\\s?(.*)$"));
    static const QRegularExpression errorRe(QStringLiteral("'\\s*expect error:\\s*(-?\\d+)\\s*(.*)$"));
    static const QRegularExpression lineRe(QStringLiteral("'\\s*expect error line:\\s*(\\d+)"));
    static const QRegularExpression localeRe(QStringLiteral("'\\s*locale:\\s*(\\S+)"));
    static const QRegularExpression timeoutRe(QStringLiteral("'\\s*timeout:\\s*(\\d+)"));
    const QStringList lines = source.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")));
    for (const QString &line : lines) {
        QRegularExpressionMatch m;
        if ((m = errorRe.match(line)).hasMatch()) {
            errorNumber = m.captured(1).toInt();
            errorText = m.captured(2).trimmed();
        } else if ((m = lineRe.match(line)).hasMatch()) {
            errorLine = m.captured(1).toInt();
        } else if ((m = expectRe.match(line)).hasMatch()) {
            expected << m.captured(1);
        } else if ((m = localeRe.match(line)).hasMatch()) {
            options.localeName = m.captured(1);
        } else if ((m = timeoutRe.match(line)).hasMatch()) {
            options.timeoutMs = m.captured(1).toInt();
        }
    }

    QTemporaryDir dbDir;
    const QString fixture = QFileInfo(path).dir().filePath(QStringLiteral("fixture.sql"));
    if (QFileInfo::exists(fixture)) {
        QFile sql(fixture);
        QVERIFY(sql.open(QIODevice::ReadOnly));
        options.dbPath = dbDir.filePath(QStringLiteral("fixture.db"));
        QFile empty(options.dbPath);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        data::db::Connection db;
        db.open(options.dbPath);
        db.execute(QString::fromUtf8(sql.readAll()));
    }

    QStringList output;
    const vbsrun::RunResult r = vbsrun::runScript(source, options, [&](const QString &l) { output << l; });
    QCOMPARE(output.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
    if (errorNumber == 0) {
        QVERIFY2(r.errorNumber == 0, qPrintable(r.errorText));
        return;
    }
    QVERIFY2(r.errorNumber == errorNumber, qPrintable(QStringLiteral("got: ") + r.errorText));
    const QString description = r.errorText.section(QLatin1Char('\n'), -2, -2).section(QStringLiteral(": "), 1);
    QVERIFY2(description.startsWith(errorText), qPrintable(QStringLiteral("got: ") + r.errorText));
    // The labels follow the locale: Russian under ru-RU, English otherwise.
    const QString lineLabel =
        options.localeName.startsWith(QLatin1String("ru")) ? QString::fromUtf8("№ строки") : QStringLiteral("Line");
    if (errorLine > 0)
        QVERIFY2(r.errorText.contains(QStringLiteral("%1: %2\n").arg(lineLabel).arg(errorLine)),
                 qPrintable(r.errorText));
    QCOMPARE(r.exitCode, 1);
}

QTEST_GUILESS_MAIN(VbsDriver)
#include "test_vbs_driver.moc"
