// The view store with its chooser on a grid control of two levels, driven through the chooser's
// keys and popup; each Session is one run of a program, so a second Session is a restart.

#include "core/errors.h"
#include "data/db/connection.h"
#include "data/db/dataset.h"
#include "layout/header.h"
#include "testutil/testutil.h"
#include "ui/grid/grid_control.h"
#include "ui/grid/grid_level.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/table_view.h"
#include "ui/shell/grid_view_store.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace ui;
using grid::GridColumn;
using grid::TableView;

namespace {

// The exact text of the chooser's first item, leading space included, which every view list starts
// with; choosing it brings back the layout the program built, and tests compare both items() and
// currentText() against it.
const QString kSimple = QStringLiteral(" Простой список");

// Members are built in declaration order, so conn exists before the datasets that take its
// address, and window exists before the store that takes it as parent; they are destroyed in
// reverse, so the destructor's Save and Clear run while grid and chooser still exist.
struct Session {
    data::db::Connection conn;
    data::db::Dataset people{&conn};
    data::db::Dataset kinds{&conn};
    QWidget window;
    QComboBox *chooser;
    grid::GridControl *grid;
    TGridViewStore store{&window};
    // Counts calls of the grid's active-tab handler installed before the store is attached, so a
    // test can check that this handler still runs once the store is active.
    int previousHandlerCalls = 0;
    // Holds the message of a core::Error thrown by SetActive(true), and stays empty when
    // activation succeeded, so a session over a damaged file can still be driven.
    QString activationError;

