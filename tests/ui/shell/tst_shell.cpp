/*
 * Exercises the desktop shell under QtTest: the error-log record format and path, main-window
 * start-up and panel layout, the teardown order of the window and its data module, error reporting
 * through core::guard, the about box and splash, and the dialog service's text and filter
 * conversions. Most tests build a StartedProgram, which decodes a database into the sandbox's
 * common data folder, pins the clock and creates the main form; its destructor frees the
 * components and restores the clock. Parts finds the window's children by object name. onNextModal
 * queues a zero-delay timer so a check runs on the dialog that the next blocking call opens.
 */
#include "codec/en_dec_compress.h"
#include "data/biz_object.h"
#include "core/clock.h"
#include "core/error_log.h"
#include "core/errors.h"
#include "core/platform.h"
#include "data/data_module.h"
#include "testutil/named_child.h"
#include "testutil/testutil.h"
#include "ui/shell/about_form.h"
#include "ui/shell/align_layout.h"
#include "ui/shell/application.h"
#include "ui/shell/component_owner.h"
#include "ui/shell/desktop_shell_open.h"
#include "ui/shell/error_indicator.h"
#include "ui/grid/grid_control.h"
#include "ui/shell/main_window.h"
#include "ui/shell/nav_bar.h"
#include "ui/shell/object_workspace.h"
#include "ui/shell/qt_dialog_service.h"
#include "ui/shell/splitter.h"
#include "ui/shell/status_bar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <sqlite3.h>
#include <unistd.h>

using ui::Align;
using ui::Panel;
using ui::TFmain;

namespace {

// Fixed clock value installed through core::setDateTimeSource, so log records get a predictable
// timestamp. Its time of day is not midnight, so the record carries both date and time, unlike the
// midnight row in errorLogRecord_data.
const QDateTime kMorning(QDate(2024, 3, 5), QTime(7, 8, 9));

// The shipped empty database (the template beside the test programs, decoded).
void makeDatabase(const QString &path)
{
    // Makes the target folder before decoding into it; mkpath also succeeds when the folder
    // already exists.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Decodes the template that sits beside the test executable into path, using the given key
    // string.
    codec::DecodeFile(QCoreApplication::applicationDirPath() + QStringLiteral("/zep.dat"), path,
                      QStringLiteral("TundraFoxel"));
}

// A sandbox with a database in the default data folder, so start-up asks nothing.
struct StartedProgram {
    // The database is named after the program's base name, so "orvel.bin" gets "orvel.dat". The
    // database and the clock must be in place before CreateForm, because start-up opens the
    // database and can log errors with the current time.
    explicit StartedProgram(const QString &programName = QStringLiteral("zep")) : box(programName)
    {
        makeDatabase(box.commonData() + QStringLiteral("/ORVEL/plenarix/") + QFileInfo(programName).completeBaseName()
                     + QStringLiteral(".dat"));
        // Pinned before the form exists, so any record written during start-up already uses
        // kMorning.
        core::setDateTimeSource([] { return kMorning; });
        Fmain = TFmain::CreateForm(components);
    }
    // Frees what CreateForm registered and then restores the real clock, so later tests see the
    // normal time source.
    ~StartedProgram()
    {
        components.freeAll();
        core::setDateTimeSource({});
    }
    // Built from the default program name only. A StartedProgram made with another name logs
    // elsewhere, which is why errorsAreLoggedInOrder builds its own path.
    QString logPath() const { return box.programFolder() + QStringLiteral("zep.errorlog"); }

