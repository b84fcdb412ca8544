// The view chooser in the program's window: a fresh program folder, the shipped database, the
// chooser driven by keys and clicks, the program closed and started again.
//
// PLENARIX_SCREENSHOT_VIEWS=<file.png> saves the window with the chooser open over two views.

#include "codec/en_dec_compress.h"
#include "testutil/testutil.h"
#include "ui/grid/grid_control.h"
#include "ui/grid/grid_level.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/table_view.h"
#include "ui/shell/component_owner.h"
#include "ui/shell/main_window.h"
#include "ui/shell/nav_bar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QTest>
#include <sqlite3.h>

using namespace ui;

namespace {

// Same first-item text as in the store's own tests, leading space included.
const QString kSimple = QStringLiteral(" Простой список");

// Two contributions of 1500.5 and 200 on the shipped schema, so grids have rows and columns to
// resize and group.
const char *kRecords = R"(
insert into employees(id, full_name) values (1, 'Сидорова Анна'), (2, 'Котов Илья');
insert into member_kinds(id, name, fee, period) values (1, 'Обычный', 1200, 'Ежегодно');
insert into members(id, full_name, join_date, status) values (1, 'Петров Пётр', '2024-01-01', 'Действующий'),
  (2, 'Иванова Мария', '2024-02-01', 'Действующий');
insert into contributions(id, pay_date, employee_id, member_id, kind_id, amount, pay_form)
  values (1, '2024-05-01', 1, 1, 1, 1500.5, 'Наличные'), (2, '2024-05-02', 2, 2, 1, 200, 'Банковская карта');
)";

// One run of the program on the sandbox's folders.
struct Run {
    // Owns the forms the program creates; freeAll in the destructor closes the program, which is
    // when the store file gets written.
    ComponentOwner components;
    TFmain *w;

    // The window must be both exposed and active before focus checks and key events work.
    Run()
    {
        w = TFmain::CreateForm(components);
        w->resize(1100, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    ~Run() { components.freeAll(); }

    // Parts are found by object name; the chooser is the combo box named "cxMRUEdit1".
    QComboBox *chooser() const { return w->findChild<QComboBox *>(QStringLiteral("cxMRUEdit1")); }
    grid::GridControl *grid() const { return w->findChild<grid::GridControl *>(QStringLiteral("ObjectsGrid")); }
    grid::TableView *view() const { return grid()->activeView(); }
    // Null when the active view has no column for the field.
    grid::GridColumn *col(const char *field) const { return view()->columnByFieldName(QString::fromLatin1(field)); }
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < chooser()->count(); ++i)
            out << chooser()->itemText(i);
        return out;
    }
    void clickNav(const char *item)
    {
        auto *label = w->findChild<NavBarItem *>(QString::fromLatin1(item));
        QVERIFY2(label, item);
        // An item in a collapsed group is hidden, so the group header two parents up is clicked
        // first, as a user would.
        if (!label->isVisible())
            QTest::mouseClick(qobject_cast<NavBarGroup *>(label->parentWidget()->parentWidget())->header(),
                              Qt::LeftButton);
        QTest::mouseClick(label, Qt::LeftButton);
        // Lets the object switch and the store's reaction finish before the test continues.
        QCoreApplication::processEvents();
    }
    void type(const QString &text)
    {
        QLineEdit *line = chooser()->lineEdit();
        line->setFocus();
        line->selectAll();
        // Clears the old text; with empty text only Backspace and Enter are sent.
        QTest::keyClick(line, Qt::Key_Backspace);
        // One key event per character carrying its text, since the key tables have no codes for
        // Cyrillic.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(line, &press);
        }
        QTest::keyClick(line, Qt::Key_Return);
    }
    void choose(const QString &text)
    {
        chooser()->showPopup();
        QAbstractItemView *list = chooser()->view();
        // The popup must be exposed before its item rectangles can be clicked.
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        const int row = chooser()->findText(text, Qt::MatchExactly);
        QVERIFY2(row >= 0, qPrintable(text));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        // Waits for the popup to close, which shows the click was taken.
        QTRY_VERIFY(!list->isVisible());
    }
};

} // namespace

class TestViewStoreWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testutil::Sandbox> m_box;
    QString m_file;