    // Opens both datasets, builds the window with chooser and grid, and waits for the window to
    // become active, since the focus checks need it; only then is the store given folder, grid and
    // chooser, loaded and activated, in that order.
    Session(const QString &db, const QString &folder)
    {
        conn.open(db);
        people.setSql(QStringLiteral("select * from people"));
        people.open();
        kinds.setSql(QStringLiteral("select * from kinds"));
        kinds.open();
        auto *box = new QVBoxLayout(&window);
        chooser = new QComboBox(&window);
        chooser->setObjectName(QStringLiteral("chooser"));
        box->addWidget(chooser);
        grid = new grid::GridControl(&window);
        grid->setObjectName(QStringLiteral("ObjectsGrid"));
        box->addWidget(grid);
        // Installed before SetGrid, so it is the handler the store finds already present on the
        // grid.
        grid->onActiveTabChanged = [this](grid::GridControl &, grid::GridLevel *) { ++previousHandlerCalls; };
        // Level "a" over people is shown at start; col() and arrange() rely on its fields name,
        // amount and city.
        addLevel("a", people);
        addLevel("b", kinds);
        window.resize(800, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        store.SetFolder(folder);
        store.SetGrid(grid);
        store.SetViewEdit(chooser);
        store.Load();
        try {
            // Caught here rather than let out, so the constructor finishes and the test can read
            // activationError.
            store.SetActive(true);
        } catch (const core::Error &e) {
            activationError = e.message();
        }
    }
    // Save is the point where the shown store is written, so a test's outer block must close a
    // Session before it reads the file.
    ~Session()
    {
        // As the window does when it is destroyed.
        if (!core::guard([this] { store.Save(); }))
            QTest::qFail("Save failed", __FILE__, __LINE__);
        // Detaches the store from the grid; loadErrors shows that after Clear the grid's
        // onActiveTabChanged is empty.
        store.Clear();
    }
    void addLevel(const char *name, data::db::Dataset &ds)
    {
        // The level is named after name, and its view gets "gv_" plus name; a test looks for
        // "gv_a" in the written file.
        grid::GridLevel *level = grid->addLevel(QString::fromLatin1(name));
        TableView *view = level->createGridView(QStringLiteral("gv_") + QString::fromLatin1(name));
        view->setDataset(&ds);
        // One column per dataset field, so col("note") finds nothing once that field is dropped
        // from the table.
        view->createAllColumns();
    }

    TableView *view() const { return grid->activeView(); }
    // Returns null when the active view has no column for the field.
    GridColumn *col(const char *field) const { return view()->columnByFieldName(QString::fromLatin1(field)); }
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < chooser->count(); ++i)
            out << chooser->itemText(i);
        return out;
    }
    // Types text over the chooser's text and confirms it with Enter.
    void type(const QString &text)
    {
        // Select-all plus Backspace clears the old text first; with empty text only Backspace and
        // Enter reach the line, which is how tests delete the shown view.
        QLineEdit *line = chooser->lineEdit();
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        // Key presses carrying the characters (QTest's key tables know only ASCII).
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(line, &press);
        }
        // Enter confirms the text: a new name creates a view, an existing one switches to it, and
        // an empty one deletes the shown view.
        QTest::keyClick(line, Qt::Key_Return);
    }
    // Opens the chooser's list and clicks an item.
    void choose(const QString &text)
    {
        chooser->showPopup();
        QAbstractItemView *list = chooser->view();
        // The popup must be exposed before visualRect gives a usable point to click.
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        const int row = chooser->findText(text, Qt::MatchExactly);
        QVERIFY2(row >= 0, qPrintable(text));
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        // Waits until the popup has closed, which shows the click was taken as a choice.
        QTRY_VERIFY(!list->isVisible());
    }
    // Switching levels leaves the view shown on the other level, which is when the store keeps
    // that view's layout.
    void showLevel(const char *name) { grid->setActiveLevel(grid->levelByName(QString::fromLatin1(name))); }

    // The layout of the test: width, order, grouping, a footer sum, a filter.
    void arrange()
    {
        TableView &v = *view();
        v.beginUpdate();
        col("name")->setWidth(222);
        v.moveColumn(col("amount"), 0);
        v.groupBy(col("city"));
        col("amount")->setFooterSummary(grid::SummaryKind::Sum);
        grid::GridFilter f;
        // With this filter, the Moscow rows 100.5 and 10 remain and the other city's 20 is
        // dropped, giving the footer sum of 110.5 that arranged() expects.
        f.addCondition(col("city")->name(), grid::FilterOperator::Equal, QStringLiteral("Москва"));
        v.setFilter(f);
        grid::ViewOptions o = v.optionsView();
        o.footer = true;
        v.setOptionsView(o);
        v.endUpdate();
    }
    // Checks every property set by arrange(); the sum of 110.5 also proves the filter is applied
    // and not only stored.
    bool arranged() const
    {
        const TableView &v = *view();
        return col("name")->width() == 222 && v.column(0)->fieldName() == QStringLiteral("amount")
               && col("city")->groupIndex() == 0 && col("amount")->footerSummary() == grid::SummaryKind::Sum
               && v.filter().isEffective() && v.optionsView().footer
               && v.footerSummaryValue(col("amount")).toDouble() == 110.5;
    }
};

} // namespace

class TestViewStore : public QObject {
    Q_OBJECT

    std::unique_ptr<testutil::Sandbox> m_box;
    // Path of the database file, which is created empty in init() and filled through exec().
    QString m_db;
    QString m_folder;
    // The store file expected in the program folder, named after the grid's object name; the
    // folder and the name are joined without a slash.
    QString m_file;

    // Each statement runs on its own short-lived connection, which closes at the end of this
    // scope, so schema changes between sessions do not share the sessions' connection.
    void exec(const QString &sql)
    {
        data::db::Connection c;
        c.open(m_db);
        c.execute(sql);
    }

private slots:
    void init()
    {
        // Every test gets a fresh sandbox, so no store file or database carries over between
        // tests.
        m_box = std::make_unique<testutil::Sandbox>();
        m_db = m_box->root() + QStringLiteral("/t.dat");
        // Opening for writing creates the empty file before a connection opens it.
        QFile(m_db).open(QIODevice::WriteOnly);
        exec(QStringLiteral("create table people(id INTEGER PRIMARY KEY, name varchar(40), city varchar(30), "
                            "amount float, note memo)"));
        // People get three rows, two of them in the city used by arrange()'s filter.
        exec(QStringLiteral("insert into people(name,city,amount) values ('Иванов','Москва',100.5),"
                            "('Петров','Тверь',20),('Ёлкин','Москва',10)"));
        exec(QStringLiteral("create table kinds(id INTEGER PRIMARY KEY, title varchar(30))"));
        exec(QStringLiteral("insert into kinds values(1,'Полный'),(2,'Льготный')"));
        m_folder = m_box->programFolder();
        m_file = m_folder + QStringLiteral("ObjectsGrid.gvstore");
    }
    void cleanup() { m_box.reset(); }

