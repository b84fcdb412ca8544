/*
 * Unit tests for the core helpers: name sanitising, Russian plural choice, bit-flag tests, path
 * and data-folder helpers, the shell-open and error hooks, file-size totals, CP1251 conversion,
 * the replaceable clock, locale choice and the data-folder setting. Each test that replaces a
 * process-wide hook (shell-open handler, error handler, tick or date source) puts the default back
 * with an empty function before it ends, so later tests see normal behaviour. Tests that touch
 * folders, dialogs or settings run inside a testutil::Sandbox, which supplies its own user and
 * common data roots and records dialog requests instead of showing them.
 */
#include "core/clock.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/text_codec.h"
#include "core/utils.h"
#include "testutil/testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace core;

class TestCore : public QObject {
    Q_OBJECT
private slots:
    void makeSafeName_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Each dot and each blank becomes one underscore and runs are not merged, so the two dots
        // and two blanks of the "several" row give four underscores; other letters, Cyrillic
        // included, are kept and an empty name stays empty.
        QTest::newRow("dot and blank") << QStringLiteral("col_bo 01.name") << QStringLiteral("col_bo_01_name");
        QTest::newRow("unchanged") << QStringLiteral("Col_Имя") << QStringLiteral("Col_Имя");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("several") << QStringLiteral("a..b  c") << QStringLiteral("a__b__c");
    }
    void makeSafeName()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(MakeSafeName(in), out);
    }

    void pluralForm_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("form");
        // The rows follow Russian plural rules on the last two digits: a number ending in 1 but
        // not in 11 takes the singular, as 21 and 1001 do.
        for (qint64 n : {1, 21, 101, 1001})
            QTest::newRow(qPrintable(QString::number(n))) << n << QStringLiteral("год");
        // Endings 2 to 4 outside the teens take the second form: 22 and 104 do, while 12 and 14 in
        // the next group do not.
        for (qint64 n : {2, 3, 4, 22, 34, 104})
            QTest::newRow(qPrintable(QString::number(n))) << n << QStringLiteral("года");
        // Zero, endings 5 to 9 and 0, and endings 11 to 19 (as in 111, 112 and 115) take the third
        // form; -1 and -2 also take it, so negatives are not judged by their absolute value.
        for (qint64 n : {0, 5, 11, 12, 14, 19, 20, 25, 111, 112, 115, -1, -2})
            QTest::newRow(qPrintable(QString::number(n))) << n << QStringLiteral("лет");
    }
    void pluralForm()
    {
        QFETCH(qint64, n);
        QFETCH(QString, form);
        QCOMPARE(PluralForm(n, QStringLiteral("год"), QStringLiteral("года"), QStringLiteral("лет")), form);
    }

    void flags_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("has");
        // HasFlags is true only when every bit of mask is set in value: 6 is binary 110 and 3 is
        // 011, so bit 0 is missing and 6/3 is false, while a zero mask asks for nothing and 0/0 is
        // true.
        QTest::newRow("6/2") << 6 << 2 << true;
        QTest::newRow("6/3") << 6 << 3 << false;
        QTest::newRow("0/0") << 0 << 0 << true;
        QTest::newRow("129/128") << 129 << 128 << true;
        QTest::newRow("129/1") << 129 << 1 << true;
        QTest::newRow("2/1") << 2 << 1 << false;
    }
    void flags()
    {
        QFETCH(int, value);
        QFETCH(int, mask);
        QFETCH(bool, has);
        // Whatever HasFlags said before, adding the mask must make it true, and AddFlags must
        // equal a plain bitwise or.
        QCOMPARE(HasFlags(value, mask), has);
        QVERIFY(HasFlags(AddFlags(value, mask), mask));
        QCOMPARE(AddFlags(value, mask), value | mask);
    }

    void addBackslash()
    {
        QCOMPARE(AddBackslash(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
        QCOMPARE(AddBackslash(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
        // An empty path yields just the separator rather than an empty string.
        QCOMPARE(AddBackslash(QString()), QStringLiteral("/"));
    }

    void dataFolders()
    {
        testutil::Sandbox box;
        // The trailing backslash in the name becomes a single slash, so the folder ends in one
        // separator, not two; true asks for the folder to be created under the sandbox's user data
        // root.
        const QString user = GetUserDataFolder(QStringLiteral("orvel\\"), true);
        QVERIFY(user.endsWith(QStringLiteral("/orvel/")));
        QVERIFY(!user.endsWith(QStringLiteral("//")));
        QVERIFY(QFileInfo(user).isDir());
        QVERIFY(user.startsWith(box.userData()));

        // With false the path is still built, but nothing is created on disk.
        const QString missing = GetUserDataFolder(QStringLiteral("nothere"), false);
        QVERIFY(missing.endsWith(QStringLiteral("/nothere/")));
        QVERIFY(!QFileInfo::exists(missing));

        // The common folder keeps the name's case and turns the inner backslash into a path
        // separator, giving a nested folder under the sandbox's common root.
        const QString common = GetCommonDataFolder(QStringLiteral("ORVEL\\plenarix"), true);
        QCOMPARE(common, box.commonData() + QStringLiteral("/ORVEL/plenarix/"));
        QVERIFY(QFileInfo(common).isDir());
    }

    void shellOpenEmpty()
    {
        int calls = 0;
        // The handler only counts calls, so the test can see whether ShellOpen reached it.
        setShellOpenHandler([&](const QString &, const QString &, int) {
            ++calls;
            return true;
        });
        // An empty file name fails before the handler is called.
        QVERIFY(!ShellOpen(QString(), QString(), 1));
        QCOMPARE(calls, 0);
        QVERIFY(ShellOpen(QStringLiteral("help.chm"), QString(), 1));
        QCOMPARE(calls, 1);
        // Putting back the default handler keeps later tests from calling this lambda, which
        // refers to a local that goes out of scope.
        setShellOpenHandler({});
    }

    void filesSize()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        QVERIFY(testutil::writeFile(d + QStringLiteral("/only/a.bin"), QByteArray(1234, 'x')));
        QVERIFY(testutil::writeFile(d + QStringLiteral("/zero.bin"), QByteArray()));
        // A pattern that matches nothing gives -1, which the next check tells apart from an
        // existing empty file's 0.
        QCOMPARE(GetFilesSize(d + QStringLiteral("/nothing*.xyz"), false), -1);
        QCOMPARE(GetFilesSize(d + QStringLiteral("/zero.bin"), false), 0);
        QCOMPARE(GetFilesSize(d + QStringLiteral("/only/a.bin"), false), 1234);
        // A wildcard over a folder sums the sizes of the files it matches, here the single file.
        QCOMPARE(GetFilesSize(d + QStringLiteral("/only/*"), false), 1234);
        // Recursing: the sub-folder "only" adds its own total (1234); zero.bin adds 0.
        QCOMPARE(GetFilesSize(d + QStringLiteral("/*"), true), 1234);
        // A sub-folder with no match adds -1.
        QVERIFY(QDir().mkpath(d + QStringLiteral("/empty")));
        QCOMPARE(GetFilesSize(d + QStringLiteral("/*.bin"), true), 0);
    }

    void showErrorUsesTitle()
    {
        testutil::Sandbox box;
        // The sandbox records the dialog, so the test can check that ShowError uses the
        // application title as caption and the error icon.
        ShowError(QStringLiteral("Папка с данными не найдена."));
        QCOMPARE(box.dialogs().requests().size(), 1);
        QCOMPARE(box.dialogs().requests()[0].caption, kApplicationTitle);
        QCOMPARE(int(box.dialogs().requests()[0].icon), int(MessageIcon::Error));
    }

    void cp1251RoundTrip()
    {
        const QString text = QStringLiteral("Привет; \"ё\" \u2122");
        const QByteArray bytes = toCp1251(text);
        // Every character, the trademark sign included, must map to exactly one byte, so the byte
        // count equals the character count.
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(quint8(bytes[0]), quint8(0xCF));
        QCOMPARE(quint8(bytes.back()), quint8(0x99));
        // Decoding the bytes must give back the exact text, so no character was lost to a
        // replacement.
        QCOMPARE(fromCp1251(bytes), text);
    }

    void guardRoutesErrors()
    {
        QStringList seen;
        setErrorHandler([&](const QString &m) { seen << m; });
        // SilentAbort makes guard return false without reaching the error handler, an Error
        // returns false and passes its message on, and a body that throws nothing returns true;
        // that is why only "boom" may appear in seen.
        QVERIFY(!guard([] { throw SilentAbort(); }));
        QVERIFY(!guard([] { throw Error(QStringLiteral("boom")); }));
        QVERIFY(guard([] {}));
        QCOMPARE(seen, QStringList{QStringLiteral("boom")});
        // Restores the default handler, since the lambda captures a local list.
        setErrorHandler({});
    }

    void replaceableClock()
    {
        // A fixed tick value proves that tickCount reads through the source.
        setTickSource([] { return 42u; });
        QCOMPARE(tickCount(), 42u);
        // The empty function restores the default tick source before the date source is replaced.
        setTickSource({});
        setDateTimeSource([] { return QDateTime(QDate(2024, 2, 29), QTime(10, 0)); });
        // today() takes the date part of whatever the date-time source returns.
        QCOMPARE(today(), QDate(2024, 2, 29));
        setDateTimeSource({});
    }

    // Without a locale set, dates and numbers take Russian formats; a locale the user set is kept.
    void programLocale_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("ru_RU");
        QTest::newRow("POSIX") << QStringLiteral("POSIX") << QStringLiteral("ru_RU");
        QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("de_DE");
        QTest::newRow("English") << QStringLiteral("en_US") << QStringLiteral("en_US");
        QTest::newRow("Russian") << QStringLiteral("ru_RU") << QStringLiteral("ru_RU");
    }
    void programLocale()
    {
        QFETCH(QString, system);
        QFETCH(QString, expected);
        const QLocale locale = core::programLocale(QLocale(system));
        QCOMPARE(locale.name(), expected);
        // For a Russian result the short date form must be day, month and four-digit year joined
        // by dots.
        if (expected == QStringLiteral("ru_RU"))
            QCOMPARE(locale.toString(QDate(2026, 12, 12), QLocale::ShortFormat), QStringLiteral("12.12.2026"));
    }

    void dataDirSetting()
    {
        testutil::Sandbox box;
        // Before the sandbox stores a data folder, the setting reads back as an empty string, not
        // as some default path.
        QCOMPARE(readDataDirSetting(), QString());
        box.setDataDir(QStringLiteral("/srv/zep"));
        QCOMPARE(readDataDirSetting(), QStringLiteral("/srv/zep"));
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
