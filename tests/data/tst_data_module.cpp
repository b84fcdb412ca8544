/*
 * Drives TDM through the ways it finds, creates and opens its database file, and checks each
 * outcome three ways. It looks at the files left on disk, the dialog requests testutil::Sandbox
 * recorded (with yes/no answers queued beforehand), and the strings RecordingHost collected in
 * calls. Each test builds the Sandbox first, then the host, then a TDM bound to it, and only then
 * calls OpenDatabase, so answers and folders are in place before the module looks at them. An
 * empty path lets OpenDatabase choose the file under the data folder; a given path is used as is.
 * Results are read from Conn.isOpen(), core::quitRequested() and databaseFile().
 */
#include "core/errors.h"
#include "core/platform.h"
#include "data/data_module.h"
#include "data/db/connection.h"
#include "testutil/recording_host.h"
#include "testutil/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sqlite3.h>

using data::TDM;

namespace {
// Builds a real SQLite file where a test needs one, creating the missing parent folders first.
void makeEmptyDb(const QString &path)
{
    // sqlite3_open cannot create a file inside a folder that does not exist, so every missing
    // level is made here.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // A table gives the file real content; its table t also lets a second connection insert into
    // it later.
    sqlite3_exec(db, "create table t(x integer)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
} // namespace

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    // The Sandbox is given other.bin as the program's file; the data file name keeps that base
    // name and ends in .dat.
    void dataFileNameFollowsProgram()
    {
        testutil::Sandbox box(QStringLiteral("other.bin"));
        testutil::RecordingHost host;
        TDM dm(host);
        QCOMPARE(data::DataFileName(), QStringLiteral("other.dat"));
    }

    // With no database and the user declining, the default folder is still created but stays
    // without a file, the program is asked to quit, and exactly one question, captioned with the
    // application title, was shown.
    void defaultFolderCreatedEvenWhenDeclined()
    {
        testutil::Sandbox box;
        box.dialogs().queueYesNo(false);
        testutil::RecordingHost host;
        TDM dm(host);
        // An empty path makes the module look in its default place under the common data folder.
        dm.OpenDatabase(QString());
        const QString folder = box.commonData() + QStringLiteral("/ORVEL/plenarix");
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/zep.dat")));
        QVERIFY(core::quitRequested());
        QVERIFY(!dm.Conn.isOpen());
        QCOMPARE(box.dialogs().requests().size(), 1);
        QCOMPARE(box.dialogs().requests()[0].caption, core::kApplicationTitle);
        QCOMPARE(box.dialogs().requests()[0].text, QStringLiteral("База данных не найдена. Создать пустую?"));
    }

    // A database another program holds: the user is told so with the file's path, the program is
    // asked to end, and the file stays as it was.
    void databaseHeldElsewhereEndsTheProgram()
    {
        testutil::Sandbox box;
        const QString path = box.commonData() + QStringLiteral("/held/zep.dat");
        makeEmptyDb(path);
        // A second connection holds the file, so the module's own open must be refused.
        data::db::Connection other;
        other.open(path);
        // Bytes taken before the attempt, to show the refused open wrote nothing.
        const QByteArray before = testutil::readFile(path);
        testutil::RecordingHost host;
        TDM dm(host);
        dm.OpenDatabase(path);
        QVERIFY(!dm.Conn.isOpen());
        QVERIFY(core::quitRequested());
        QCOMPARE(box.dialogs().requests().size(), 1);
        // The message joins its text and the file's path with a carriage return.
        QCOMPARE(box.dialogs().requests()[0].text,
                 QStringLiteral("База данных уже открыта другой программой.\r") + path);
        QCOMPARE(testutil::readFile(path), before);
        other.execute(QStringLiteral("insert into t values (1)")); // the holder goes on working
    }

    // Two rows: the data folder given bare and with a trailing slash; both must lead to the same
    // file with one separator.
    void dataDirWithAndWithoutSeparator_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << QString();
        QTest::newRow("trailing") << QStringLiteral("/");
    }
    void dataDirWithAndWithoutSeparator()
    {
        QFETCH(QString, suffix);
        testutil::Sandbox box;
        // The space in the folder name must pass through unchanged as well.
        const QString folder = box.root() + QStringLiteral("/shared data");
        makeEmptyDb(folder + QStringLiteral("/zep.dat"));
        box.setDataDir(folder + suffix);
        testutil::RecordingHost host;
        TDM dm(host);
        dm.OpenDatabase(QString());
        // databaseFile joins folder and name with exactly one slash in both rows.
        QCOMPARE(dm.databaseFile(), folder + QStringLiteral("/zep.dat"));
        QVERIFY(dm.Conn.isOpen());
        QCOMPARE(box.dialogs().requests().size(), 0); // an existing database asks nothing
    }