    // With no named view ever created, nothing is there to store, so closing must leave no file.
    void firstRunWithoutFileWritesNone()
    {
        {
            Session s(m_db, m_folder);
            QCOMPARE(s.items(), QStringList{kSimple});
            QCOMPARE(s.chooser->currentText(), kSimple);
            s.showLevel("b");
            QCOMPARE(s.items(), QStringList{kSimple});
            QVERIFY(s.previousHandlerCalls > 0); // the grid's own handler still runs
        }
        QVERIFY(!QFile::exists(m_file));
    }

    void newViewComesBackAfterRestart()
    {
        {
            Session s(m_db, m_folder);
            s.type(QStringLiteral("Сверка"));
            QCOMPARE(s.items(), (QStringList{kSimple, QStringLiteral("Сверка")}));
            QCOMPARE(s.chooser->currentText(), QStringLiteral("Сверка"));
            // Confirming with Enter moves the focus into the grid's table, and QTRY_VERIFY waits
            // for this to happen.
            QTRY_VERIFY(s.view()->table()->hasFocus()); // confirming hands the focus to the grid
            s.arrange();
            s.showLevel("b"); // leaving the view stores it
            s.showLevel("a");
            QVERIFY(s.arranged());
        }
        const QByteArray bytes = testutil::readFile(m_file);
        // Checks that the file starts with the fixed leading bytes and holds the stored view's
        // name.
        QVERIFY(bytes.startsWith(QByteArray::fromHex("02201001")));
        QVERIFY(bytes.contains("gv_a"));
        // A new Session on the same folder is a restart: it reads the file and shows the last view
        // with its layout.
        Session again(m_db, m_folder);
        QCOMPARE(again.chooser->currentText(), QStringLiteral("Сверка"));
        QVERIFY(again.arranged());
    }

    // Q1 itself persists because it was created, but its width change is lost because the view was
    // never left before closing.
    void changesOfAShownViewAreNotWrittenBySave()
    {
        {
            Session s(m_db, m_folder);
            s.type(QStringLiteral("Q1"));
            s.col("name")->setWidth(150);
        } // closed without leaving the view
        Session again(m_db, m_folder);
        QCOMPARE(again.chooser->currentText(), QStringLiteral("Q1"));
        QVERIFY(again.col("name")->width() != 150);
    }

    void simpleListBringsTheBuiltLayoutBack()
    {
        Session s(m_db, m_folder);
        // The width the program gave the column before any named view existed, which the simple
        // list must restore.
        const int built = s.col("name")->width();
        s.type(QStringLiteral("Q1"));
        s.arrange();
        s.choose(kSimple);
        QCOMPARE(s.col("name")->width(), built);
        QCOMPARE(s.view()->column(0)->fieldName(), QStringLiteral("id"));
        QVERIFY(!s.view()->filter().isEffective());
        QCOMPARE(s.col("city")->groupIndex(), -1);
        // Leaving Q1 for the simple list kept arrange()'s changes in Q1, so choosing it again
        // restores all of them.
        s.choose(QStringLiteral("Q1")); // the changes went into Q1 when it was left
        QVERIFY(s.arranged());
    }

