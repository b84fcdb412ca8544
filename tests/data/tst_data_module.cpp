#include "core/errors.h"
#include "core/platform.h"
#include "data/data_module.h"
#include "testutil/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sqlite3.h>

using data::TDM;

namespace {
void makeEmptyDb(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "create table t(x integer)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
} // namespace

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void dataFileNameFollowsProgram()
    {
        testutil::Sandbox box(QStringLiteral("other.bin"));
        TDM dm;
        QCOMPARE(data::DataFileName(), QStringLiteral("other.dat"));
    }

    void defaultFolderCreatedEvenWhenDeclined()
    {
        testutil::Sandbox box;
        box.dialogs().queueYesNo(false);
        TDM dm;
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
        const QString folder = box.root() + QStringLiteral("/shared data");
        makeEmptyDb(folder + QStringLiteral("/zep.dat"));
        box.setDataDir(folder + suffix);
        TDM dm;
        dm.OpenDatabase(QString());
        QCOMPARE(dm.databaseFile(), folder + QStringLiteral("/zep.dat"));
        QVERIFY(dm.Conn.isOpen());
        QCOMPARE(box.dialogs().requests().size(), 0); // an existing database asks nothing
    }

    void firstRunDecodesTemplate()
    {
        testutil::Sandbox box;
        makeEmptyDb(box.programFolder() + QStringLiteral("zep.dat"));
        box.dialogs().queueYesNo(true);
        QStringList calls;
        TDM dm;
        dm.decodeTemplate = [&](const QString &src, const QString &dst, const QString &key) {
            calls << src << dst << key;
            QFile::copy(src, dst);
        };
        dm.OpenDatabase(QString());
        QCOMPARE(calls, (QStringList{box.programFolder() + QStringLiteral("zep.dat"),
                                     box.commonData() + QStringLiteral("/ORVEL/plenarix/zep.dat"),
                                     QStringLiteral("TundraFoxel")}));
        QVERIFY(dm.Conn.isOpen());
        QVERIFY(!core::quitRequested());
    }

    void missingTemplateFails()
    {
        testutil::Sandbox box;
        box.dialogs().queueYesNo(true);
        TDM dm;
        try {
            dm.OpenDatabase(QString());
            QFAIL("no error");
        } catch (const core::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("File \"%1zep.dat\" not found").arg(box.programFolder()));
        }
        QVERIFY(!dm.Conn.isOpen());
    }

    void folderThatCannotBeCreated()
    {
        testutil::Sandbox box;
        QVERIFY(testutil::writeFile(box.root() + QStringLiteral("/plainfile"), "x"));
        box.setDataDir(box.root() + QStringLiteral("/plainfile/sub"));
        TDM dm;
        dm.OpenDatabase(QString());
        QVERIFY(core::quitRequested());
        QCOMPARE(box.dialogs().requests().size(), 1);
        QCOMPARE(box.dialogs().requests()[0].text, QStringLiteral("Папка с данными не найдена."));
        QCOMPARE(int(box.dialogs().requests()[0].icon), int(core::MessageIcon::Error));
    }

    void explicitPathOpensUnchanged()
    {
        testutil::Sandbox box;
        const QString file = box.root() + QStringLiteral("/elsewhere.db");
        makeEmptyDb(file);
        TDM dm;
        int locks = 0;
        dm.lockTypeRows = [&](bool lock) { locks += lock; };
        dm.OpenDatabase(file);
        QCOMPARE(dm.databaseFile(), file);
        QVERIFY(dm.Conn.isOpen());
        QCOMPARE(locks, 1);
    }

    void destroyClosesObjectsFirst()
    {
        testutil::Sandbox box;
        QStringList closed;
        {
            TDM dm;
            dm.closeObjects = [&](const QString &name) { closed << name; };
        }
        QCOMPARE(closed, QStringList{QString()});
    }
};

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_data_module.moc"