    // On first run with the user agreeing, the template beside the program goes to the host's
    // decodeTemplate with the target under the common data folder, then the host is told to lock;
    // the recorded order shows decoding comes first.
    void firstRunDecodesTemplate()
    {
        testutil::Sandbox box;
        // programFolder() already ends with its separator, so the name is appended directly.
        makeEmptyDb(box.programFolder() + QStringLiteral("zep.dat"));
        box.dialogs().queueYesNo(true);
        testutil::RecordingHost host;
        TDM dm(host);
        dm.OpenDatabase(QString());
        QCOMPARE(host.calls, (QStringList{QStringLiteral("decode:%1zep.dat|%2/ORVEL/plenarix/zep.dat|TundraFoxel")
                                              .arg(box.programFolder(), box.commonData()),
                                          QStringLiteral("lock:1")}));
        QVERIFY(dm.Conn.isOpen());
        QVERIFY(!core::quitRequested());
    }

    // A template that fails half-way leaves no partial database: the next start asks again.
    void failedDecodingLeavesNoFile()
    {
        // A host whose decoding writes a few bytes to the target and then throws, as a failure
        // part-way would.
        struct FailingHost : testutil::RecordingHost {
            void decodeTemplate(const QString &, const QString &target, const QString &) override
            {
                QFile partial(target);
                QVERIFY(partial.open(QIODevice::WriteOnly));
                partial.write("SQLite format 3");
                partial.close();
                throw core::Error(QStringLiteral("Invalid compressed Data detected."));
            }
        };
        testutil::Sandbox box;
        makeEmptyDb(box.programFolder() + QStringLiteral("zep.dat"));
        const QString target = box.commonData() + QStringLiteral("/ORVEL/plenarix/zep.dat");
        box.dialogs().queueYesNo(true);
        FailingHost host;
        TDM dm(host);
        // The error passes out of OpenDatabase, and by then the module must have removed the
        // partial target.
        QVERIFY_THROWS_EXCEPTION(core::Error, dm.OpenDatabase(QString()));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!dm.Conn.isOpen());

        // Second start: with no file present the question is asked again, and declining ends it.
        box.dialogs().queueYesNo(false);
        dm.OpenDatabase(QString());
        // Two requests in all, one per start.
        QCOMPARE(box.dialogs().requests().size(), 2);
        QCOMPARE(box.dialogs().requests()[1].text, QStringLiteral("База данных не найдена. Создать пустую?"));
    }

    // Agreement given but no template beside the program: OpenDatabase throws an error naming the
    // missing template's path.
    void missingTemplateFails()
    {
        testutil::Sandbox box;
        box.dialogs().queueYesNo(true);
        testutil::RecordingHost host;
        TDM dm(host);
        try {
            dm.OpenDatabase(QString());
            QFAIL("no error");
        } catch (const core::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("File \"%1zep.dat\" not found").arg(box.programFolder()));
        }
        QVERIFY(!dm.Conn.isOpen());
        QVERIFY(host.calls.isEmpty()); // the host is not asked to decode what is not there
    }

    // A data folder below a plain file can never be created; the user gets one message with the
    // error icon and the program is asked to quit.
    void folderThatCannotBeCreated()
    {
        testutil::Sandbox box;
        QVERIFY(testutil::writeFile(box.root() + QStringLiteral("/plainfile"), "x"));
        box.setDataDir(box.root() + QStringLiteral("/plainfile/sub"));
        testutil::RecordingHost host;
        TDM dm(host);
        dm.OpenDatabase(QString());
        QVERIFY(core::quitRequested());
        QCOMPARE(box.dialogs().requests().size(), 1);
        QCOMPARE(box.dialogs().requests()[0].text, QStringLiteral("Папка с данными не найдена."));
        QCOMPARE(int(box.dialogs().requests()[0].icon), int(core::MessageIcon::Error));
    }

    // A given path is opened as it is: no folder is chosen, no dialog shown, and only the lock
    // call reaches the host.
    void explicitPathOpensUnchanged()
    {
        testutil::Sandbox box;
        const QString file = box.root() + QStringLiteral("/elsewhere.db");
        makeEmptyDb(file);
        testutil::RecordingHost host;
        TDM dm(host);
        dm.OpenDatabase(file);
        QCOMPARE(dm.databaseFile(), file);
        QVERIFY(dm.Conn.isOpen());
        QCOMPARE(host.calls, QStringList{QStringLiteral("lock:1")});
    }

    // A TDM that never opened anything still calls the host's close once on destruction, with
    // nothing after the colon.
    void destroyClosesObjectsFirst()
    {
        testutil::Sandbox box;
        testutil::RecordingHost host;
        {
            TDM dm(host);
        }
        QCOMPARE(host.calls, QStringList{QStringLiteral("close:")});
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_data_module.moc"