    void emptyTextDeletesTheShownView()
    {
        {
            Session s(m_db, m_folder);
            const int built = s.col("name")->width();
            s.type(QStringLiteral("Q1"));
            s.type(QStringLiteral("Q2"));
            s.col("name")->setWidth(99);
            // Deletes Q2, the shown view, along with its width of 99; the chooser falls back to
            // the simple list with the built width.
            s.type(QString());
            QCOMPARE(s.items(), (QStringList{kSimple, QStringLiteral("Q1")}));
            QCOMPARE(s.chooser->currentText(), kSimple);
            QCOMPARE(s.col("name")->width(), built);
            s.choose(QStringLiteral("Q1"));
            s.type(QString());
            QCOMPARE(s.items(), QStringList{kSimple});
        }
        // Deleting the last view also means no file is written when the session closes.
        QVERIFY(!QFile::exists(m_file)); // no views left: no file
    }

    void namesDifferingInCaseAreOneView()
    {
        Session s(m_db, m_folder);
        s.type(QStringLiteral("Отчёт"));
        s.col("name")->setWidth(160);
        s.choose(kSimple);
        // Matches the stored view regardless of case, keeps its first spelling in the list, and
        // restores its width of 160.
        s.type(QStringLiteral("ОТЧЁТ"));
        QCOMPARE(s.items(), (QStringList{kSimple, QStringLiteral("Отчёт")}));
        QCOMPARE(s.col("name")->width(), 160);
        s.type(QStringLiteral("отчёт"));
        // Also deletes it when typed in another case.
        s.type(QString()); // deletes it, whatever the spelling
        QCOMPARE(s.items(), QStringList{kSimple});
    }

    void changedFieldSetIsRepairedOnce()
    {
        {
            Session s(m_db, m_folder);
            s.type(QStringLiteral("Q1"));
            s.arrange();
            // Leaving for level b stores Q1 with the arranged layout before the table changes.
            s.showLevel("b");
        }
        // The next session finds one stored field that is gone and one new field, which is what
        // triggers the repair.
        exec(QStringLiteral("alter table people add column extra varchar(10)"));
        exec(QStringLiteral("alter table people drop column note"));
        {
            Session s(m_db, m_folder);
            QCOMPARE(m_box->dialogs().count(QStringLiteral("message")), 1);
            // The message is shown once, and the stored filter is switched off rather than
            // dropped.
            QCOMPARE(m_box->dialogs().lastText(), QStringLiteral("Состав полей изменился. Фильтр отключен."));
            GridColumn *extra = s.view()->columnByName(QStringLiteral("col_extra"));
            QVERIFY(extra);
            QCOMPARE(extra->fieldName(), QStringLiteral("extra"));
            // A column for the new field is added under the name col_extra but stays hidden.
            QVERIFY(!extra->isVisible());
            QVERIFY(!s.col("note"));
            QVERIFY(!s.view()->filter().isActive());
            // Layout that does not depend on the changed fields, such as this width of 222,
            // survives the repair.
            QCOMPARE(s.col("name")->width(), 222);
        }
        // The repaired layout was written at close, so this third run shows no second message.
        Session again(m_db, m_folder); // stored repaired: no second warning
        QCOMPARE(m_box->dialogs().count(QStringLiteral("message")), 1);
        QVERIFY(again.view()->columnByName(QStringLiteral("col_extra")));
    }