private slots:
    void init()
    {
        // Russian number and date formats apply, matching what the program shows.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        m_box = std::make_unique<testutil::Sandbox>();
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/zep.dat");
        const QString db = m_box->commonData() + QStringLiteral("/ORVEL/plenarix/zep.dat");
        // The shipped file goes into the program folder, and a decoded copy goes to the common
        // data path the program opens.
        QFile::copy(shipped, m_box->programFolder() + QStringLiteral("zep.dat"));
        QDir().mkpath(QFileInfo(db).absolutePath());
        codec::DecodeFile(shipped, db, QStringLiteral("TundraFoxel"));
        sqlite3 *h = nullptr;
        sqlite3_open(db.toUtf8().constData(), &h);
        // Records are added with sqlite3 directly before the program starts, so the program finds
        // them on first load.
        sqlite3_exec(h, kRecords, nullptr, nullptr, nullptr);
        sqlite3_close(h);
        // The store file expected in the program folder after the program closes.
        m_file = m_box->programFolder() + QStringLiteral("ObjectsGrid.gvstore");
    }
    void cleanup() { m_box.reset(); }

    void firstRunShowsOnlyTheSimpleListAndWritesNothing()
    {
        {
            Run r;
            QCOMPARE(r.items(), QStringList{kSimple});
            QCOMPARE(r.chooser()->currentText(), kSimple);
            r.clickNav("NBIExtp");
            // Opening another object shows that object's own grid view.
            QCOMPARE(r.view()->name(), QStringLiteral("gv_bo_02"));
            QCOMPARE(r.items(), QStringList{kSimple});
        }
        QVERIFY(!QFile::exists(m_file));
    }

    void viewsComeBackAfterRestartPerObject()
    {
        int built = 0;
        {
            Run r;
            // The program's built width, so the stored width can be told apart from it after the
            // restart.
            built = r.col("amount")->width();
            r.type(QStringLiteral("Крупные"));
            QTRY_VERIFY(r.view()->table()->hasFocus());
            r.col("amount")->setWidth(built + 40);
            r.view()->groupBy(r.col("pay_form"));
            // Leaving the object stores the view it showed: built+40 and the grouping on pay_form.
            r.clickNav("NBIExtp"); // another object: the view left is stored
            r.type(QStringLiteral("Члены"));
            r.col("full_name")->setWidth(333);
            r.clickNav("NBIFacts");
            // Coming back shows the last view used for this object.
            QCOMPARE(r.chooser()->currentText(), QStringLiteral("Крупные"));
            r.col("amount")->setWidth(built + 90); // shown, never left: not written
        }
        QVERIFY(QFile::exists(m_file));
        Run r;
        // After the restart the program shows the contributions object first.
        QCOMPARE(r.view()->name(), QStringLiteral("gv_bo_04"));
        // Views are kept per object: only Крупные belongs to this grid, and Члены is not listed
        // here.
        QCOMPARE(r.items(), (QStringList{kSimple, QStringLiteral("Крупные")}));
        QCOMPARE(r.chooser()->currentText(), QStringLiteral("Крупные"));
        // built+40 comes back, not built+90, since the last change was made to a shown view that
        // was never left.
        QCOMPARE(r.col("amount")->width(), built + 40);
        QCOMPARE(r.col("pay_form")->groupIndex(), 0);
        r.choose(kSimple);
        QCOMPARE(r.col("pay_form")->groupIndex(), -1);
        // The object is built on first opening, and its stored widths are kept rather than
        // refitted.
        r.clickNav("NBIExtp"); // built on first opening: its stored widths are not fitted over
        QCOMPARE(r.chooser()->currentText(), QStringLiteral("Члены"));
        QCOMPARE(r.col("full_name")->width(), 333);
        r.choose(kSimple);
        // The simple list fits widths, giving a value other than the stored 333.
        const int fitted = r.col("full_name")->width();
        QVERIFY(fitted != 333);
        r.choose(QStringLiteral("Члены"));
        QCOMPARE(r.col("full_name")->width(), 333);
    }

    // Refresh and the parameter editor let go of the store; the next opening reads the file again
    // and applies each grid view's last view when its object is first shown.
    void storeReadAgainAfterRefreshAndDetach()
    {
        Run r;
        r.type(QStringLiteral("Q1"));
        r.view()->groupBy(r.col("pay_form"));
        r.clickNav("NBIExtp");
        r.type(QStringLiteral("Q2"));
        r.clickNav("NBIFacts");
        // Refresh must keep the shown view: Q1 stays current and its grouping stays applied.
        r.w->findChild<QAction *>(QStringLiteral("ActionRefresh"))->trigger();
        QCOMPARE(r.chooser()->currentText(), QStringLiteral("Q1"));
        QCOMPARE(r.col("pay_form")->groupIndex(), 0);
        r.choose(kSimple); // still the layout the program built
        QCOMPARE(r.col("pay_form")->groupIndex(), -1);
        r.choose(QStringLiteral("Q1"));

        // The store lets go and all objects close, so the chooser is left with no items at all.
        r.w->DetachViewStore();
        r.w->workspace().CloseObjects(QString()); // what the parameter editor does next
        QCOMPARE(r.items(), QStringList());
        r.clickNav("NBIExtp");
        // Opening the object again reads the file afresh and shows Q2, the last view stored for
        // it.
        QCOMPARE(r.items(), (QStringList{kSimple, QStringLiteral("Q2")}));
        QCOMPARE(r.chooser()->currentText(), QStringLiteral("Q2"));
        r.clickNav("NBIFacts");
        QCOMPARE(r.chooser()->currentText(), QStringLiteral("Q1"));
        // The grouping comes back because leaving Q1 for the simple list stored Q1 with its
        // grouping.
        QCOMPARE(r.col("pay_form")->groupIndex(), 0);
    }

    void chooserOpenOverTwoViews()
    {
        Run r;
        r.type(QStringLiteral("Все взносы"));
        r.type(QStringLiteral("По сотрудникам"));
        // Changes the shown view so the screenshot shows a grouped grid under the open list.
        r.view()->groupBy(r.col("employee_id"));
        QCOMPARE(r.items(), (QStringList{kSimple, QStringLiteral("Все взносы"), QStringLiteral("По сотрудникам")}));
        r.chooser()->showPopup();
        QAbstractItemView *list = r.chooser()->view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        if (const QString shot = qEnvironmentVariable("PLENARIX_SCREENSHOT_VIEWS"); !shot.isEmpty()) {
            // Gives the popup time to paint before it is grabbed.
            QTest::qWait(200);
            // The popup is a window of its own: paint it where it stands over the main window.
            QPixmap image = r.w->grab();
            QPainter painter(&image);
            // The popup's top-left corner, which is in screen coordinates, is mapped into the main
            // window's grab.
            painter.drawPixmap(r.w->mapFromGlobal(list->window()->geometry().topLeft()), list->window()->grab());
            painter.end();
            QVERIFY(image.save(shot));
        }
        // Closes the popup so the window closes cleanly.
        r.chooser()->hidePopup();
    }
};

QTEST_MAIN(TestViewStoreWindow)
#include "tst_view_store_window.moc"