    // Declared first, so the sandbox is built before the components and destroyed after them. The
    // window is therefore freed while its folders still exist.
    testutil::Sandbox box;
    ui::ComponentOwner components;
    // Owned by components, not by this struct. Tests that delete it themselves must not rely on it
    // afterwards.
    TFmain *Fmain = nullptr;
};

// The parts of the main window these tests look at, found by object name.
struct Parts {
    // Each child is looked up once, at construction. The plain pointers are never refreshed, so a
    // Parts is only usable while the window it came from lives.
    explicit Parts(const TFmain *w)
        : ShowObjects(testutil::namedChild<QToolBar>(w, "ShowObjects")),
          EditObjects(testutil::namedChild<QToolBar>(w, "EditObjects")),
          syspanel(testutil::namedChild<Panel>(w, "syspanel")), ViewPanel(testutil::namedChild<Panel>(w, "ViewPanel")),
          PanelObjectLists(testutil::namedChild<Panel>(w, "PanelObjectLists")),
          PanelDetailVGrids(testutil::namedChild<Panel>(w, "PanelDetailVGrids")),
          PanelObjectsEdit(testutil::namedChild<Panel>(w, "PanelObjectsEdit")),
          Panel1(testutil::namedChild<Panel>(w, "Panel1")), dxNavBar1(testutil::namedChild<ui::NavBar>(w, "dxNavBar1")),
          cxSplitter1(testutil::namedChild<ui::Splitter>(w, "cxSplitter1")),
          SplitterObjectsGrid(testutil::namedChild<ui::Splitter>(w, "SplitterObjectsGrid")),
          LabelCurrentLevel(testutil::namedChild<QLabel>(w, "LabelCurrentLevel")),
          ObjectsGrid(testutil::namedChild<ui::grid::GridControl>(w, "ObjectsGrid")),
          SBar(testutil::namedChild<ui::StatusBar>(w, "SBar")),
          DisplayProgress(testutil::namedChild<QProgressBar>(w, "DisplayProgress")),
          ActionShowAbout(testutil::namedChild<QAction>(w, "ActionShowAbout"))
    { }
    QToolBar *ShowObjects, *EditObjects;
    Panel *syspanel, *ViewPanel, *PanelObjectLists, *PanelDetailVGrids, *PanelObjectsEdit, *Panel1;
    ui::NavBar *dxNavBar1;
    ui::Splitter *cxSplitter1, *SplitterObjectsGrid;
    QLabel *LabelCurrentLevel;
    ui::grid::GridControl *ObjectsGrid;
    ui::StatusBar *SBar;
    QProgressBar *DisplayProgress;
    QAction *ActionShowAbout;
};

// Runs check on the modal window that opens next, then lets check close it.
void onNextModal(std::function<void(QWidget *)> check)
{
    // A zero-delay timer fires only when an event loop runs, which is inside the modal exec that
    // the caller starts next. This call must therefore come before that blocking call.
    QTimer::singleShot(0, [check] {
        // The dialog whose exec loop is running when the timer fires.
        QWidget *modal = QApplication::activeModalWidget();
        // A failed QVERIFY here only returns from the lambda, so the dialog stays open and check
        // never runs. Callers detect this with their own flag, as aboutBoxIsModalAndNewEachTime
        // does with checked.
        QVERIFY2(modal, "no modal window");
        check(modal);
    });
}

// Throws from inside event dispatch when it gets QEvent::User. The test uses it to show that
// exceptions escaping an event handler reach the application's error handling. silent chooses the
// abort type, which must leave no log record.
class Thrower : public QObject {
public:
    bool silent = false;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            if (silent)
                throw core::SilentAbort();
            // eventHandlerErrorsReachTheHandler compares lastErrorText against this exact message.
            throw core::Error(QStringLiteral("сбой в обработчике"));
        }
        // Other events keep normal QObject handling, so construction and teardown are unaffected.
        return QObject::event(e);
    }
};

} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    // Sets a Russian default locale before any test, so locale-dependent texts match the expected
    // strings. errorLogRecord passes its locale explicitly instead.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // --- the error log record -----------------------------------------------------------------

    void errorLogRecord_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("bytes");
        const QDateTime midnight(QDate(2024, 12, 31), QTime(0, 0, 0));
        // A record is the timestamp and the message, each in double quotes, joined by a semicolon
        // and ended by CRLF.
        QTest::newRow("plain") << "ru_RU" << kMorning << "Disk full"
                               << QByteArray("\"05.03.2024 07:08:09\";\"Disk full\"\r\n");
        // Quotes inside the message are doubled. Semicolons need no escaping, as the next row
        // shows, because the field is quoted.
        QTest::newRow("quote doubled") << "ru_RU" << kMorning << "Field \"Name\" is empty"
                                       << QByteArray("\"05.03.2024 07:08:09\";\"Field \"\"Name\"\" is empty\"\r\n");
        QTest::newRow("semicolon inside")
            << "ru_RU" << kMorning << "a;b;" << QByteArray("\"05.03.2024 07:08:09\";\"a;b;\"\r\n");
        // Line breaks inside the message are written unchanged, including a lone CR, so one record
        // can span several lines of the file.
        QTest::newRow("lone CR kept") << "ru_RU" << kMorning << "line 1\rline 2"
                                      << QByteArray("\"05.03.2024 07:08:09\";\"line 1\rline 2\"\r\n");
        QTest::newRow("CRLF kept") << "ru_RU" << kMorning << "line 1\r\nline 2"
                                   << QByteArray("\"05.03.2024 07:08:09\";\"line 1\r\nline 2\"\r\n");
        // The record is encoded in cp1251 rather than UTF-8, so the expected value is given as raw
        // bytes.
        QTest::newRow("cyrillic and mark in cp1251")
            << "ru_RU" << kMorning << QStringLiteral("Ошибка: \"ORVEL™\"")
            << QByteArray("\"05.03.2024 07:08:09\";\"\xCE\xF8\xE8\xE1\xEA\xE0: \"\"ORVEL\x99\"\"\"\r\n");
        // At exactly midnight the time part is dropped and only the date is written; one second
        // later the full time returns.
        QTest::newRow("midnight: date only") << "ru_RU" << midnight << "x" << QByteArray("\"31.12.2024\";\"x\"\r\n");
        QTest::newRow("one second past midnight") << "ru_RU" << QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1)) << "x"
                                                  << QByteArray("\"31.12.2024 00:00:01\";\"x\"\r\n");
        // The format follows the locale that is passed in: the US short form gives month/day, a
        // two-digit year and a 12-hour clock, so 19:08:09 becomes 7:08:09 PM.
        QTest::newRow("user's locale") << "en_US" << QDateTime(QDate(2024, 3, 5), QTime(19, 8, 9)) << "x"
                                       << QByteArray("\"3/5/24 7:08:09 PM\";\"x\"\r\n");
        // An empty message still produces an empty quoted field, not a missing one.
        QTest::newRow("empty message") << "ru_RU" << kMorning << "" << QByteArray("\"05.03.2024 07:08:09\";\"\"\r\n");
    }
    void errorLogRecord()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, when);
        QFETCH(QString, message);
        QFETCH(QByteArray, bytes);
        // record takes the locale as an argument instead of reading the default set in
        // initTestCase.
        QCOMPARE(core::ErrorLog::record(when, message, QLocale(locale)), bytes);
    }

    void errorLogPath_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("log");
        // Only the last suffix of the file name is replaced. Dots in folder names and earlier dots
        // in the name are kept, so "zep.1.bin" becomes "zep.1.errorlog".
        QTest::newRow("no extension") << "/opt/orvel/zep"
                                      << "/opt/orvel/zep.errorlog";
        QTest::newRow("extension replaced") << "/opt/orvel/zep.exe"
                                            << "/opt/orvel/zep.errorlog";
        QTest::newRow("dotted folder") << "/opt/a.b/zep"
                                       << "/opt/a.b/zep.errorlog";
        QTest::newRow("last extension only") << "/opt/zep.1.bin"
                                             << "/opt/zep.1.errorlog";
    }
    void errorLogPath()
    {
        QFETCH(QString, program);
        QFETCH(QString, log);
        QCOMPARE(core::ErrorLog::pathFor(program), log);
    }

    // --- start-up and the main window --------------------------------------------------------

    void startUpState()
    {
        StartedProgram run;
        TFmain *w = run.Fmain;
        const Parts f(w);
        QCOMPARE(w->objectName(), QStringLiteral("Fmain"));
        QCOMPARE(w->windowTitle(), QStringLiteral("ORVEL™ Plenarix"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("plenarix"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("ORVEL™ Plenarix"));
        // The database already exists in the default folder, so start-up requested no dialog at
        // all.
        QVERIFY(run.box.dialogs().requests().isEmpty());
        QVERIFY(!core::quitRequested());
        QVERIFY(w->dataModule());
        QVERIFY(w->dataModule()->Conn.isOpen());
        // The owner holds two components after start-up. dataModuleFreedBeforeMainWindow shows
        // that freeing them destroys the data module and then the window.
        QCOMPARE(run.components.count(), 2);

        // Visibility checks only mean something after the window is shown and exposed; before
        // that, every child reports hidden.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(f.ShowObjects->isVisible());
        QVERIFY(!f.EditObjects->isVisible());
        QVERIFY(!f.syspanel->isVisible());
        // The error indicator stays hidden until an error is reported.
        QVERIFY(!f.SBar->indicator()->isVisible());
        QVERIFY(!f.DisplayProgress->isVisible());
        QVERIFY(w->lastErrorText().isEmpty());
        // The log file is created only when the first error is written, not at start-up.
        QVERIFY(!QFileInfo::exists(run.logPath()));

        // Rows give the object name, the expected tag and the expected bevel width. Tag 0 gives
        // bevel 3 and every deeper tag gives 1, matching setupPanelsByTag. PanelObjFields is
        // checked only here because Parts does not hold it.
        const QList<std::tuple<const char *, int, int>> panels = {{"syspanel", 0, 3},
                                                                  {"ViewPanel", 1, 1},
                                                                  {"PanelObjectLists", 2, 1},
                                                                  {"PanelDetailVGrids", 3, 1},
                                                                  {"PanelObjectsEdit", 2, 1},
                                                                  {"PanelObjFields", 3, 1},
                                                                  {"Panel1", 3, 1}};
        for (const auto &[name, tag, bevel] : panels) {
            const auto *panel = w->findChild<Panel *>(QLatin1String(name));
            QVERIFY2(panel, name);
            QCOMPARE(panel->property("tag").toInt(), tag);
            QCOMPARE(panel->bevelWidth(), bevel);
        }
        // Looked up as QObject, so only the names are checked, not the types.
        for (const char *name : {"dxNavBar1", "cxSplitter1", "LabelCurrentLevel", "ObjectsGrid", "SplitterObjectsGrid",
                                 "cxSplitter2", "SBar", "DisplayProgress", "ApplicationEvents1", "ActionShowAbout"})
            QVERIFY2(w->findChild<QObject *>(QLatin1String(name)), name);
        QCOMPARE(f.SBar->height(), 20);

        // The main content panel fills the client area; start-up opened "bo_04", so exactly the
        // workspace panel shows.
        QCOMPARE(f.ViewPanel->bevelWidth(), 1);
        // ViewPanel fills the whole central widget.
        QCOMPARE(f.ViewPanel->geometry(), w->centralWidget()->rect());
        QVERIFY(f.PanelObjectLists->isVisible());
        QVERIFY(!f.PanelObjectsEdit->isVisible());
        QCOMPARE(f.LabelCurrentLevel->text(), QStringLiteral("Привлечение членов (взносов)"));
        // Showing one of the two tag-2 work panels hides the other.
        w->ShowPanel(f.PanelObjectsEdit);
        QVERIFY(!f.PanelObjectLists->isVisible());

        w->ShowPanel(f.PanelObjectLists);
        // Lets the pending layout run so the geometry checks below see final sizes.
        QApplication::processEvents();
        QVERIFY(f.PanelObjectLists->isVisible());
        QVERIFY(!f.PanelObjectsEdit->isVisible());
        // Right of the navigation column (183) and its splitter (8), inside the 1-pixel bevel.
        QCOMPARE(f.dxNavBar1->width(), 183);
        // 1 + 183 + 8 = 192, the bevel plus the navigation column plus its splitter.
        QCOMPARE(f.PanelObjectLists->x(), 1 + 183 + 8);
        // geometry().bottom() is inclusive (y + height - 1), so height - 2 leaves exactly the
        // 1-pixel bevel below the panel.
        QCOMPARE(f.PanelObjectLists->geometry().bottom(), f.ViewPanel->height() - 2);
        QCOMPARE(f.LabelCurrentLevel->height(), 24);
        QCOMPARE(f.PanelDetailVGrids->width(), 240);
        // The detail column is docked right and ends one pixel inside the bevel of
        // PanelObjectLists.
        QCOMPARE(f.PanelDetailVGrids->geometry().right(), f.PanelObjectLists->width() - 2);
        // right() is inclusive, so adding one gives the first column of the splitter: the grid and
        // the splitter touch with no gap.
        QCOMPARE(f.ObjectsGrid->geometry().right() + 1, f.SplitterObjectsGrid->x());

        w->ShowPanel(f.PanelObjectsEdit);
        QApplication::processEvents();
        QVERIFY(!f.PanelObjectLists->isVisible());
        QVERIFY(f.PanelObjectsEdit->isVisible());
        QCOMPARE(f.Panel1->width(), 262);

        // Already visible: nothing changes, not even a sibling shown by hand.
        f.PanelObjectLists->show();
        w->ShowPanel(f.PanelObjectsEdit);
        QVERIFY(f.PanelObjectLists->isVisible());
        QVERIFY(f.PanelObjectsEdit->isVisible());

        // Panel 0 of the status bar shows the hint under the mouse.
        QStatusTipEvent tip(QStringLiteral("Редактирование списка членов"));
        // A status tip sent to the grid is routed to the main window's status bar, where panel 0
        // shows it.
        QApplication::sendEvent(f.ObjectsGrid, &tip);
        QCOMPARE(f.SBar->panelText(0), QStringLiteral("Редактирование списка членов"));
    }

    void setupPanelsByTag()
    {
        testutil::Sandbox box;
        ui::ComponentOwner components;
        TFmain w(components); // FormCreate not needed: SetupPanels works on any container

        QWidget container;
        // The container gets an AlignLayout so that the alignments set below are honoured.
        new ui::AlignLayout(&container);
        auto *outer = new Panel(QStringLiteral("outer"), 0, &container);
        container.layout()->addWidget(outer);
        ui::setAlign(outer, Align::Top);
        // main has tag 1. After SetupPanels it is Client-aligned with bevel 1.
        auto *main = new Panel(QStringLiteral("main"), 1, outer);
        auto *work1 = new Panel(QStringLiteral("work1"), 2, main);
        // Both tag-2 panels end up hidden and Client-aligned, leaving ShowPanel to reveal one of
        // them.
        auto *work2 = new Panel(QStringLiteral("work2"), 2, main);
        // sub has tag 3 and keeps its explicit Right alignment, unlike the tag 1 and tag 2 panels,
        // which are forced to Client.
        auto *sub = new Panel(QStringLiteral("sub"), 3, work1);
        ui::setAlign(sub, Align::Right);
        auto *plain = new QFrame(main);
        // Sits under a plain QFrame. The checks below expect it untouched: bevel 3, no alignment,
        // not hidden.
        auto *hiddenBehindPlain = new Panel(QStringLiteral("behind"), 2, plain);
        // A tag outside the levels used on the main window still gets bevel 1 but keeps its own
        // Bottom alignment.
        auto *odd = new Panel(QStringLiteral("odd"), 7, main);
        ui::setAlign(odd, Align::Bottom);

        // Walks the panels below the container and sets bevel, alignment and visibility by tag.
        w.SetupPanels(&container);

        QCOMPARE(outer->bevelWidth(), 3);
        QCOMPARE(ui::alignOf(outer), Align::Top);
        QVERIFY(!outer->isHidden());
        QCOMPARE(main->bevelWidth(), 1);
        QCOMPARE(ui::alignOf(main), Align::Client);
        for (Panel *p : {work1, work2}) {
            QCOMPARE(p->bevelWidth(), 1);
            QCOMPARE(ui::alignOf(p), Align::Client);
            QVERIFY(p->isHidden());
        }
        QCOMPARE(sub->bevelWidth(), 1);
        QCOMPARE(ui::alignOf(sub), Align::Right);
        QVERIFY(!sub->isHidden());
        QCOMPARE(odd->bevelWidth(), 1);
        QCOMPARE(ui::alignOf(odd), Align::Bottom);
        // Controls that are not panels are not searched.
        QCOMPARE(hiddenBehindPlain->bevelWidth(), 3);
        QCOMPARE(ui::alignOf(hiddenBehindPlain), Align::None);
        QVERIFY(!hiddenBehindPlain->isHidden());
    }

    void splitterResizesItsControl()
    {
        StartedProgram run;
        TFmain *w = run.Fmain;
        const Parts f(w);
        w->ShowPanel(f.PanelObjectLists);
        w->resize(1400, 900);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        auto drag = [](QWidget *bar, int dx) {
            // The press point lies inside the 8-pixel splitter bar.
            const QPoint start(4, 20);
            QTest::mousePress(bar, Qt::LeftButton, {}, start);
            QTest::mouseMove(bar, start + QPoint(dx, 0));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(dx, 0));
        };
        // 183 + 40 = 223; the panels to the right shift by the same 40 pixels.
        drag(f.cxSplitter1, 40);
        QCOMPARE(f.dxNavBar1->width(), 223);
        QCOMPARE(f.cxSplitter1->x(), 1 + 223);
        QCOMPARE(f.PanelObjectLists->x(), 1 + 223 + 8);
        // A drag far past the left edge stops at a minimum width of 30 instead of going to zero.
        drag(f.cxSplitter1, -1000);
        QCOMPARE(f.dxNavBar1->width(), 30);

        // Docked right: dragging left widens the card panel.
        drag(f.SplitterObjectsGrid, -60);
        // 240 + 60 = 300: the bar moves left by 60 and the right-docked panel grows by the same
        // amount.
        QCOMPARE(f.PanelDetailVGrids->width(), 300);
    }

    void dataModuleFreedBeforeMainWindow()
    {
        QStringList order;
        {
            StartedProgram run;
            // The QPointer becomes null once the window is destroyed, so the lambda can tell
            // whether the window was still alive when the data module went.
            QPointer<TFmain> window = run.Fmain;
            QObject::connect(run.Fmain->dataModule(), &QObject::destroyed, [&] {
                order << (window ? QStringLiteral("DM, window alive") : QStringLiteral("DM, window gone"));
            });
            QObject::connect(run.Fmain, &QObject::destroyed, [&] { order << QStringLiteral("Fmain"); });
            // freeAll destroys the data module first and then the window, which the order list
            // records.
            run.components.freeAll();
            QCOMPARE(run.components.count(), 0);
        }
        QCOMPARE(order, QStringList({QStringLiteral("DM, window alive"), QStringLiteral("Fmain")}));
    }

    void windowDeletedFirstTakesItsDataModule()
    {
        // The data module calls back into its window as it goes, so it cannot outlive it.
        StartedProgram run;
        // Becomes null when the data module is destroyed, which the check after the delete relies
        // on.
        QPointer<data::TDM> dm = run.Fmain->dataModule();
        // Runs while the window is being torn down. By then the workspace must already have closed
        // its active level.
        QObject::connect(dm, &QObject::destroyed, [&run] {
            QVERIFY(run.Fmain->workspace().activeLevel() == nullptr); // the objects closed first
        });
        QVERIFY(run.Fmain->workspace().activeLevel());
        // Deleted directly rather than through components, to show that the window also takes its
        // data module with it.
        delete run.Fmain;
        QVERIFY(!dm);
        // After the manual delete, freeAll must not free anything a second time; a count of 0
        // shows the owner dropped both.
        run.components.freeAll(); // nothing left to free twice
        QCOMPARE(run.components.count(), 0);
    }

    void failingStepStillOpensWindow()
    {
        // No database and the user declines to create one: the program is asked to end, and the
        // window exists all the same.
        testutil::Sandbox box;
        // Queues a "No" answer to the question about creating a database.
        box.dialogs().queueYesNo(false);
        ui::ComponentOwner components;
        TFmain *w = TFmain::CreateForm(components);
        const Parts f(w);
        QVERIFY(w);
        QVERIFY(core::quitRequested());
        QCOMPARE(w->windowTitle(), QStringLiteral("ORVEL™ Plenarix"));
        QCOMPARE(f.ViewPanel->bevelWidth(), 1);
        // Declining leaves the connection closed.
        QVERIFY(!w->dataModule()->Conn.isOpen());
        // Declining is not treated as an error, so nothing is logged.
        QVERIFY(!QFileInfo::exists(box.programFolder() + QStringLiteral("zep.errorlog")));
        components.freeAll();
        // The quit request would otherwise stay set for the tests that follow.
        core::resetQuitRequest();
    }

    void firstRunCreatesDatabaseFromTemplate()
    {
        // The shipped template sits beside the test programs, as it sits beside zep.
        testutil::Sandbox box;
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/zep.dat");
        // Start-up looks for the template in the program folder, so it is copied there first.
        QVERIFY2(QFile::copy(shipped, box.programFolder() + QStringLiteral("zep.dat")), qPrintable(shipped));
        box.dialogs().queueYesNo(true);
        ui::ComponentOwner components;
        TFmain *w = TFmain::CreateForm(components);
        // The only dialog is the create question, answered Yes from the queue.
        QCOMPARE(box.dialogs().count(QStringLiteral("ask")), 1);
        QCOMPARE(box.dialogs().requests()[0].text, QStringLiteral("База данных не найдена. Создать пустую?"));
        QVERIFY(!core::quitRequested());
        QVERIFY(w->dataModule()->Conn.isOpen());
        QVERIFY(!QFileInfo::exists(box.programFolder() + QStringLiteral("zep.errorlog")));
        // Each of the five business objects opens with no records and non-empty Params.
        for (const char *name : {"bo_01", "bo_02", "bo_03", "bo_04", "bo_05"}) {
            data::TBizObject *o = w->dataModule()->GetBizObject(QString::fromLatin1(name));
            QVERIFY(o->Query.isOpen());
            QCOMPARE(o->Query.recordCount(), 0);
            QVERIFY(!o->Params.empty());
        }
        components.freeAll();
        // The new database was written to the default data folder, where StartedProgram also
        // places it.
        QVERIFY(QFileInfo::exists(box.commonData() + QStringLiteral("/ORVEL/plenarix/zep.dat")));
    }

    void openErrorIsLogged()
    {
        // A database folder that cannot be a database: the open error reaches the log.
        testutil::Sandbox box;
        // A folder at the database's path cannot be opened as a database, so start-up fails.
        QDir().mkpath(box.commonData() + QStringLiteral("/ORVEL/plenarix/zep.dat"));
        // Pinned only for CreateForm and restored right after, because this test does not use
        // StartedProgram.
        core::setDateTimeSource([] { return kMorning; });
        ui::ComponentOwner components;
        TFmain *w = TFmain::CreateForm(components);
        const Parts f(w);
        core::setDateTimeSource({});
        QVERIFY(f.SBar->indicator()->isVisibleTo(w));
        const QByteArray log = testutil::readFile(box.programFolder() + QStringLiteral("zep.errorlog"));
        // The message text comes from the failed open, so only the record's frame and timestamp
        // are checked.
        QVERIFY2(log.startsWith("\"05.03.2024 07:08:09\";\""), log.constData());
        QVERIFY(log.endsWith("\"\r\n"));
        // The label and a CR come first; the rest is the error message, which is not compared.
        QVERIFY(w->lastErrorText().startsWith(QStringLiteral("Последняя ошибка: \r")));
        components.freeAll();
    }

    // --- error reporting -------------------------------------------------------------------

    void errorsAreLoggedInOrder_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("log");
        QTest::newRow("zep") << "zep"
                             << "zep.errorlog";
        // A renamed program logs under its own base name, with only the last suffix replaced.
        QTest::newRow("renamed program") << "orvel.bin"
                                         << "orvel.errorlog";
    }
    void errorsAreLoggedInOrder()
    {
        QFETCH(QString, program);
        QFETCH(QString, log);
        StartedProgram run(program);
        TFmain *w = run.Fmain;
        const Parts f(w);
        const QString logPath = run.box.programFolder() + log;
        QVERIFY(!QFileInfo::exists(logPath));

        // guard returns false when its action throws, and it logs the error instead of letting it
        // propagate.
        QVERIFY(!core::guard([] { throw core::Error(QStringLiteral("Первая; \"ошибка\"")); }));
        // The first logged error makes the indicator visible.
        QVERIFY(f.SBar->indicator()->isVisibleTo(w));
        QVERIFY(!core::guard([] { throw core::Error(QStringLiteral("Вторая\rстрока")); }));
        // A declined confirmation leaves no trace.
        QVERIFY(!core::guard([] { throw core::SilentAbort(); }));

        // Two records in cp1251, in the order they were thrown. The doubled quotes and the lone CR
        // follow the rules tested in errorLogRecord_data.
        const QByteArray expected =
            QByteArray("\"05.03.2024 07:08:09\";\"\xCF\xE5\xF0\xE2\xE0\xFF; \"\"\xEE\xF8\xE8\xE1\xEA\xE0\"\"\"\r\n")
            + "\"05.03.2024 07:08:09\";\"\xC2\xF2\xEE\xF0\xE0\xFF\r\xF1\xF2\xF0\xEE\xEA\xE0\"\r\n";
        QCOMPARE(testutil::readFile(logPath), expected);
        // Holds only the latest error, after a label and a CR.
        QCOMPARE(w->lastErrorText(), QStringLiteral("Последняя ошибка: \rВторая\rстрока"));
        // Errors are logged without showing any dialog.
        QVERIFY(run.box.dialogs().requests().isEmpty());

        // The indicator shows the last error when clicked.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Clicking the indicator is what opens the message dialog.
        QTest::mouseClick(f.SBar->indicator(), Qt::LeftButton);
        QCOMPARE(run.box.dialogs().requests().size(), 1);
        const auto &shown = run.box.dialogs().requests().first();
        QCOMPARE(shown.kind, QStringLiteral("message"));
        QCOMPARE(shown.text, w->lastErrorText());
        QCOMPARE(shown.icon, core::MessageIcon::Error);

        // The next run appends to the same log.
        nextRunAppends(run, logPath, expected);
    }

    void logThatCannotBeOpened_data()
    {
        QTest::addColumn<bool>("readOnlyFile");
        QTest::newRow("folder in the way") << false;
        QTest::newRow("read-only file") << true;
    }
    void logThatCannotBeOpened()
    {
        QFETCH(bool, readOnlyFile);
        // Root ignores file permissions, so the read-only case would not fail to open.
        if (readOnlyFile && ::geteuid() == 0)
            QSKIP("root writes read-only files");
        StartedProgram run;
        TFmain *w = run.Fmain;
        const Parts f(w);
        if (readOnlyFile) {
            QVERIFY(testutil::writeFile(run.logPath(), "old\r\n"));
            // Only read permission is kept, so the log cannot be opened for writing.
            QFile::setPermissions(run.logPath(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
        } else {
            // A folder where the log file should be also blocks opening it.
            QVERIFY(QDir().mkpath(run.logPath()));
        }

        core::guard([] { throw core::Error(QStringLiteral("Сбой \"X\"")); });

        QCOMPARE(run.box.dialogs().requests().size(), 1);
        const auto &box = run.box.dialogs().requests().first();
        QCOMPARE(box.kind, QStringLiteral("message"));
        QCOMPARE(box.icon, core::MessageIcon::Error);
        // The message quotes the error text, then says the log cannot be opened and the program is
        // aborting, with CR between the parts.
        QCOMPARE(box.text, QStringLiteral("Ошибка: \"Сбой \"X\"\"\rНевозможно открыть файл журнала ошибок.\r"
                                          "Аварийное завершение."));
        // A log that cannot be written ends the program.
        QVERIFY(core::quitRequested());
        // The remaining steps still run; nothing is written.
        QVERIFY(f.SBar->indicator()->isVisibleTo(w));
        QCOMPARE(w->lastErrorText(), QStringLiteral("Последняя ошибка: \rСбой \"X\""));
        // The existing file keeps its old content and the folder stays a folder.
        if (readOnlyFile)
            QCOMPARE(testutil::readFile(run.logPath()), QByteArray("old\r\n"));
        else
            QVERIFY(QFileInfo(run.logPath()).isDir());
        // Clears the quit request so later tests are unaffected.
        core::resetQuitRequest();
    }

    void eventHandlerErrorsReachTheHandler()
    {
        StartedProgram run;
        Thrower thrower;
        QEvent event(QEvent::User);
        // The exception does not escape sendEvent; the test expects it to be logged the same way
        // guard would log it.
        QApplication::sendEvent(&thrower, &event);
        thrower.silent = true;
        // The silent abort is also caught, but it writes no record and leaves lastErrorText
        // unchanged.
        QApplication::sendEvent(&thrower, &event);
        QCOMPARE(run.Fmain->lastErrorText(), QStringLiteral("Последняя ошибка: \rсбой в обработчике"));
        const QByteArray log = testutil::readFile(run.logPath());
        // One CRLF means exactly one record, from the first event only.
        QCOMPARE(log.count("\r\n"), 1);
    }

    // --- about box and splash --------------------------------------------------------------

    void aboutBoxIsModalAndNewEachTime()
    {
        StartedProgram run;
        run.Fmain->show();
        QVERIFY(QTest::qWaitForWindowExposed(run.Fmain));
        QPointer<QWidget> first;
        // Two rounds show that every trigger creates a new dialog.
        for (int round = 0; round < 2; ++round) {
            bool checked = false;
            onNextModal([&](QWidget *modal) {
                auto *about = qobject_cast<ui::TFAbout *>(modal);
                QVERIFY(about);
                QVERIFY(about->isModal());
                QVERIFY(!first || first != about);
                QCOMPARE(about->windowTitle(), QStringLiteral("О программе"));
                QCOMPARE(about->size(), QSize(441, 330));
                QVERIFY(about->cxButton1->isVisible());
                QCOMPARE(about->cxButton1->text(), QStringLiteral("Ok"));
                QVERIFY(!about->LabelInit->isVisible());
                QCOMPARE(about->LabelVersion->text(), QStringLiteral("Версия 1.0"));
                QCOMPARE(about->cxLabel1->text(), QStringLiteral("ORVEL™ Plenarix"));
                QCOMPARE(about->Image1->pixmap().size(), QSize(164, 277));
                // If the dialog were reused, round two would see "changed" and the version check
                // above would fail.
                about->LabelVersion->setText(QStringLiteral("changed"));
                first = about;
                checked = true;
                // Closing from inside the check ends the modal exec, so trigger returns.
                QTest::mouseClick(about->cxButton1, Qt::LeftButton);
            });
            // Opens the about box modally and blocks until the check closes it.
            Parts(run.Fmain).ActionShowAbout->trigger();
            QVERIFY(checked);
            // The dialog is deleted when it closes, so the QPointer is null.
            QVERIFY(!first); // freed when it closed
        }
    }

    void splash()
    {
        ui::TFAbout splash;
        // As a splash the form is non-modal and frameless, shows the init label and hides the OK
        // button.
        splash.ShowAsSplash();
        QVERIFY(splash.isVisible());
        QVERIFY(!splash.isModal());
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash.LabelInit->isVisible());
        QCOMPARE(splash.LabelInit->text(), QStringLiteral("Инициализация..."));
        QVERIFY(!splash.cxButton1->isVisible());
    }

    void makerLineOpensWebPage()
    {
        QStringList opened;
        // Replaces the shell-open call with a recorder, so no browser is started.
        core::setShellOpenHandler([&](const QString &target, const QString &parameters, int show) {
            opened << target << parameters << QString::number(show);
            return true;
        });
        ui::TFAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.cxLabel3, Qt::LeftButton);
        // Restored before comparing, so a failed comparison cannot leave the recorder installed
        // for later tests.
        core::setShellOpenHandler({});
        QCOMPARE(opened, QStringList({ui::TFAbout::kMakerWebPage, QString(), QStringLiteral("5")}));
    }

    // --- dialog service and shell open -----------------------------------------------------

    void shellOpenUrl_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("web page") << "https://www.example.org/a?b=1"
                                  << QUrl(QStringLiteral("https://www.example.org/a?b=1"));
        QTest::newRow("mail") << "mailto:info@example.org" << QUrl(QStringLiteral("mailto:info@example.org"));
        // Absolute paths become file URLs; QUrl percent-encodes the space.
        QTest::newRow("absolute file") << "/tmp/a b.txt" << QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"));
        // Relative paths resolve against the current folder.
        QTest::newRow("relative file") << "help.chm"
                                       << QUrl::fromLocalFile(QDir::currentPath() + QStringLiteral("/help.chm"));
        // Backslashes are turned into slashes before the path is resolved.
        QTest::newRow("backslashes") << "docs\\help.mht"
                                     << QUrl::fromLocalFile(QDir::currentPath() + QStringLiteral("/docs/help.mht"));
    }
    void shellOpenUrl()
    {
        QFETCH(QString, target);
        QFETCH(QUrl, url);
        QCOMPARE(ui::shellOpenUrl(target), url);
    }

    void dialogTexts_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("shown");
        // A lone CR and CRLF both become LF, the line break Qt widgets display.
        QTest::newRow("lone CR") << "a\rb\rc"
                                 << "a\nb\nc";
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a\nb";
        QTest::newRow("LF") << "a\nb"
                            << "a\nb";
    }
    void dialogTexts()
    {
        QFETCH(QString, in);
        QFETCH(QString, shown);
        QCOMPARE(ui::QtDialogService::displayText(in), shown);
    }

    void dialogFilters_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("qt");
        // The input is pipe-separated description and pattern pairs. A description that already
        // contains its pattern is kept as it is.
        QTest::newRow("described") << "Excel files (*.XLS)|*.XLS"
                                   << "Excel files (*.XLS)";
        // A description without patterns gets them appended in parentheses, with ';' turned into
        // spaces; pairs are joined by ';;'.
        QTest::newRow("bare descriptions") << "Text|*.txt;*.csv|All|*"
                                           << "Text (*.txt *.csv);;All (*)";
        // An empty filter stays empty.
        QTest::newRow("empty") << ""
                               << "";
    }
    void dialogFilters()
    {
        QFETCH(QString, in);
        QFETCH(QString, qt);
        QCOMPARE(ui::QtDialogService::qtFilter(in), qt);
    }

    void qtMessageBoxes()
    {
        // The box takes its title from the display name when the title argument is empty.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("ORVEL™ Plenarix"));
        ui::QtDialogService dialogs;
        onNextModal([](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("ORVEL™ Plenarix"));
            QCOMPARE(box->text(), QStringLiteral("Папка\nне найдена."));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            box->button(QMessageBox::Ok)->click();
        });
        // The empty title falls back to the display name, and the CR in the text becomes LF.
        dialogs.showMessage(QString(), QStringLiteral("Папка\rне найдена."), core::MessageIcon::Error);

        // Runs once per answer, to check that askYesNo returns the button that was clicked.
        for (bool yes : {true, false}) {
            onNextModal([yes](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), QStringLiteral("Вопрос"));
                QCOMPARE(box->icon(), QMessageBox::Information);
                QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("Да"));
                QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("Нет"));
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            QCOMPARE(
                dialogs.askYesNo(QStringLiteral("Вопрос"), QStringLiteral("Создать?"), core::MessageIcon::Information),
                yes);
        }

        onNextModal([](QWidget *modal) {
            auto *input = qobject_cast<QInputDialog *>(modal);
            QVERIFY(input);
            QCOMPARE(input->labelText(), QStringLiteral("Имя\nвида"));
            QCOMPARE(input->textValue(), QStringLiteral("старое"));
            input->setTextValue(QStringLiteral("новое"));
            input->accept();
        });
        QString value = QStringLiteral("старое");
        // Returns true on accept and writes the entered text back into value.
        QVERIFY(dialogs.inputText(QStringLiteral("Вид"), QStringLiteral("Имя\rвида"), value));
        QCOMPARE(value, QStringLiteral("новое"));

        onNextModal([](QWidget *modal) {
            auto *save = qobject_cast<QFileDialog *>(modal);
            QVERIFY(save);
            QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(save->nameFilters(), QStringList({QStringLiteral("Excel files (*.XLS)")}));
            save->reject();
        });
        // A rejected save dialog returns an empty file name.
        QVERIFY(dialogs.saveFileName(QString(), QString(), QStringLiteral("Excel files (*.XLS)|*.XLS")).isEmpty());
    }

private:
    // Frees the first run's components, then starts a second form in the same sandbox. A new error
    // must be appended after the earlier records, not replace them.
    static void nextRunAppends(StartedProgram &run, const QString &logPath, const QByteArray &before)
    {
        run.components.freeAll();
        ui::ComponentOwner components;
        // The returned window is not needed; components owns it.
        TFmain::CreateForm(components);
        core::guard([] { throw core::Error(QStringLiteral("next run")); });
        QCOMPARE(testutil::readFile(logPath), before + "\"05.03.2024 07:08:09\";\"next run\"\r\n");
        components.freeAll();
    }
};

int main(int argc, char *argv[])
{
    // ui::Application is constructed here instead of using QTEST_MAIN, so every test runs under
    // the shell's application class.
    ui::Application app(argc, argv);
    TestShell test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell.moc"