    void groupFooterModesAsStored_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("back");
        // Each row pairs a mode with the mode expected after a round trip through the store.
        QTest::newRow("invisible") << int(grid::GroupFootersMode::Invisible) << int(grid::GroupFootersMode::Invisible);
        QTest::newRow("when expanded") << int(grid::GroupFootersMode::VisibleWhenExpanded)
                                       << int(grid::GroupFootersMode::VisibleWhenExpanded);
        // Always does not come back as set; it returns as Invisible.
        QTest::newRow("always") << int(grid::GroupFootersMode::Always) << int(grid::GroupFootersMode::Invisible);
    }
    void groupFooterModesAsStored()
    {
        QFETCH(int, mode);
        QFETCH(int, back);
        Session s(m_db, m_folder);
        s.type(QStringLiteral("Q1"));
        grid::ViewOptions o = s.view()->optionsView();
        o.groupFooters = grid::GroupFootersMode(mode);
        s.view()->setOptionsView(o);
        // Leaving Q1 stores its options, and coming back reads them from the store.
        s.choose(kSimple);
        s.choose(QStringLiteral("Q1"));
        QCOMPARE(int(s.view()->optionsView().groupFooters), back);
    }

    void storeFileFolder()
    {
        // Without a folder, and with one that cannot be written to, the per-user folder is used.
        const QString user = m_box->userData() + QStringLiteral("/orvel/") + QCoreApplication::applicationName()
                             + QStringLiteral("/ObjectsGrid.gvstore");
        // Leaves the folder readable but not writable, so the store has to fall back to the
        // per-user folder.
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
        const bool readOnly = !QFileInfo(m_folder).isWritable(); // root writes anywhere
        {
            // If the folder is still writable, an empty folder is passed instead, so the fallback
            // is still exercised.
            Session s(m_db, readOnly ? m_folder : QString());
            s.type(QStringLiteral("Q1"));
            QCOMPARE(s.store.fileName(), user);
        }
        // Write access is restored before the checks, so the sandbox can later remove the folder.
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::exists(user));
        QVERIFY(!QFile::exists(m_file));
        // Without a folder the store reads the per-user file, so Q1 comes back.
        Session again(m_db, QString());
        QCOMPARE(again.chooser->currentText(), QStringLiteral("Q1"));
    }

    void damagedStoredLayoutIsReportedAndTheChooserStillWorks()
    {
        {
            Session s(m_db, m_folder);
            s.type(QStringLiteral("Q1"));
            s.type(QStringLiteral("Q2"));
        }
        QByteArray bytes = testutil::readFile(m_file);
        // lastIndexOf picks the last occurrence of the name in the file.
        const qsizetype q2 = bytes.lastIndexOf("Q2");
        bytes[q2 + 2 + 8] = 'X'; // the layout stream's signature inside Q2's payload
        testutil::writeFile(m_file, bytes);
        Session s(m_db, m_folder);
        // The error comes from activation, but the chooser still lists all three names.
        QCOMPARE(s.activationError, QStringLiteral("Данные не являются раскладкой таблицы."));
        QCOMPARE(s.items(), (QStringList{kSimple, QStringLiteral("Q1"), QStringLiteral("Q2")}));
        s.choose(QStringLiteral("Q1"));
        s.col("name")->setWidth(140);
        s.choose(kSimple);
        s.choose(QStringLiteral("Q1"));
        // Views other than the damaged one still store and restore: Q1's width of 140 survives
        // leaving it and coming back.
        QCOMPARE(s.col("name")->width(), 140);
    }

    void loadErrors()
    {
        // A store with no parent and no grid; Load must refuse before it touches any file.
        TGridViewStore store(nullptr);
        try {
            store.Load();
            QFAIL("loaded without a grid");
        } catch (const core::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Грид не установлен!"));
        }
        // A damaged file: the error reaches the caller, the chooser still works.
        testutil::writeFile(m_file, QByteArray::fromHex("0220100201000100000000000000"));
        QWidget w;
        grid::GridControl g(&w);
        g.setObjectName(QStringLiteral("ObjectsGrid"));
        store.SetFolder(m_folder);
        store.SetGrid(&g);
        try {
            store.Load();
            QFAIL("damaged file accepted");
        } catch (const core::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("STREAM SIGNATURE ERROR"));
        }
        // Load keeps a copy of the refused file beside it, under ".damaged", with the same bytes.
        QCOMPARE(testutil::readFile(m_file + QStringLiteral(".damaged")), testutil::readFile(m_file));
        store.Clear();
        // Clear leaves no active-tab handler on the grid.
        QVERIFY(!g.onActiveTabChanged);
    }
};

QTEST_MAIN(TestViewStore)
#include "tst_view_store.moc"
