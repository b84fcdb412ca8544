/*
 * Tests the table grid end to end over a small database file. Each test builds a Fixture: people
 * and kinds tables, a TableView over people, and a model tester watching the view's model. The
 * test then drives it with simulated mouse and key events or direct calls, and checks the dataset
 * state, the rows the model shows and the values written to the table. Reported errors collect in
 * m_errors and yes/no questions go to a scripted dialog service; both are installed once for the
 * run and emptied before every test. The groups cover text collation, editing, sorting, filtering,
 * grouping, column drags, summaries, editors, the layout stream and the multi-level control.
 */
#include "core/errors.h"
#include "core/scripted_dialog_service.h"
#include "data/db/connection.h"
#include "data/db/dataset.h"
#include "ui/grid/blob_edit_properties.h"
#include "ui/grid/blob_editor.h"
#include "ui/grid/column_chooser.h"
#include "ui/grid/column_drag.h"
#include "ui/grid/combo_box_properties.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/footer_bar.h"
#include "ui/grid/grid_control.h"
#include "ui/grid/grid_header.h"
#include "ui/grid/grid_level.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/group_by_box.h"
#include "ui/grid/layout_stream.h"
#include "ui/grid/lookup_combo_box_properties.h"
#include "ui/grid/mru_edit_properties.h"
#include "ui/grid/text_collation.h"
#include "ui/grid/text_edit_properties.h"
#include "ui/grid/table_view.h"
#include "ui/grid/record_navigator.h"
#include "ui/grid/value_filter_popup.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace ui::grid;
using data::db::DatasetState;

namespace {

// A small database of people and member kinds, a table view over the people, and a model tester
// watching the view's model for the whole test.
struct Fixture {
    // Owns the directory that holds the database file. Members are destroyed in reverse order, so
    // the view, the datasets and the connection all go before the directory and its file.
    QTemporaryDir dir;
    // One connection shared by both datasets and by stored(), which opens its own dataset on it to
    // read what has actually been written.
    data::db::Connection conn;
    // The people dataset that the view shows and most tests edit; it is constructed after conn and
    // destroyed before it.
    data::db::Dataset people{&conn};
    data::db::Dataset kinds{&conn};
    // Declared after the datasets, so the view is destroyed first and never outlives the dataset
    // it is bound to.
    std::unique_ptr<TableView> view;
    // Declared last, so it is destroyed first, before the view whose model it watches. With QtTest
    // reporting, any model signal that breaks the item-model rules fails the running test.
    std::unique_ptr<QAbstractItemModelTester> tester;

    Fixture()
    {
        // The database lives in the temporary directory, so each fixture starts from the same six
        // records and no test sees another's changes.
        const QString path = dir.filePath(QStringLiteral("t.dat"));
        // An empty file is created before the connection opens the path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.close();
        conn.open(path);
        // Kinds get the keys 1 to 3. The integer kind column of people refers to these keys, and
        // lookup tests show the titles in its place.
        conn.execute(QStringLiteral("create table kinds(id INTEGER PRIMARY KEY, title varchar(30))"));
        conn.execute(QStringLiteral("insert into kinds values(1,'Полный'),(2,'Льготный'),(3,'Почётный')"));
        // id is an autoincrement key, so the six records below get ids 1 to 6 in insertion order.
        // stored() addresses records by this id, and a record added by a test gets 7.
        conn.execute(
            QStringLiteral("create table people(id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(40), "
                           "city varchar(30), amount float, born datetime, active bit, kind integer, note memo)"));
        // The rows are chosen for the tests that follow. Names mix lower-case first letters and ё.
        // amount has one null, and the five other values sum to 480.5. born, kind and note each
        // have nulls. Moscow has three records, Tver two and Kazan one.
        conn.execute(QStringLiteral("insert into people(name,city,amount,born,active,kind,note) values"
                                    "('Иванов','Москва',100.5,'1980-01-02',1,1,'первая'),"
                                    "('петров','Тверь',20,'1975-05-06',0,2,NULL),"
                                    "('Ёлкин','Москва',NULL,'1990-03-04',1,3,'длинный текст'),"
                                    "('Елисеев','Казань',300,NULL,0,1,NULL),"
                                    "('Жуков','Тверь',50,'2000-12-31',1,2,NULL),"
                                    "('абрамов','Москва',10,'1985-07-08',0,NULL,NULL)"));
        // Both datasets are opened before the view is bound, so createAllColumns finds the fields
        // of people.
        kinds.setSql(QStringLiteral("select * from kinds"));
        kinds.open();
        people.setSql(QStringLiteral("select * from people"));
        people.open();
        // The name is saved in layouts; the layout tests give their second views the same name
        // before restoring into them.
        view = std::make_unique<TableView>();
        view->setName(QStringLiteral("gv_people"));
        // The tester is attached before setDataset, so it sees every model signal from the first
        // fill on.
        tester = std::make_unique<QAbstractItemModelTester>(view->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        view->setDataset(&people);
        // Creates one column per field of people, which makes eight columns; the column chooser
        // test expects a list of 8.
        view->createAllColumns();
        // The view is sized and shown so that visualRect, header sections and the editors have
        // real geometry for the mouse clicks. processEvents lets the pending layout run first.
        view->resize(900, 420);
        view->show();
        QCoreApplication::processEvents();
    }

    // Shorthands for the view's parts. field() gives a column's field index, which is also its
    // column in the model.
    GridTable *table() const { return view->table(); }
    GridModel *model() const { return view->model(); }
    GridColumn *col(const char *field) const { return view->columnByFieldName(QString::fromLatin1(field)); }
    int field(const char *name) const { return col(name)->fieldIndex(); }

    // row is a shown row, not a dataset row. The two differ once sorting, grouping or a new-item
    // row is active.
    QModelIndex index(int row, const char *name) const { return model()->index(row, field(name)); }
    // Viewport coordinates, which is what mouse events sent to table()->viewport() expect.
    QPoint cellCenter(int row, const char *name) const { return table()->visualRect(index(row, name)).center(); }
    // Searches only data rows, so group, footer and new-item rows never match; -1 means the name
    // is not shown.
    int rowOfName(const QString &name) const
    {
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->rowKind(r) == GridModel::RowKind::Data && index(r, "name").data().toString() == name)
                return r;
        return -1;
    }
    // Names of the data rows in shown order. Most sort, filter and delete checks compare this
    // list.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->rowKind(r) == GridModel::RowKind::Data)
                out << index(r, "name").data().toString();
        return out;
    }
    // Clicks a cell (the immediate editor opens) and returns its editor.
    QWidget *clickEdit(int row, const char *name)
    {
        // The click lands in the middle of the cell. processEvents lets the editor open, and
        // indexWidget returns null when none opened, which tests use to prove editing was refused.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCenter(row, name));
        QCoreApplication::processEvents();
        return table()->indexWidget(index(row, name));
    }
    // The point is 8 pixels into the section from its left edge and halfway down. mods lets a
    // Shift click add a sort key.
    void clickHeader(const char *name, Qt::KeyboardModifiers mods = {})
    {
        GridHeader *h = view->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods,
                          QPoint(h->sectionViewportPosition(field(name)) + 8, h->height() / 2));
        QCoreApplication::processEvents();
    }
    // A point inside a header section, in the header viewport's coordinates.
    QPoint headerPoint(const char *name, int dx = 12) const
    {
        // The default offset of 12 pixels keeps the point inside the section, away from the border
        // whose drag resizes the section to its left.
        GridHeader *h = view->header();
        return QPoint(h->sectionViewportPosition(field(name)) + dx, h->height() / 2);
    }
    // A point of another part of the view in the coordinates of widget to (mouse events of a drag
    // keep going to the widget where it started).
    QPoint mapped(QWidget *from, const QPoint &pos, QWidget *to) const
    {
        // Goes from the widget into the view's coordinates and out again, so both widgets must lie
        // inside the view.
        return to->mapFrom(view.get(), from->mapTo(view.get(), pos));
    }
    void showGroupByBox()
    {
        // Options are read, changed and written back as a whole. processEvents lays out the shown
        // box before drag tests read its item rectangles.
        ViewOptions vo = view->optionsView();
        vo.groupByBox = true;
        view->setOptionsView(vo);
        QCoreApplication::processEvents();
    }
    // Reads one stored value through a new dataset on the same connection. The people dataset's
    // edit buffer is not seen, so a value appears only once it has been posted.
    QVariant stored(int id, const char *column)
    {
        data::db::Dataset d(&conn);
        // column is pasted into the SQL text as given, so an expression such as "born || ''" works
        // and reads the stored date as text.
        d.setSql(QStringLiteral("select %1 from people where id = %2").arg(QString::fromLatin1(column)).arg(id));
        d.open();
        // An invalid QVariant when no record has that id, which the delete tests use to prove the
        // record is gone.
        return d.isEmpty() ? QVariant() : d.value(0, 0);
    }
};

// Types text as key events carrying the characters (QTest::keyClicks takes ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes as its own key event carrying its text, so Cyrillic reaches the widget.
    // A digit also gets the matching key code, for example '5' becomes Qt::Key_5, for widgets that
    // look at keys rather than text; any other character is sent as Qt::Key_unknown.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}

// Enter commits an editor through a queued call.
void enter(QWidget *widget)
{
    // After the key, processEvents runs the queued commit, so a test can check the dataset right
    // after enter().
    QTest::keyClick(widget, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Actions are looked up by object name among the menu's children. A null result means the menu
// does not offer that action.
QAction *findAction(QMenu *menu, const char *name) { return menu->findChild<QAction *>(QString::fromLatin1(name)); }

// The menu is built, not shown. This helper checks that the action exists and is enabled, triggers
// it, deletes the menu and runs pending events so the action's effects are visible.
void trigger(QMenu *menu, const char *name)
{
    QAction *a = findAction(menu, name);
    // A failed QVERIFY2 returns from this helper only; the test that called it goes on running.
    QVERIFY2(a, name);
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
    delete menu;
    QCoreApplication::processEvents();
}

// Every shown row of a model as one line: kind, record, level, group text and count, expanded,
// and each cell's text (group footers show their summaries).
QStringList describeRows(const GridModel &m)
{
    // One line per shown row, so two models can be compared row by row and any difference printed.
    // Cells are joined with ';' and the fields with '|'; group footers show their summaries in the
    // cells.
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.index(r, c).data().toString();
        // The kind goes in as its integer value; the fields are kind, dataset row, level, group
        // text, record count, expanded flag and then the cells.
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(int(m.rowKind(r)))
                   .arg(m.datasetRow(r))
                   .arg(m.groupLevel(r))
                   .arg(m.groupText(r))
                   .arg(m.groupRecordCount(r))
                   .arg(m.isExpanded(r))
                   .arg(cells.join(QLatin1Char(';')));
    }
    return out;
}

} // namespace

// A QtTest test object: each private slot is a test, and a slot ending in _data supplies rows to
// the test of the same name, which runs once per row.
class TestGrid : public QObject {
    Q_OBJECT

    QStringList m_errors;
    // Gives queued answers to yes/no questions and counts the questions asked, which the delete
    // tests read.
    core::ScriptedDialogService m_dialogs;

private slots:
    void initTestCase()
    {
        // The Russian locale sets the texts the tests expect: a decimal comma, as in "Сумма=110,5"
        // or typing "12,25", and dates written day.month.year with dots.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        // Errors are collected instead of shown, so a failed post or a rejected value is seen in
        // m_errors.
        core::setErrorHandler([this](const QString &m) { m_errors << m; });
        core::setDialogService(&m_dialogs);
    }
    // QtTest calls init before every test, so errors and queued answers never carry over from one
    // test to the next.
    void init()
    {
        m_errors.clear();
        m_dialogs.clear();
    }

    void collation_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        // Case is ignored at first, so a lower-case 'а' still sorts before a capital 'Б'.
        QTest::newRow("case ignored first") << QStringLiteral("абрамов") << QStringLiteral("Белов") << -1;
        // ё compares as е: "ёлка" reads as "елка", and 'л' after 'ж' makes it greater than "ежик".
        QTest::newRow("ё as е") << QStringLiteral("ёлка") << QStringLiteral("ежик") << 1;
        QTest::newRow("ё before ж") << QStringLiteral("Ёж") << QStringLiteral("жук") << -1;
        // Equal once case is ignored, so the exact text decides; capital 'Е' comes before
        // lower-case 'е' there.
        QTest::newRow("ties by exact text") << QStringLiteral("Ель") << QStringLiteral("ель") << -1;
        QTest::newRow("equal") << QStringLiteral("дом") << QStringLiteral("дом") << 0;
    }
    void collation()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        // Only the sign is compared: (c > 0) - (c < 0) turns, for example, c = -7 into 0 - 1 = -1
        // and c = 12 into 1.
        const int c = compareText(a, b);
        QCOMPARE((c > 0) - (c < 0), sign);
    }

    // ---- editing through the grid

    void editAndPostOnRowChange()
    {
        // With no sorting, shown row 1 is the record with id 2.
        Fixture f;
        QWidget *editor = f.clickEdit(1, "name");
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        typeText(editor, QStringLiteral("Сидоров"));
        QCOMPARE(qobject_cast<QLineEdit *>(editor)->text(), QStringLiteral("Сидоров"));
        // Enter writes the text into the record, but the dataset stays in Edit, so the table still
        // holds the old name.
        enter(editor);
        QCOMPARE(m_errors, QStringList());
        QCOMPARE(f.people.state(), DatasetState::Edit);
        QCOMPARE(f.index(1, "name").data().toString(), QStringLiteral("Сидоров"));
        QCOMPARE(f.stored(2, "name").toString(), QStringLiteral("петров")); // not yet written
        // Leaving the row posts it: the dataset returns to Browse and the new name is stored.
        QTest::keyClick(f.table(), Qt::Key_Down);
        QCOMPARE(f.people.state(), DatasetState::Browse);
        QCOMPARE(f.stored(2, "name").toString(), QStringLiteral("Сидоров"));
        QCOMPARE(f.table()->currentIndex().row(), 2);
        QCOMPARE(f.people.recNo(), 2);
        QVERIFY(m_errors.isEmpty());
    }

    void escapeCancels()
    {
        // No options are changed; these checks rely on the default immediate editor, which a click
        // opens.
        Fixture f;
        QWidget *editor = f.clickEdit(0, "city");
        typeText(editor, QStringLiteral("Омск"));
        // Tab commits the text into the record and opens the next cell's editor, so the record
        // stays in Edit.
        QTest::keyClick(editor, Qt::Key_Tab); // commits, moves to the next cell
        QCOMPARE(f.people.state(), DatasetState::Edit);
        QWidget *next = f.table()->indexWidget(f.table()->currentIndex());
        QVERIFY(next);
        // The first Escape closes only the next cell's editor; the second, on the table, cancels
        // the record and brings the old city back.
        QTest::keyClick(next, Qt::Key_Escape);
        QTest::keyClick(f.table(), Qt::Key_Escape);
        QCOMPARE(f.people.state(), DatasetState::Browse);
        QCOMPARE(f.index(0, "city").data().toString(), QStringLiteral("Москва"));
        QCOMPARE(f.stored(1, "city").toString(), QStringLiteral("Москва"));
    }

    void failedPostKeepsRowInEdit()
    {
        Fixture f;
        // A required field makes the post fail once the name is empty.
        f.people.fieldByName(QStringLiteral("name"))->setRequired(true);
        QWidget *editor = f.clickEdit(2, "name");
        QTest::keyClick(editor, Qt::Key_Backspace);
        enter(editor);
        QCOMPARE(f.people.state(), DatasetState::Edit);
        // The post fails on leaving the row, so it reports one error naming the field. Row 2 stays
        // current, selected and in Edit, instead of the move going ahead.
        QTest::keyClick(f.table(), Qt::Key_Down);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(m_errors.first().contains(QStringLiteral("name")));
        QCOMPARE(f.people.state(), DatasetState::Edit);
        QCOMPARE(f.table()->currentIndex().row(), 2);
        QCOMPARE(f.people.recNo(), 2);
        QCOMPARE(f.table()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(f.table()->selectionModel()->selectedRows().first().row(), 2);
        // Fixing the value lets the row go.
        editor = f.clickEdit(2, "name");
        typeText(editor, QStringLiteral("Ёлкина"));
        enter(editor);
        QTest::keyClick(f.table(), Qt::Key_Down);
        QCOMPARE(f.people.state(), DatasetState::Browse);
        QCOMPARE(f.stored(3, "name").toString(), QStringLiteral("Ёлкина"));
    }

    void newItemRowAppends()
    {
        Fixture f;
        // The new-item row takes shown row 0 and pushes the six records to rows 1 to 6, which
        // gives 7 rows.
        ViewOptions vo = f.view->optionsView();
        vo.newItemRow = true;
        vo.newItemRowInfoText = QStringLiteral("Щелкните здесь для ввода новой строки");
        f.view->setOptionsView(vo);
        DataOptions dop = f.view->optionsData();
        // Without appending the new-item row cannot be edited, as the end of this test shows.
        dop.appending = true;
        f.view->setOptionsData(dop);
        QCOMPARE(f.model()->rowKind(0), GridModel::RowKind::NewItem);
        QCOMPARE(f.model()->rowCount(), 7);
        QWidget *editor = f.clickEdit(0, "name");
        QVERIFY(editor);
        typeText(editor, QStringLiteral("Новиков"));
        enter(editor);
        // The typed value puts the dataset in Insert, but the new record still lives in the
        // new-item row, so the row count stays at 7.
        QVERIFY(f.model()->isNewItemEditing());
        QCOMPARE(f.people.state(), DatasetState::Insert);
        QCOMPARE(f.model()->rowCount(), 7); // still in the new-item row
        // Moving down posts it. There are now 7 records and 8 rows, and the new record shows last
        // at row 7 because nothing is sorted. Its stored id is 7.
        QTest::keyClick(f.table(), Qt::Key_Down);
        QCOMPARE(f.people.state(), DatasetState::Browse);
        QCOMPARE(f.people.recordCount(), 7);
        QCOMPARE(f.model()->rowCount(), 8);
        QCOMPARE(f.index(7, "name").data().toString(), QStringLiteral("Новиков"));
        QVERIFY(!f.model()->isNewItemEditing());
        QCOMPARE(f.stored(7, "name").toString(), QStringLiteral("Новиков"));

        // An untouched new-item row adds nothing; with appending off it cannot be edited.
        dop.appending = false;
        f.view->setOptionsData(dop);
        QVERIFY(!(f.model()->flags(f.index(0, "name")) & Qt::ItemIsEditable));
        QVERIFY(!f.clickEdit(0, "name"));
        QCOMPARE(f.people.recordCount(), 7);
    }

    void insertKeyAndSwitch()
    {
        Fixture f;
        BehaviorOptions bo = f.view->optionsBehavior();
        // This option puts the focus on the first editable cell of an inserted record; id cannot
        // be edited, so name gets it.
        bo.focusFirstCellOnNewRecord = true;
        f.view->setOptionsBehavior(bo);
        f.view->setFocusedRow(3);
        f.table()->setFocus();
        // Insert adds a record in front of the focused one, which then shows at row 3, so the
        // current row stays 3 and the count becomes 7.
        QTest::keyClick(f.table(), Qt::Key_Insert);
        QCOMPARE(f.people.state(), DatasetState::Insert);
        QCOMPARE(f.model()->rowCount(), 7);
        QCOMPARE(f.table()->currentIndex().row(), 3);
        QCOMPARE(f.table()->currentIndex().column(), f.field("name")); // id is not editable
        QWidget *editor = f.table()->indexWidget(f.table()->currentIndex());
        QVERIFY(editor);
        typeText(editor, QStringLiteral("Зайцев"));
        enter(editor);
        // Moving up leaves the new record and posts it, and it stays at row 3 because nothing is
        // sorted.
        QTest::keyClick(f.table(), Qt::Key_Up);
        QCOMPARE(f.people.state(), DatasetState::Browse);
        QCOMPARE(f.people.recordCount(), 7);
        QCOMPARE(f.index(3, "name").data().toString(), QStringLiteral("Зайцев"));

        DataOptions dop = f.view->optionsData();
        // With inserting off the Insert key does nothing, and the dataset stays in Browse.
        dop.inserting = false;
        f.view->setOptionsData(dop);
        QTest::keyClick(f.table(), Qt::Key_Insert);
        QCOMPARE(f.people.state(), DatasetState::Browse);
        QCOMPARE(f.people.recordCount(), 7);
    }

    void deleteKey_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("asked");
        // Each row gives the deleting option, whether to confirm, the queued answer, the records
        // left and the questions expected. 5 left means the record was deleted.
        QTest::newRow("confirmed") << true << true << true << 5 << 1;
        QTest::newRow("declined") << true << true << false << 6 << 1;
        QTest::newRow("no confirmation") << true << false << false << 5 << 0;
        QTest::newRow("deleting off") << false << false << false << 6 << 0;
    }
    void deleteKey()
    {
        QFETCH(bool, deleting);
        QFETCH(bool, confirm);
        QFETCH(bool, answer);
        QFETCH(int, left);
        QFETCH(int, asked);
        Fixture f;
        DataOptions dop = f.view->optionsData();
        dop.deleting = deleting;
        dop.deletingConfirmation = confirm;
        f.view->setOptionsData(dop);
        // The answer is queued in every row but taken only when a question is asked.
        m_dialogs.queueYesNo(answer);
        // Focused row 1 is the record with id 2, which is what the checks below look for.
        f.view->setFocusedRow(1);
        // Ctrl+Delete is the key that deletes; it respects deleting and deletingConfirmation, and
        // without confirmation no question is counted.
        QTest::keyClick(f.table(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_dialogs.count(QStringLiteral("ask")), asked);
        QCOMPARE(f.people.recordCount(), left);
        QCOMPARE(f.model()->rowCount(), left);
        // After a delete the record is gone both from the table, where stored finds no id 2, and
        // from the names shown.
        if (left == 5) {
            QVERIFY(!f.stored(2, "name").isValid());
            QVERIFY(!f.names().contains(QStringLiteral("петров")));
        }
    }

    void multiSelectDelete()
    {
        Fixture f;
        SelectionOptions so = f.view->optionsSelection();
        // With multiSelect a Ctrl click adds a row to the selection instead of replacing it.
        so.multiSelect = true;
        f.view->setOptionsSelection(so);
        DataOptions dop = f.view->optionsData();
        // Confirmation is off, so no queued answer is needed.
        dop.deletingConfirmation = false;
        f.view->setOptionsData(dop);
        QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, {}, f.cellCenter(1, "id"));
        QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, Qt::ControlModifier, f.cellCenter(4, "id"));
        // Rows 1 and 4 are selected; without sorting they are records 1 and 4, and both are
        // deleted together, leaving four names.
        QCOMPARE(f.view->selectedRows(), (std::vector<int>{1, 4}));
        QTest::keyClick(f.table(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.names(), (QStringList{QStringLiteral("Иванов"), QStringLiteral("Ёлкин"), QStringLiteral("Елисеев"),
                                         QStringLiteral("абрамов")}));
    }

    void readOnlyView()
    {
        Fixture f;
        DataOptions dop = f.view->optionsData();
        // All four data options are off and the immediate editor is off, so every way into editing
        // below must be refused.
        dop.editing = dop.inserting = dop.deleting = dop.appending = false;
        f.view->setOptionsData(dop);
        BehaviorOptions bo = f.view->optionsBehavior();
        bo.immediateEditor = false;
        f.view->setOptionsBehavior(bo);
        QVERIFY(!f.clickEdit(1, "name"));
        // F2, typing, Insert, Ctrl+Delete and a click on the check box cell are each tried in
        // turn.
        QTest::keyClick(f.table(), Qt::Key_F2);
        typeText(f.table(), QStringLiteral("x"));
        QTest::keyClick(f.table(), Qt::Key_Insert);
        QTest::keyClick(f.table(), Qt::Key_Delete, Qt::ControlModifier);
        QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, {}, f.cellCenter(1, "active"));
        QCOMPARE(f.people.state(), DatasetState::Browse);
        QCOMPARE(f.people.recordCount(), 6);
        QVERIFY(!f.table()->isEditing());
        // The record with id 2 keeps active = 0, so the check box click did not toggle it.
        QCOMPARE(f.stored(2, "active").toInt(), 0);
    }

    void immediateEditorSwitch()
    {
        Fixture f;
        BehaviorOptions bo = f.view->optionsBehavior();
        // Without the immediate editor a click only moves the current cell.
        bo.immediateEditor = false;
        f.view->setOptionsBehavior(bo);
        QVERIFY(!f.clickEdit(1, "name"));
        QCOMPARE(f.table()->currentIndex(), f.index(1, "name"));
        // F2 opens the editor on the current cell, Escape closes it, and Enter on the table opens
        // it again.
        QTest::keyClick(f.table(), Qt::Key_F2);
        QVERIFY(f.table()->indexWidget(f.index(1, "name")));
        QTest::keyClick(f.table()->indexWidget(f.index(1, "name")), Qt::Key_Escape);
        enter(f.table());
        QVERIFY(f.table()->indexWidget(f.index(1, "name")));
    }

    void keyboardNavigation()
    {
        Fixture f;
        ViewOptions vo = f.view->optionsView();
        // The new-item row at 0 shifts the records down by one, so shown row r is record r - 1.
        vo.newItemRow = true;
        f.view->setOptionsView(vo);
        f.view->setFocusedRow(3);
        f.view->setFocusedColumn(f.col("city"));
        // Ctrl+End goes to shown row 6, which is record 5.
        QTest::keyClick(f.table(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.table()->currentIndex().row(), 6);
        QCOMPARE(f.people.recNo(), 5);
        // Ctrl+Home stops at row 1, the first record, and keeps the column.
        QTest::keyClick(f.table(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f.table()->currentIndex().row(), 1); // first record, not the new-item row
        QCOMPARE(f.table()->currentIndex().column(), f.field("city"));
        QTest::keyClick(f.table(), Qt::Key_Tab);
        QCOMPARE(f.table()->currentIndex().column(), f.field("amount"));
        // Tab moves to the next column, and Down from row 1 reaches row 2, which is record 1.
        QTest::keyClick(f.table(), Qt::Key_Down);
        QCOMPARE(f.people.recNo(), 1);
    }

    void currentRecordFollowsBothWays()
    {
        Fixture f;
        // Moving the dataset moves the current row, and clicking a row moves the dataset.
        f.people.moveTo(4);
        QCOMPARE(f.table()->currentIndex().row(), 4);
        QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, {}, f.cellCenter(2, "id"));
        QCOMPARE(f.people.recNo(), 2);
        // A sort by name makes shown rows differ from dataset rows, so both directions are checked
        // through the mapping.
        f.clickHeader("name"); // sorted: shown rows differ from dataset rows
        f.people.moveTo(3);    // Елисеев
        QCOMPARE(f.index(f.table()->currentIndex().row(), "name").data().toString(), QStringLiteral("Елисеев"));
        // Row 0 after the sort holds the lower-case name that starts with 'а', which is record 5.
        QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, {}, f.cellCenter(0, "id"));
        QCOMPARE(f.people.recNo(), 5); // абрамов
    }

    // ---- sorting, filtering, grouping, summaries

    void sortByHeaderClicks()
    {
        Fixture f;
        // One click sorts ascending by the collation: case ignored and ё read as е, so the
        // lower-case 'а' name comes first and the lower-case 'п' name last.
        f.clickHeader("name");
        QCOMPARE(f.names(), (QStringList{QStringLiteral("абрамов"), QStringLiteral("Елисеев"), QStringLiteral("Ёлкин"),
                                         QStringLiteral("Жуков"), QStringLiteral("Иванов"), QStringLiteral("петров")}));
        QCOMPARE(f.col("name")->sortOrder(), SortOrder::Ascending);
        // A second click on the same header turns the order to descending.
        f.clickHeader("name");
        QCOMPARE(f.names().first(), QStringLiteral("петров"));
        QCOMPARE(f.col("name")->sortOrder(), SortOrder::Descending);
        // City alone, then name added with Shift.
        f.clickHeader("city");
        QCOMPARE(f.col("name")->sortOrder(), SortOrder::None);
        // Shift adds name as the second key. Records sort by city (Kazan, Moscow, Tver) and then
        // by name within each city.
        f.clickHeader("name", Qt::ShiftModifier);
        QCOMPARE(f.col("city")->sortIndex(), 0);
        QCOMPARE(f.col("name")->sortIndex(), 1);
        QCOMPARE(f.names(), (QStringList{QStringLiteral("Елисеев"), QStringLiteral("абрамов"), QStringLiteral("Ёлкин"),
                                         QStringLiteral("Иванов"), QStringLiteral("Жуков"), QStringLiteral("петров")}));
        // Numbers sort as numbers, empty values first.
        f.clickHeader("amount");
        QCOMPARE(f.names(),
                 (QStringList{QStringLiteral("Ёлкин"), QStringLiteral("абрамов"), QStringLiteral("петров"),
                              QStringLiteral("Жуков"), QStringLiteral("Иванов"), QStringLiteral("Елисеев")}));
        // Clearing sorting brings back the dataset order, so the record with id 1 is first again.
        trigger(f.view->createHeaderMenu(f.col("amount")), "actionClearSorting");
        QCOMPARE(f.names().first(), QStringLiteral("Иванов"));
    }

    void sortedRowFollowsEdit()
    {
        Fixture f;
        f.clickHeader("name");
        // The first row after the sort is the name starting with 'а'.
        QWidget *editor = f.clickEdit(0, "name"); // абрамов
        typeText(editor, QStringLiteral("Яковлев"));
        enter(editor);
        // Posting the edit re-sorts the record, and a name starting with 'Я' moves it to the end.
        // QTRY_COMPARE keeps processing events until the names match or it times out.
        QTest::keyClick(f.table(), Qt::Key_Down);
        QTRY_COMPARE(f.names().last(), QStringLiteral("Яковлев"));
        QCOMPARE(f.people.state(), DatasetState::Browse);
    }

    // Records edited, inserted, cancelled and deleted one at a time, in random order, under sorting,
    // filtering and grouping: after each change the rows shown must be those a model built from
    // scratch shows, reached without a model reset.
    void rowByRowMatchesRebuild_data()
    {
        // Each row sets the grouping depth, the expanded state, the new-item row, whether sorting
        // goes by the lookup text of kind, the footer mode and a fixed seed, so a failure can be
        // replayed.
        QTest::addColumn<int>("groupLevels");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("newItemRow");
        QTest::addColumn<bool>("lookupSort");
        QTest::addColumn<int>("footers");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("two levels expanded, footers")
            << 2 << true << false << false << int(GroupFootersMode::Always) << 11u;
        QTest::newRow("one level collapsed") << 1 << false << false << false << int(GroupFootersMode::Invisible) << 12u;
        QTest::newRow("sorted and filtered only")
            << 0 << true << false << false << int(GroupFootersMode::Invisible) << 13u;
        QTest::newRow("new-item row") << 1 << true << true << false << int(GroupFootersMode::VisibleWhenExpanded)
                                      << 14u;
        QTest::newRow("sorted by lookup text") << 1 << true << false << true << int(GroupFootersMode::Invisible) << 15u;
    }
    void rowByRowMatchesRebuild()
    {
        QFETCH(int, groupLevels);
        QFETCH(bool, expanded);
        QFETCH(bool, newItemRow);
        QFETCH(bool, lookupSort);
        QFETCH(int, footers);
        QFETCH(quint32, seed);
        Fixture f;
        // The fixed seed makes the same sequence of operations and values happen on every run.
        QRandomGenerator rng(seed);
        TableView &v = *f.view;
        // beginUpdate and endUpdate wrap the whole setup, so the model is built once for the
        // settings together.
        v.beginUpdate();
        ViewOptions vo = v.optionsView();
        vo.newItemRow = newItemRow;
        vo.groupFooters = GroupFootersMode(footers);
        v.setOptionsView(vo);
        // The kind column shows kind titles through a lookup and sorts by those texts, descending,
        // with name as a second key added by the third argument.
        if (lookupSort) {
            auto lookup = std::make_unique<LookupComboBoxProperties>();
            lookup->setListSource(&f.kinds);
            lookup->setListFieldNames(QStringLiteral("title"));
            f.col("kind")->setProperties(std::move(lookup));
            v.sortBy(f.col("kind"), SortOrder::Descending);
            v.sortBy(f.col("name"), SortOrder::Ascending, true);
        } else {
            // Without the lookup, sorting is by name and then by amount descending.
            v.sortBy(f.col("name"), SortOrder::Ascending);
            v.sortBy(f.col("amount"), SortOrder::Descending, true);
        }
        if (groupLevels >= 1)
            v.groupBy(f.col("city"));
        if (groupLevels >= 2)
            v.groupBy(f.col("active"));
        // A group sum on amount gives footers and group rows a value that must stay right as
        // records change.
        f.col("amount")->setGroupSummary(SummaryKind::Sum);
        GridFilter filter;
        // Both conditions are on amount, one for nulls and one for values from 5 up. The values
        // below include 1.0, which is under 5.
        filter.addCondition(f.col("amount")->name(), FilterOperator::IsNull, QVariant());
        filter.addCondition(f.col("amount")->name(), FilterOperator::GreaterEqual, 5);
        v.setFilter(filter);
        v.endUpdate();
        // Expanding or collapsing is done after endUpdate, on the built groups.
        if (expanded)
            v.expandAll();
        else
            v.collapseAll();
        GridModel *m = f.model();
        // Counts model resets from here on. Each change must reach the rows through row-level
        // signals, so the count must be zero at the end.
        QSignalSpy resets(m, &QAbstractItemModel::modelReset);

        // The names differ only in case or in ё against е, so sorting must fall back to exact text
        // to break ties.
        const QStringList names{QStringLiteral("Белов"), QStringLiteral("белов"), QStringLiteral("Ёжиков"),
                                QStringLiteral("Ежов"),  QStringLiteral("Яшин"),  QStringLiteral("Аксёнов")};
        // The empty QString is stored as a null city, which makes a group of its own.
        const QStringList cities{QStringLiteral("Москва"), QStringLiteral("Тверь"), QStringLiteral("Омск"),
                                 QStringLiteral("Сочи"), QString()};
        const QList<QVariant> amounts{QVariant(),     QVariant(5.0), QVariant(10.0),
                                      QVariant(20.5), QVariant(1.0), QVariant(300.0)};
        // Picks an element uniformly; list.size() must not be zero.
        auto pick = [&](const auto &list) { return list.at(qsizetype(rng.bounded(quint32(list.size())))); };
        // Changes count randomly chosen fields of the current record; a field may be picked twice.
        auto setRandomFields = [&](int count) {
            for (int i = 0; i < count; ++i) {
                switch (rng.bounded(5)) {
                case 0: f.people.setFieldValue(f.field("name"), pick(names)); break;
                case 1: {
                    const QString c = pick(cities);
                    f.people.setFieldValue(f.field("city"), c.isNull() ? QVariant() : QVariant(c));
                    break;
                }
                case 2: f.people.setFieldValue(f.field("amount"), pick(amounts)); break;
                case 3: f.people.setFieldValue(f.field("active"), rng.bounded(2) == 1); break;
                default:
                    // kind is null one time in four, otherwise 1, 2 or 3, since the upper bound of
                    // bounded is exclusive.
                    f.people.setFieldValue(f.field("kind"),
                                           rng.bounded(4) == 0 ? QVariant() : QVariant(rng.bounded(1, 4)));
                    break;
                }
            }
        };

        // 160 random steps per data row, each followed by a full comparison with a freshly built
        // model.
        for (int step = 0; step < 160; ++step) {
            const int count = f.people.recordCount();
            // Values 0 to 6 are always possible. Value 7 exists only with the new-item row and
            // goes to the final else.
            const int op = int(rng.bounded(newItemRow ? 8 : 7));
            QString what;
            // Fewer than three records forces an insert, so deletes never empty the dataset and
            // moveTo always has a record.
            if (count < 3 || op == 2) {
                what = QStringLiteral("insert, post");
                if (count > 0)
                    f.people.moveTo(int(rng.bounded(quint32(count))));
                // -1 when there were no records; otherwise the shown row of the record in front of
                // which the insert goes.
                const int shownBefore = count > 0 ? m->displayRow(f.people.recNo()) : -1;
                // The inserted record takes the position of the current one, so displayRow of the
                // new recNo must equal that shown row until the post re-sorts it.
                f.people.insert();
                // Until it is posted the new record stands where it was inserted.
                if (shownBefore >= 0)
                    QCOMPARE(m->displayRow(f.people.recNo()), shownBefore);
                setRandomFields(3);
                f.people.post();
            } else if (op == 0 || op == 6) {
                what = QStringLiteral("edit, post");
                const int r = int(rng.bounded(quint32(count)));
                f.people.moveTo(r);
                setRandomFields(1 + int(rng.bounded(2)));
                f.people.post();
                // After the post the record may move. displayRow is negative when the record is
                // filtered out or hidden in a collapsed group, and then there is no focus to
                // check.
                const int shown = m->displayRow(f.people.recNo());
                if (shown >= 0) // the focus stays on the record it was on
                    QCOMPARE(v.focusedRow(), shown);
            } else if (op == 1) {
                what = QStringLiteral("edit, cancel");
                f.people.moveTo(int(rng.bounded(quint32(count))));
                setRandomFields(2);
                // The cancel must restore the record's old place, group and summary.
                f.people.cancel();
            } else if (op == 3) {
                what = QStringLiteral("insert, cancel");
                f.people.moveTo(int(rng.bounded(quint32(count))));
                f.people.insert();
                setRandomFields(2);
                // Cancelling an insert removes the record again.
                f.people.cancel();
            } else if (op == 4) {
                what = QStringLiteral("append, post");
                f.people.append();
                setRandomFields(3);
                f.people.post();
            } else if (op == 5) {
                what = QStringLiteral("delete");
                f.people.moveTo(int(rng.bounded(quint32(count))));
                f.people.deleteRecord();
            } else {
                what = QStringLiteral("new-item row, post");
                m->beginNewItem();
                setRandomFields(3);
                f.people.post();
            }
            // Queued work runs before the comparison, so the model has seen every signal.
            QCoreApplication::processEvents();

            // The reference model gets the same footer mode, field properties, group summaries,
            // headers, expanded state and row spec as the view's model. The dataset is attached
            // last, after every setting.
            GridModel reference;
            reference.setNewItemRowVisible(newItemRow);
            reference.setGroupFootersMode(GroupFootersMode(footers));
            for (int fi = 0; fi < f.people.fieldCount(); ++fi) {
                if (GridColumn *c = v.columnOfField(fi)) {
                    reference.setFieldProperties(fi, c->properties());
                    reference.setGroupSummary(fi, c->groupSummary());
                    reference.setHeaderData(fi, Qt::Horizontal, m->headerData(fi, Qt::Horizontal));
                }
            }
            reference.setAllExpanded(expanded);
            reference.setRowSpec(m->rowSpec());
            reference.setDataset(&f.people);
            // Step number and operation name, so a failure message tells which random step broke.
            const QByteArray context = QStringLiteral("step %1: %2").arg(step).arg(what).toUtf8();
            // The model's own check of its internal structures; an empty string means they agree.
            const QString inconsistency = m->shownRows().checkConsistency();
            QVERIFY2(inconsistency.isEmpty(),
                     qPrintable(QString::fromUtf8(context) + QLatin1Char(' ') + inconsistency));
            // On a mismatch both listings are printed in full before the test fails, so the first
            // differing row can be found.
            if (describeRows(*m) != describeRows(reference)) {
                qWarning().noquote() << context << "\nrow by row:\n"
                                     << describeRows(*m).join(QLatin1Char('\n')) << "\nrebuilt:\n"
                                     << describeRows(reference).join(QLatin1Char('\n'));
                QFAIL(context.constData());
            }
            // The sorted record order must match too, not only the rows shown.
            QVERIFY2(m->orderedRows() == reference.orderedRows(), context.constData());
            // Every shown data row must map to its dataset row and back again.
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->rowKind(r) == GridModel::RowKind::Data)
                    QVERIFY2(m->displayRow(m->datasetRow(r)) == r, context.constData());
            // The total sum over the filtered records must match, which catches a summary that was
            // not updated.
            QCOMPARE(m->summary(f.field("amount"), SummaryKind::Sum),
                     reference.summary(f.field("amount"), SummaryKind::Sum));
        }
        // No resets over the 160 steps: every change was applied row by row.
        QCOMPARE(resets.count(), 0);
        QVERIFY(m_errors.isEmpty());
    }

    void incrementalSearch()
    {
        Fixture f;
        // Incremental search runs over the shown, sorted order of the focused column.
        f.clickHeader("name");
        f.view->setFocusedRow(0);
        f.view->setFocusedColumn(f.col("name"));
        // Typing on the table, not in an editor, searches by prefix: "ж" goes to the first name
        // starting with ж.
        typeText(f.table(), QStringLiteral("ж"));
        QCOMPARE(f.index(f.table()->currentIndex().row(), "name").data().toString(), QStringLiteral("Жуков"));
        // Backspace drops the last search character, and then "ел" finds the first name starting
        // with "ел". With ё read as е, a name starting with "Ёл" also matches, but the "Ели" name
        // sorts before it.
        QTest::keyClick(f.table(), Qt::Key_Backspace);
        typeText(f.table(), QStringLiteral("ел"));
        QCOMPARE(f.index(f.table()->currentIndex().row(), "name").data().toString(), QStringLiteral("Елисеев"));
        // Searching starts no editor and leaves the record in Browse.
        QVERIFY(!f.table()->isEditing());
        QCOMPARE(f.people.state(), DatasetState::Browse);
    }

    void filterByValueAndBar()
    {
        Fixture f;
        GridHeader *h = f.view->header();
        // The filter button in the city header opens the value popup.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, h->filterButtonRect(f.field("city")).center());
        auto *popup = f.view->findChild<ValueFilterPopup *>();
        QVERIFY(popup);
        QListWidget *list = popup->list();
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        // The first four entries are skipped; after them come the distinct cities in sorted order.
        QCOMPARE(items.mid(4),
                 (QStringList{QStringLiteral("Казань"), QStringLiteral("Москва"), QStringLiteral("Тверь")}));
        // Item 5 is Moscow, whose three records remain. The filter bar then shows the condition
        // with its active box checked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(5)).center());
        QCoreApplication::processEvents();
        QCOMPARE(f.model()->rowCount(), 3);
        QVERIFY(f.view->filterBar()->isVisible());
        QCOMPARE(f.view->filterBar()->text(), QStringLiteral("city = Москва"));
        QVERIFY(f.view->filterBar()->activeCheck()->isChecked());

        // Unchecking keeps the filter but switches it off: all six rows come back and the bar
        // stays.
        QTest::mouseClick(f.view->filterBar()->activeCheck(), Qt::LeftButton);
        QCOMPARE(f.model()->rowCount(), 6);
        QVERIFY(!f.view->filter().isActive());
        QVERIFY(f.view->filterBar()->isVisible());
        // Switching it on from code must check the box again.
        f.view->setFilterActive(true); // the program switches it back on
        QCOMPARE(f.model()->rowCount(), 3);
        QVERIFY(f.view->filterBar()->activeCheck()->isChecked());

        // Clearing removes the filter and hides the bar.
        QTest::mouseClick(f.view->filterBar()->clearButton(), Qt::LeftButton);
        QCOMPARE(f.model()->rowCount(), 6);
        QVERIFY(!f.view->filterBar()->isVisible());
    }

    void filterConditions_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("expected");
        // Turns UTF-8 literals into a QStringList for the expected names.
        const auto L = [](std::initializer_list<const char *> l) {
            QStringList out;
            for (const char *s : l)
                out << QString::fromUtf8(s);
            return out;
        };
        // Expected names are in dataset order because nothing is sorted. Above 40 are 100.5, 300
        // and 50.
        QTest::newRow("amount > 40") << "amount" << int(FilterOperator::Greater) << QVariant(40)
                                     << L({"Иванов", "Елисеев", "Жуков"});
        // Matches 20 and 10; the null amount is matched by neither comparison.
        QTest::newRow("amount <= 20") << "amount" << int(FilterOperator::LessEqual) << QVariant(20.0)
                                      << L({"петров", "абрамов"});
        QTest::newRow("amount empty") << "amount" << int(FilterOperator::IsNull) << QVariant() << L({"Ёлкин"});
        // An upper-case pattern still matches names ending in lower-case "ов", so Like ignores
        // case.
        QTest::newRow("name like") << "name" << int(FilterOperator::Like) << QVariant(QStringLiteral("%ОВ"))
                                   << L({"Иванов", "петров", "Жуков", "абрамов"});
        QTest::newRow("name not like") << "name" << int(FilterOperator::NotLike) << QVariant(QStringLiteral("%ов"))
                                       << L({"Ёлкин", "Елисеев"});
        // Compares with the collation: ё counts as е, and lower-case 'а' comes before ж.
        QTest::newRow("name < ж") << "name" << int(FilterOperator::Less) << QVariant(QStringLiteral("ж"))
                                  << L({"Ёлкин", "Елисеев", "абрамов"});
        QTest::newRow("born >= 1990") << "born" << int(FilterOperator::GreaterEqual) << QVariant(QDate(1990, 1, 1))
                                      << L({"Ёлкин", "Жуков"});
        QTest::newRow("active = true") << "active" << int(FilterOperator::Equal) << QVariant(true)
                                       << L({"Иванов", "Ёлкин", "Жуков"});
        QTest::newRow("city <> Москва") << "city" << int(FilterOperator::NotEqual) << QVariant(QStringLiteral("Москва"))
                                        << L({"петров", "Елисеев", "Жуков"});
    }
    void filterConditions()
    {
        QFETCH(QString, column);
        QFETCH(int, op);
        QFETCH(QVariant, value);
        QFETCH(QStringList, expected);
        Fixture f;
        GridFilter filter;
        filter.addCondition(f.view->columnByFieldName(column)->name(), FilterOperator(op), value);
        f.view->setFilter(filter);
        QCOMPARE(f.names(), expected);
    }

    void filterDialog()
    {
        Fixture f;
        // The header menu's filter action opens a dialog that is found by object name.
        trigger(f.view->createHeaderMenu(f.col("amount")), "actionFilter");
        auto *dlg = f.view->findChild<QDialog *>(QStringLiteral("filterConditionDialog"));
        QVERIFY(dlg);
        auto *op = dlg->findChild<QComboBox *>(QStringLiteral("filterOperator"));
        op->setCurrentIndex(op->findText(QStringLiteral(">=")));
        typeText(dlg->findChild<QLineEdit *>(QStringLiteral("filterValue")), QStringLiteral("50"));
        auto *op2 = dlg->findChild<QComboBox *>(QStringLiteral("filterOperator2"));
        op2->setCurrentIndex(op2->findText(QStringLiteral("<")));
        typeText(dlg->findChild<QLineEdit *>(QStringLiteral("filterValue2")), QStringLiteral("300"));
        // Two conditions joined with "and" keep the values from 50 up to but not including 300,
        // which are 100.5 and 50. 300 itself and the null are left out.
        enter(dlg);
        QCOMPARE(f.names(), (QStringList{QStringLiteral("Иванов"), QStringLiteral("Жуков")}));
        QCOMPARE(f.view->filterBar()->text(), QStringLiteral("amount >= 50 и amount < 300"));
    }

    void groupAndExpand()
    {
        Fixture f;
        // The header menu is reachable with a real right click.
        GridHeader *h = f.view->header();
        // A real right click inside the city section, delivered as a context menu event to the
        // header viewport.
        const QPoint at(h->sectionViewportPosition(f.field("city")) + 5, 5);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, h->viewport()->mapToGlobal(at));
        QApplication::sendEvent(h->viewport(), &ev);
        // The menu opens as the active popup; its group-by-box action is unchecked because the box
        // starts hidden.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("headerMenu"));
        QVERIFY(findAction(menu, "actionGroupByBox"));
        QVERIFY(!findAction(menu, "actionGroupByBox")->isChecked());
        menu->close();
        QVERIFY(!f.view->groupByBox()->isVisible()); // hidden by default

        // Grouping by city gives three collapsed groups in order Kazan, Moscow and Tver, with
        // three records in Moscow, and the city column is hidden.
        trigger(f.view->createHeaderMenu(f.col("city")), "actionGroupByColumn");
        QCOMPARE(f.model()->rowCount(), 3);
        QCOMPARE(f.model()->groupText(0), QStringLiteral("city : Казань"));
        QCOMPARE(f.model()->groupText(1), QStringLiteral("city : Москва"));
        QCOMPARE(f.model()->groupRecordCount(1), 3);
        QVERIFY(h->isSectionHidden(f.field("city")));
        // Expanding Moscow adds its three records: 3 + 3 = 6 rows, with Tver's group row at 5.
        QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, {}, f.table()->expandButtonRect(1).center());
        QCOMPARE(f.model()->rowCount(), 6);
        QVERIFY(f.model()->isExpanded(1));
        QCOMPARE(f.names(),
                 (QStringList{QStringLiteral("Иванов"), QStringLiteral("Ёлкин"), QStringLiteral("абрамов")}));
        // Keys on a group row.
        f.view->setFocusedRow(5); // Тверь
        // Plus on the Tver group row expands its two records, giving 8 rows, and Minus collapses
        // them again.
        QTest::keyClick(f.table(), Qt::Key_Plus);
        QCOMPARE(f.model()->rowCount(), 8);
        QTest::keyClick(f.table(), Qt::Key_Minus);
        QCOMPARE(f.model()->rowCount(), 6);

        // Group footers with a group summary.
        ViewOptions vo = f.view->optionsView();
        // A footer shows under expanded groups only, so Moscow's footer is row 5 and 7 rows show.
        // Its sum is 100.5 + 10 with the null left out, which is 110.5.
        vo.groupFooters = GroupFootersMode::VisibleWhenExpanded;
        f.view->setOptionsView(vo);
        f.col("amount")->setGroupSummary(SummaryKind::Sum);
        QCOMPARE(f.model()->rowCount(), 7); // Москва shows its footer
        QCOMPARE(f.model()->rowKind(5), GridModel::RowKind::GroupFooter);
        QCOMPARE(f.index(5, "amount").data().toString(), QStringLiteral("Сумма=110,5"));
        // Always gives every group a footer: 3 group rows, 3 Moscow records and 3 footers.
        vo.groupFooters = GroupFootersMode::Always;
        f.view->setOptionsView(vo);
        QCOMPARE(f.model()->rowCount(), 3 + 3 + 3);

        // Two levels, the second within the first.
        vo.groupFooters = GroupFootersMode::Invisible;
        f.view->setOptionsView(vo);
        // active as a second level: Kazan has one subgroup and Moscow and Tver have two each, so 3
        // + 5 + 6 rows show when all is expanded.
        f.view->groupBy(f.col("active"));
        f.view->expandAll();
        QCOMPARE(f.model()->rowCount(), 3 + 5 + 6);
        // Full collapse leaves the three top groups; clearing the grouping shows the six records
        // and the city column again.
        trigger(f.view->createGroupRowMenu(0), "actionFullCollapse");
        QCOMPARE(f.model()->rowCount(), 3);
        trigger(f.view->createGroupRowMenu(0), "actionClearGrouping");
        QCOMPARE(f.model()->rowCount(), 6);
        QVERIFY(!h->isSectionHidden(f.field("city")));
    }

    // ---- dragging columns

    void headerDragGroupsAtDropPosition()
    {
        Fixture f;
        f.showGroupByBox();
        GridHeader *h = f.view->header();
        QWidget *hv = h->viewport();
        GroupByBox *box = f.view->groupByBox();

        // A small move is still a click in the making; past the drag distance the column follows.
        QTest::mousePress(hv, Qt::LeftButton, {}, f.headerPoint("city"));
        // A move of (2, -2) is within the drag distance, so no drag starts yet.
        QTest::mouseMove(hv, f.headerPoint("city") + QPoint(2, -2));
        QVERIFY(!f.view->columnDrag());
        // Mouse events keep going to the header viewport, so a point in the box is given in that
        // viewport's coordinates.
        const QPoint inBox = f.mapped(box, QPoint(60, box->height() / 2), hv);
        QTest::mouseMove(hv, inBox);
        ColumnDrag *drag = f.view->columnDrag();
        QVERIFY(drag);
        QVERIFY(drag->isVisible());
        QCOMPARE(drag->target(), ColumnDrag::Target::GroupByBox);
        QCOMPARE(drag->groupSlot(), 0);
        // The drop indicator is drawn inside the box at slot 0.
        QVERIFY(box->geometry().contains(drag->indicatorRect().topLeft()));
        QTest::mouseRelease(hv, Qt::LeftButton, {}, inBox);
        QVERIFY(!f.view->columnDrag());
        // The dropped column becomes group level 0, sorted ascending and hidden from the header.
        QCOMPARE(f.col("city")->groupIndex(), 0);
        QCOMPARE(f.col("city")->sortOrder(), SortOrder::Ascending);
        QCOMPARE(f.model()->rowCount(), 3);
        QCOMPARE(f.model()->groupText(0), QStringLiteral("city : Казань"));
        QVERIFY(h->isSectionHidden(f.field("city")));

        // In front of the existing group column, then after it: the drop position is the level.
        QTest::mousePress(hv, Qt::LeftButton, {}, f.headerPoint("active"));
        // A point near the left edge of item 0 gives slot 0. The indicator stands 5 pixels left of
        // the item, in the view's coordinates.
        const QPoint front = f.mapped(box, box->itemRect(0).topLeft() + QPoint(2, 4), hv);
        QTest::mouseMove(hv, front);
        QCOMPARE(f.view->columnDrag()->groupSlot(), 0);
        QCOMPARE(f.view->columnDrag()->indicatorRect().left(),
                 box->mapTo(f.view.get(), box->itemRect(0).topLeft()).x() - 5);
        // The drop puts active in front, so active becomes level 0 and city level 1.
        QTest::mouseRelease(hv, Qt::LeftButton, {}, front);
        QTest::mousePress(hv, Qt::LeftButton, {}, f.headerPoint("name"));
        // A point right of the last item gives slot 2, after both groups.
        const QPoint end = f.mapped(box, box->itemRect(1).topRight() + QPoint(30, 4), hv);
        QTest::mouseMove(hv, end);
        QCOMPARE(f.view->columnDrag()->groupSlot(), 2);

        // The picture while dragging, and of the grouped view after the drop.
        f.view->expandAll();
        // The image is only saved, for a look; the test checks only that saving worked.
        QVERIFY(f.view->grab().save(QStringLiteral("/tmp/grid_drag_indicator.png")));
        QTest::mouseRelease(hv, Qt::LeftButton, {}, end);
        QCOMPARE(f.view->groupedColumns(), (std::vector<GridColumn *>{f.col("active"), f.col("city"), f.col("name")}));
        f.view->expandAll();
        QCoreApplication::processEvents();
        QVERIFY(f.view->grab().save(QStringLiteral("/tmp/grid_drag_grouped.png")));
        // The first top group is active false, which shows as "Нет" and sorts first.
        QCOMPARE(f.model()->groupText(0), QStringLiteral("active : Нет"));
        QVERIFY(m_errors.isEmpty());
    }

    void groupByBoxItemDragReordersAndUngroups()
    {
        Fixture f;
        f.showGroupByBox();
        f.view->groupBy(f.col("city"));
        f.view->groupBy(f.col("active"));
        QCoreApplication::processEvents();
        GroupByBox *box = f.view->groupByBox();
        GridHeader *h = f.view->header();

        // Within the box: city goes behind active.
        QTest::mousePress(box, Qt::LeftButton, {}, box->itemRect(0).center());
        const QPoint behind = box->itemRect(1).topRight() + QPoint(30, 4);
        QTest::mouseMove(box, behind);
        QCOMPARE(f.view->columnDrag()->target(), ColumnDrag::Target::GroupByBox);
        QCOMPARE(f.view->columnDrag()->groupSlot(), 1);
        QTest::mouseRelease(box, Qt::LeftButton, {}, behind);
        QCOMPARE(f.view->groupedColumns(), (std::vector<GridColumn *>{f.col("active"), f.col("city")}));

        // Onto the header in front of "name": ungrouped and shown there.
        const QPoint onHeader = f.mapped(h->viewport(), f.headerPoint("name", 6), box);
        QTest::mousePress(box, Qt::LeftButton, {}, box->itemRect(1).center());
        QTest::mouseMove(box, onHeader);
        QCOMPARE(f.view->columnDrag()->target(), ColumnDrag::Target::Header);
        QCOMPARE(f.view->columnDrag()->headerSlot(), f.col("name"));
        QTest::mouseRelease(box, Qt::LeftButton, {}, onHeader);
        QCOMPARE(f.col("city")->groupIndex(), -1);
        QVERIFY(!h->isSectionHidden(f.field("city")));
        QCOMPARE(f.col("city")->index() + 1, f.col("name")->index());
        QCOMPARE(h->visualIndex(f.field("city")) + 1, h->visualIndex(f.field("name")));

        // Off the box anywhere else: ungrouped.
        const QPoint inRows = f.mapped(f.table()->viewport(), QPoint(200, 60), box);
        QTest::mousePress(box, Qt::LeftButton, {}, box->itemRect(0).center());
        QTest::mouseMove(box, inRows);
        QCOMPARE(f.view->columnDrag()->target(), ColumnDrag::Target::Ungroup);
        QTest::mouseRelease(box, Qt::LeftButton, {}, inRows);
        QVERIFY(f.view->groupedColumns().empty());
        QCOMPARE(f.model()->rowCount(), 6);

        // A click without a move still reverses the group order.
        f.view->groupBy(f.col("city"));
        QCoreApplication::processEvents();
        // A click without a move reverses the group's sort, so Tver comes first.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->itemRect(0).center());
        QCOMPARE(f.col("city")->sortOrder(), SortOrder::Descending);
        QCOMPARE(f.model()->groupText(0), QStringLiteral("city : Тверь"));
    }

    void headerDragMovesSizesAndCancels()
    {
        Fixture f;
        GridHeader *h = f.view->header();
        QWidget *hv = h->viewport();

        // Within the header the column moves to the arrows.
        QTest::mousePress(hv, Qt::LeftButton, {}, f.headerPoint("note"));
        QTest::mouseMove(hv, f.headerPoint("name", 5));
        QCOMPARE(f.view->columnDrag()->target(), ColumnDrag::Target::Header);
        QCOMPARE(f.view->columnDrag()->indicatorRect().left(),
                 hv->mapTo(f.view.get(), QPoint(h->sectionViewportPosition(f.field("name")), 0)).x());
        QTest::mouseRelease(hv, Qt::LeftButton, {}, f.headerPoint("name", 5));
        QCOMPARE(f.col("note")->index() + 1, f.col("name")->index());
        QCOMPARE(h->visualIndex(f.field("note")) + 1, h->visualIndex(f.field("name")));
        // The sort order stays None, because releasing after a drag is not a click.
        QCOMPARE(f.col("note")->sortOrder(), SortOrder::None); // a drag is no click

        // Escape drops nothing.
        const QList<int> before{h->visualIndex(f.field("city")), h->visualIndex(f.field("id"))};
        QTest::mousePress(hv, Qt::LeftButton, {}, f.headerPoint("city"));
        QTest::mouseMove(hv, f.headerPoint("id"));
        // Escape on the table cancels the drag. The release after it changes neither section, and
        // the drag object is gone.
        QTest::keyClick(f.table(), Qt::Key_Escape);
        QVERIFY(!f.view->columnDrag()->isVisible());
        QTest::mouseRelease(hv, Qt::LeftButton, {}, f.headerPoint("id"));
        QCOMPARE((QList<int>{h->visualIndex(f.field("city")), h->visualIndex(f.field("id"))}), before);
        QVERIFY(!f.view->columnDrag());

        // Grouping switched off: the box takes no column.
        f.showGroupByBox();
        CustomizeOptions co = f.view->optionsCustomize();
        // With column grouping off, a drag over the box has no target and groups nothing.
        co.columnGrouping = false;
        f.view->setOptionsCustomize(co);
        const QPoint inBox = f.mapped(f.view->groupByBox(), QPoint(60, 10), hv);
        QTest::mousePress(hv, Qt::LeftButton, {}, f.headerPoint("city"));
        QTest::mouseMove(hv, inBox);
        QCOMPARE(f.view->columnDrag()->target(), ColumnDrag::Target::None);
        QTest::mouseRelease(hv, Qt::LeftButton, {}, inBox);
        QVERIFY(f.view->groupedColumns().empty());

        // The border between two sections still sizes the left one.
        const int width = h->sectionSize(f.field("city"));
        // The last pixel of the city section is its border, so the drag resizes by 30 pixels
        // instead of starting a column drag; the column's own width follows.
        const QPoint edge(h->sectionViewportPosition(f.field("city")) + width - 1, h->height() / 2);
        QTest::mousePress(hv, Qt::LeftButton, {}, edge);
        QTest::mouseMove(hv, edge + QPoint(30, 0));
        QTest::mouseRelease(hv, Qt::LeftButton, {}, edge + QPoint(30, 0));
        QVERIFY(!f.view->columnDrag());
        QCOMPARE(h->sectionSize(f.field("city")), width + 30);
        QCOMPARE(f.col("city")->width(), width + 30);
    }

    void summaries_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("nullIgnore");
        QTest::addColumn<QVariant>("value");
        // Over the five non-null amounts 10, 20, 50, 100.5 and 300: the sum is 480.5, the minimum
        // 10, the maximum 300, the count 5, and the average 480.5 / 5 = 96.1.
        QTest::newRow("sum") << "actionSummarySum" << true << QVariant(480.5);
        QTest::newRow("min") << "actionSummaryMin" << true << QVariant(10.0);
        QTest::newRow("max") << "actionSummaryMax" << true << QVariant(300.0);
        QTest::newRow("count, nulls ignored") << "actionSummaryCount" << true << QVariant(5);
        // With nullIgnore off the count takes all six rows, including the null.
        QTest::newRow("count of rows") << "actionSummaryCount" << false << QVariant(6);
        QTest::newRow("average") << "actionSummaryAverage" << true << QVariant(96.1);
    }
    void summaries()
    {
        QFETCH(QString, action);
        QFETCH(bool, nullIgnore);
        QFETCH(QVariant, value);
        Fixture f;
        SummaryOptions so;
        so.nullIgnore = nullIgnore;
        f.view->setSummaryOptions(so);
        ViewOptions vo = f.view->optionsView();
        vo.footer = true;
        f.view->setOptionsView(vo);
        // The footer menu action sets the footer summary of the amount column.
        trigger(f.view->createFooterMenu(f.col("amount")), action.toLatin1().constData());
        QCOMPARE(f.view->footerSummaryValue(f.col("amount")).toDouble(), value.toDouble());
        // The footer follows the filter and edits.
        GridFilter filter;
        filter.addCondition(f.col("city")->name(), FilterOperator::Equal, QStringLiteral("Тверь"));
        f.view->setFilter(filter);
        // Tver holds amounts 20 and 50: sum 70, minimum 20, maximum 50, count 2 in both count rows
        // since neither is null, and average 35.
        const double inTver = action == QLatin1String("actionSummarySum")     ? 70
                              : action == QLatin1String("actionSummaryMin")   ? 20
                              : action == QLatin1String("actionSummaryMax")   ? 50
                              : action == QLatin1String("actionSummaryCount") ? 2
                                                                              : 35;
        QCOMPARE(f.view->footerSummaryValue(f.col("amount")).toDouble(), inTver);
    }

    void footerMenuByRightClick()
    {
        Fixture f;
        ViewOptions vo = f.view->optionsView();
        vo.footer = true;
        f.view->setOptionsView(vo);
        QCoreApplication::processEvents();
        FooterBar *footer = f.view->footerBar();
        const QRect cell = footer->cellRect(f.col("amount"));
        QVERIFY(cell.isValid());
        // A right click on the footer cell of amount, sent as a context menu event, must open the
        // footer menu.
        QContextMenuEvent ev(QContextMenuEvent::Mouse, cell.center(), footer->mapToGlobal(cell.center()));
        QApplication::sendEvent(footer, &ev);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("footerMenu"));
        findAction(menu, "actionSummarySum")->trigger();
        menu->close();
        // The text has the summary caption and the decimal comma of the test locale.
        QCOMPARE(f.view->footerSummaryText(f.col("amount")), QStringLiteral("Сумма=480,5"));
        // Sum and average are offered for numbers only.
        QMenu *textMenu = f.view->createFooterMenu(f.col("name"));
        // For a text column, Sum is shown but disabled, while Count stays enabled.
        QVERIFY(!findAction(textMenu, "actionSummarySum")->isEnabled());
        QVERIFY(findAction(textMenu, "actionSummaryCount")->isEnabled());
        delete textMenu;
    }

    void columnChooserAndHeaderMenu()
    {
        Fixture f;
        CustomizeOptions co = f.view->optionsCustomize();
        // With column hiding off, the header menu has neither the chooser nor the remove action.
        co.columnHiding = false;
        f.view->setOptionsCustomize(co);
        QMenu *plain = f.view->createHeaderMenu(f.col("city"));
        QVERIFY(!findAction(plain, "actionColumnChooser"));
        QVERIFY(!findAction(plain, "actionRemoveColumn"));
        delete plain;
        co.columnHiding = true;
        f.view->setOptionsCustomize(co);
        // Removing a column hides it from the view and the header.
        trigger(f.view->createHeaderMenu(f.col("city")), "actionRemoveColumn");
        QVERIFY(!f.col("city")->isVisible());
        QVERIFY(f.view->header()->isSectionHidden(f.field("city")));
        trigger(f.view->createHeaderMenu(f.col("name")), "actionColumnChooser");
        ColumnChooser *chooser = f.view->columnChooser();
        QVERIFY(chooser && chooser->isVisible());
        QListWidget *list = chooser->list();
        // One entry per column in column order, so an entry's row is the column's index; hidden
        // columns are unchecked.
        QCOMPARE(list->count(), 8);
        const int cityRow = f.col("city")->index();
        QCOMPARE(list->item(cityRow)->checkState(), Qt::Unchecked);
        list->setCurrentRow(cityRow);
        // Space toggles the current entry: city is shown again and note is hidden.
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(f.col("city")->isVisible());
        QVERIFY(!f.view->header()->isSectionHidden(f.field("city")));
        list->setCurrentRow(f.col("note")->index());
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(!f.col("note")->isVisible());
        f.view->closeColumnChooser();
    }

    void columnMoveSizeBestFit()
    {
        Fixture f;
        GridHeader *h = f.view->header();
        // Moving a header section to the front changes the column's index in the view.
        h->moveSection(h->visualIndex(f.field("amount")), 0);
        QCOMPARE(f.col("amount")->index(), 0);
        QCOMPARE(f.view->column(0), f.col("amount"));
        f.col("city")->setMinWidth(30);
        // 12 is below the minimum width of 30, so the section and the column both stay at 30.
        h->resizeSection(f.field("city"), 12);
        QCOMPARE(h->sectionSize(f.field("city")), 30);
        QCOMPARE(f.col("city")->width(), 30);
        BehaviorOptions bo = f.view->optionsBehavior();
        // With 1, best fit measures only the first record. The name column shrinks from 400 but
        // stays at least as wide as that record's name.
        bo.bestFitMaxRecordCount = 1; // only Иванов counts
        f.view->setOptionsBehavior(bo);
        f.col("name")->setWidth(400);
        trigger(f.view->createHeaderMenu(f.col("name")), "actionBestFit");
        const int narrow = f.col("name")->width();
        QVERIFY(narrow < 400);
        QVERIFY(narrow >= f.table()->fontMetrics().horizontalAdvance(QStringLiteral("Иванов")));
        f.col("note")->setWidth(20);
        // With 0, best fit reaches beyond the first record: the note column grows at least to the
        // width of the note held by the third record.
        bo.bestFitMaxRecordCount = 0;
        f.view->setOptionsBehavior(bo);
        trigger(f.view->createHeaderMenu(nullptr), "actionBestFitAll");
        QVERIFY(f.col("note")->width() >= f.table()->fontMetrics().horizontalAdvance(QStringLiteral("длинный текст")));
    }

    // ---- editors

    void fixedListEditor()
    {
        Fixture f;
        auto props = std::make_unique<ComboBoxProperties>();
        // Two lines separated by CRLF give two items; the trailing line break adds none.
        props->setItemsText(QStringLiteral("Москва\r\nТверь\r\n"));
        props->setDropDownListStyle(DropDownListStyle::FixedList);
        f.col("city")->setProperties(std::move(props));
        QCOMPARE(f.col("city")->propertiesClassName(), QStringLiteral("TcxComboBoxProperties"));
        // Shown row 3 holds Kazan, which is not in the list, so no item is current.
        auto *box = qobject_cast<QComboBox *>(f.clickEdit(3, "city")); // Казань is not listed
        QVERIFY(box);
        QVERIFY(!box->isEditable());
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("Москва"));
        QCOMPARE(box->currentIndex(), -1);
        // A fixed list is not editable, so typed text selects nothing; the value comes from the
        // chosen index, Tver, stored for id 4.
        typeText(box, QStringLiteral("Омск")); // free text goes nowhere
        box->setCurrentIndex(1);
        enter(box);
        QTest::keyClick(f.table(), Qt::Key_Down);
        QCOMPARE(f.stored(4, "city").toString(), QStringLiteral("Тверь"));
    }

    void historyListEditor()
    {
        Fixture f;
        auto props = std::make_unique<MruEditProperties>();
        // Three items with a limit of 3.
        props->setLookupItemsText(QStringLiteral("a\nb\nc"));
        props->setMaxItemCount(3);
        MruEditProperties *mru = props.get();
        f.col("city")->setProperties(std::move(props));
        auto *box = qobject_cast<QComboBox *>(f.clickEdit(0, "city"));
        QVERIFY(box && box->isEditable());
        QCOMPARE(box->count(), 3);
        box->lineEdit()->selectAll();
        typeText(box->lineEdit(), QStringLiteral("b"));
        // The committed value moves to the front of the history, giving b, a, c.
        enter(box);
        QCOMPARE(mru->lookupItems(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
        box = qobject_cast<QComboBox *>(f.clickEdit(1, "city"));
        box->lineEdit()->selectAll();
        typeText(box->lineEdit(), QStringLiteral("Омск"));
        enter(box);
        // A new value goes in front and the oldest, c, drops off at the limit.
        QCOMPARE(mru->lookupItems(), (QStringList{QStringLiteral("Омск"), QStringLiteral("b"), QStringLiteral("a")}));
        // Leaving the row posts the second edit. The first edit was posted when the click moved to
        // row 1.
        QTest::keyClick(f.table(), Qt::Key_Down);
        QCOMPARE(f.stored(2, "city").toString(), QStringLiteral("Омск"));
        QCOMPARE(f.stored(1, "city").toString(), QStringLiteral("b"));
    }

    void lookupEditor()
    {
        Fixture f;
        auto props = std::make_unique<LookupComboBoxProperties>();
        props->setListSource(&f.kinds);
        props->setListFieldNames(QStringLiteral("title"));
        props->setKeyFieldNames(QStringLiteral("id"));
        f.col("kind")->setProperties(std::move(props));
        // With the lookup, the cells show kind titles instead of keys, and a null kind shows empty
        // text.
        QCOMPARE(f.index(0, "kind").data().toString(), QStringLiteral("Полный"));
        QCOMPARE(f.index(2, "kind").data().toString(), QStringLiteral("Почётный"));
        QCOMPARE(f.index(5, "kind").data().toString(), QString());
        auto *box = qobject_cast<QComboBox *>(f.clickEdit(1, "kind"));
        QVERIFY(box && !box->isEditable());
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentText(), QStringLiteral("Льготный"));
        // Choosing a title stores its key: the third title gives 3 for the record with id 2.
        box->setCurrentIndex(box->findText(QStringLiteral("Почётный")));
        enter(box);
        QTest::keyClick(f.table(), Qt::Key_Down);
        QCOMPARE(f.stored(2, "kind").toInt(), 3);
        QCOMPARE(f.index(1, "kind").data().toString(), QStringLiteral("Почётный"));
        // Sorting a lookup column follows the texts shown.
        f.clickHeader("kind");
        QCOMPARE(f.index(1, "kind").data().toString(), QStringLiteral("Льготный"));
        // A renamed kind shows at once.
        f.kinds.moveTo(0);
        f.kinds.setFieldValue(1, QStringLiteral("Основной"));
        f.kinds.post();
        QCOMPARE(f.index(f.rowOfName(QStringLiteral("Иванов")), "kind").data().toString(), QStringLiteral("Основной"));
    }

    void longTextAndPlainTextEditors()
    {
        Fixture f;
        // Editor kinds can be set by class name; note gets the long-text editor and born a plain
        // text editor.
        f.col("note")->setPropertiesClassName(QStringLiteral("TcxBlobEditProperties"));
        f.col("born")->setPropertiesClassName(QStringLiteral("TcxTextEditProperties"));
        auto *blob = qobject_cast<BlobEditor *>(f.clickEdit(1, "note"));
        QVERIFY(blob);
        // The long-text editor is taller than three rows.
        QVERIFY(blob->height() > f.table()->rowHeight(1) * 3);
        typeText(blob, QStringLiteral("строка 1"));
        // Enter inside it adds a line break instead of committing; Ctrl+Return commits and closes
        // it, giving two lines joined by '\n'.
        enter(blob);
        typeText(blob, QStringLiteral("строка 2"));
        QTest::keyClick(blob, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!f.table()->isEditing());
        auto *edit = qobject_cast<QLineEdit *>(f.clickEdit(1, "born"));
        QVERIFY(edit);
        // The date shows as locale text, and typed text in the same form is stored as an ISO date,
        // read back as text.
        QCOMPARE(edit->text(), QStringLiteral("06.05.1975"));
        edit->selectAll();
        typeText(edit, QStringLiteral("07.08.2001"));
        enter(edit);
        QTest::keyClick(f.table(), Qt::Key_Down);
        QCOMPARE(f.stored(2, "note").toString(), QStringLiteral("строка 1\nстрока 2"));
        QCOMPARE(f.stored(2, "born || ''").toString(), QStringLiteral("2001-08-07"));
        QVERIFY(m_errors.isEmpty());
    }

    void defaultEditors()
    {
        Fixture f;
        // A date column gets a date-time editor by default, and Escape closes it.
        QVERIFY(qobject_cast<QDateTimeEdit *>(f.clickEdit(0, "born")));
        QTest::keyClick(f.table()->indexWidget(f.index(0, "born")), Qt::Key_Escape);
        auto *number = qobject_cast<QLineEdit *>(f.clickEdit(0, "amount"));
        QVERIFY(number);
        // Numbers get a line edit named "numberEditor", which takes the locale's decimal comma:
        // "12,25" is stored as 12.25.
        QCOMPARE(number->objectName(), QStringLiteral("numberEditor"));
        number->selectAll();
        typeText(number, QStringLiteral("12,25"));
        enter(number);
        // A check box cell toggles on click, without an editor.
        QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, {}, f.cellCenter(0, "active"));
        QVERIFY(!f.table()->isEditing());
        QTest::keyClick(f.table(), Qt::Key_Down);
        QCOMPARE(f.stored(1, "amount").toDouble(), 12.25);
        QCOMPARE(f.stored(1, "active").toInt(), 0);
        // A text a number cannot take is reported and changes nothing.
        number = qobject_cast<QLineEdit *>(f.clickEdit(1, "amount"));
        number->selectAll();
        // Text that is not a number produces exactly one error, and the record does not stay in
        // Edit.
        typeText(number, QStringLiteral("двадцать"));
        enter(number);
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(f.people.state(), DatasetState::Browse);
    }

    void propertiesCopiesAreIndependent()
    {
        MruEditProperties mru;
        mru.setLookupItems({QStringLiteral("a"), QStringLiteral("b")});
        mru.setMaxItemCount(16);
        // clone gives an independent copy: an item added to the copy goes in front there and
        // leaves the original as it was.
        std::unique_ptr<EditorProperties> copy = mru.clone();
        static_cast<MruEditProperties *>(copy.get())->addItem(QStringLiteral("c"));
        QCOMPARE(mru.lookupItems(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(static_cast<MruEditProperties *>(copy.get())->lookupItems().first(), QStringLiteral("c"));
        QCOMPARE(static_cast<MruEditProperties *>(copy.get())->maxItemCount(), 16);
        ComboBoxProperties combo;
        combo.setItems({QStringLiteral("x")});
        auto comboCopy = combo.clone();
        // Clearing the original's items afterwards leaves the copy's items as they were.
        combo.setItems({});
        QCOMPARE(static_cast<ComboBoxProperties *>(comboCopy.get())->items(), QStringList{QStringLiteral("x")});
        for (const char *name : {"TcxComboBoxProperties", "TcxMRUEditProperties", "TcxBlobEditProperties",
                                 "TcxTextEditProperties", "TcxLookupComboBoxProperties"}) {
            // Each class name creates properties of that class, and its clone keeps the name; an
            // empty name gives null.
            auto p = createEditorProperties(QString::fromLatin1(name));
            QVERIFY(p);
            QCOMPARE(p->className(), QString::fromLatin1(name));
            QCOMPARE(p->clone()->className(), QString::fromLatin1(name));
        }
        QVERIFY(!createEditorProperties(QString()));
        // The history list keeps at most its limit.
        MruEditProperties capped;
        capped.setMaxItemCount(2);
        // With a limit of 2: 1 gives [1], 2 gives [2, 1], 3 gives [3, 2], and adding 2 again moves
        // it to the front, giving [2, 3].
        for (const char *s : {"1", "2", "3", "2"})
            capped.addItem(QString::fromLatin1(s));
        QCOMPARE(capped.lookupItems(), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    }

    // ---- layout stream

    void layoutStreamRoundTrip()
    {
        Fixture f;
        TableView &v = *f.view;
        // Changes width, visibility, order, sorting, grouping, summaries, a caption, an inactive
        // filter and view options, all of which the stream must carry.
        v.beginUpdate();
        f.col("name")->setWidth(150);
        f.col("note")->setVisible(false);
        v.moveColumn(f.col("amount"), 1);
        v.sortBy(f.col("name"), SortOrder::Descending);
        v.groupBy(f.col("city"));
        f.col("amount")->setFooterSummary(SummaryKind::Sum);
        f.col("amount")->setGroupSummary(SummaryKind::Max);
        f.col("born")->setCaption(QStringLiteral("Дата рождения"));
        GridFilter filter;
        // Values can carry display text, such as "20,5" for 20.5; the stored filter must compare
        // equal after the round trip.
        filter.addCondition(f.col("amount")->name(), FilterOperator::GreaterEqual, 20.5, QStringLiteral("20,5"));
        filter.addCondition(f.col("amount")->name(), FilterOperator::IsNull, QVariant());
        filter.addCondition(f.col("born")->name(), FilterOperator::Less, QDateTime(QDate(1999, 1, 1), QTime(12, 0)));
        filter.setActive(false);
        v.setFilter(filter);
        ViewOptions vo = v.optionsView();
        vo.footer = true;
        vo.groupFooters = GroupFootersMode::Always;
        v.setOptionsView(vo);
        v.endUpdate();
        const QByteArray bytes = LayoutStream::store(v);

        TableView other;
        other.setName(QStringLiteral("gv_people"));
        // The second view has its own model tester, because restoring a layout rebuilds its rows.
        QAbstractItemModelTester tester(other.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        other.setDataset(&f.people);
        other.createAllColumns();
        LayoutStream::restore(other, bytes);
        // Storing right after restoring gives the same bytes, so nothing was lost or reordered.
        QCOMPARE(LayoutStream::store(other), bytes);
        QCOMPARE(other.column(1)->fieldName(), QStringLiteral("amount"));
        QCOMPARE(other.columnByFieldName(QStringLiteral("name"))->width(), 150);
        QVERIFY(!other.columnByFieldName(QStringLiteral("note"))->isVisible());
        QCOMPARE(other.columnByFieldName(QStringLiteral("name"))->sortOrder(), SortOrder::Descending);
        QCOMPARE(other.groupedColumns().size(), std::size_t(1));
        QCOMPARE(other.filter(), filter);
        QVERIFY(other.optionsView().footer);
        QCOMPARE(other.optionsView().groupFooters, GroupFootersMode::Always);
        // The filter is inactive, so the footer sum covers all records: 480.5.
        QCOMPARE(other.footerSummaryValue(other.columnByFieldName(QStringLiteral("amount"))).toDouble(), 480.5);
        QCOMPARE(other.model()->rowCount(), v.model()->rowCount());

        // Without filter and summaries those parts are left alone.
        TableView plain;
        plain.setName(QStringLiteral("gv_people"));
        plain.setDataset(&f.people);
        plain.createAllColumns();
        // With filter and summaries off in the options they are neither written nor read. The
        // plain view keeps an empty filter and no footer summary but still gets the width.
        LayoutStreamOptions opts;
        opts.filter = false;
        opts.summaries = false;
        QByteArray partial = LayoutStream::store(v, opts);
        LayoutStream::restore(plain, partial, opts);
        QVERIFY(plain.filter().isEmpty());
        QCOMPARE(plain.columnByFieldName(QStringLiteral("amount"))->footerSummary(), SummaryKind::None);
        QCOMPARE(plain.columnByFieldName(QStringLiteral("name"))->width(), 150);
    }

    void layoutStreamMissingAndExtraColumns()
    {
        Fixture f;
        // The extra column is saved in the layout and then deleted, while a column named "mine"
        // exists only in the view.
        GridColumn *extra = f.view->createColumn();
        extra->setName(QStringLiteral("gv_peopleextra"));
        extra->setFieldName(QStringLiteral("name"));
        const QByteArray withExtra = LayoutStream::store(*f.view);
        f.view->deleteColumn(extra);
        GridColumn *own = f.view->createColumn();
        own->setName(QStringLiteral("mine"));

        // By default, columns missing from the view are not created and columns not in the layout
        // are kept and placed last.
        LayoutStream::restore(*f.view, withExtra);
        QVERIFY(!f.view->columnByName(QStringLiteral("gv_peopleextra")));
        QVERIFY(f.view->columnByName(QStringLiteral("mine")));
        QCOMPARE(f.view->column(f.view->columnCount() - 1)->name(), QStringLiteral("mine"));

        LayoutStreamOptions opts;
        // With both options the missing column is created on its field, the unknown one is
        // deleted, and the 8 columns plus the extra one make 9.
        opts.createMissing = true;
        opts.deleteExtra = true;
        LayoutStream::restore(*f.view, withExtra, opts);
        QVERIFY(f.view->columnByName(QStringLiteral("gv_peopleextra")));
        QCOMPARE(f.view->columnByName(QStringLiteral("gv_peopleextra"))->fieldName(), QStringLiteral("name"));
        QVERIFY(!f.view->columnByName(QStringLiteral("mine")));
        QCOMPARE(f.view->columnCount(), 9);
    }

    void layoutStreamDamaged_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // Each row damages a stored layout one way and expects that exact error message.
        QTest::newRow("empty") << 0 << QStringLiteral("Данные не являются раскладкой таблицы.");
        QTest::newRow("signature") << 1 << QStringLiteral("Данные не являются раскладкой таблицы.");
        QTest::newRow("future version") << 2 << QStringLiteral("Раскладка таблицы версии 2 не поддерживается.");
        QTest::newRow("cut short") << 3 << QStringLiteral("Раскладка таблицы повреждена: неверная длина.");
        QTest::newRow("byte changed") << 4
                                      << QStringLiteral("Раскладка таблицы повреждена: контрольная сумма не сходится.");
        QTest::newRow("bytes appended") << 5 << QStringLiteral("Раскладка таблицы повреждена: неверная длина.");
    }
    void layoutStreamDamaged()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        Fixture f;
        // The layout is stored with a city sort; the view is then changed, and the changed state
        // is kept in before.
        f.view->sortBy(f.col("city"), SortOrder::Ascending);
        QByteArray bytes = LayoutStream::store(*f.view);
        f.view->clearSorting();
        f.col("name")->setWidth(77);
        const QByteArray before = LayoutStream::store(*f.view);
        switch (kind) {
        case 0: bytes.clear(); break;
        case 1: bytes[0] = 'X'; break;
        // The test expects this byte to be read as the layout version, so setting it to 2 gives
        // the unsupported-version message.
        case 2: bytes[4] = 2; break;
        case 3: bytes.chop(5); break;
        // Flipping one bit in the middle keeps the length, so the checksum must catch it.
        case 4: bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10); break;
        case 5: bytes.append("zz"); break;
        }
        try {
            LayoutStream::restore(*f.view, bytes);
            QFAIL("damaged stream accepted");
        } catch (const core::Error &e) {
            QCOMPARE(e.message(), message);
        }
        // A rejected layout changes nothing: the width of 77 stays and the city sort is not
        // brought back.
        QCOMPARE(LayoutStream::store(*f.view), before);
        QCOMPARE(f.col("city")->sortOrder(), SortOrder::None);
    }

    void layoutStreamEveryCutAndFlipRejected()
    {
        Fixture f;
        GridFilter filter;
        filter.addCondition(f.col("city")->name(), FilterOperator::Equal, QStringLiteral("Москва"));
        f.view->setFilter(filter);
        const QByteArray good = LayoutStream::store(*f.view);
        // Every proper prefix, the empty one included, and every single-bit flip must throw
        // core::Error.
        for (int n = 0; n < good.size(); ++n) {
            QVERIFY_THROWS_EXCEPTION(core::Error, LayoutStream::restore(*f.view, good.left(n)));
            QByteArray flipped = good;
            flipped[n] = char(flipped[n] ^ 0x01);
            QVERIFY_THROWS_EXCEPTION(core::Error, LayoutStream::restore(*f.view, flipped));
        }
        // After all those failures the view still holds its Moscow filter and its three rows.
        QCOMPARE(LayoutStream::store(*f.view), good);
        QCOMPARE(f.model()->rowCount(), 3);
    }

    // ---- the control

    void gridControlLevels()
    {
        Fixture f;
        GridControl grid;
        grid.resize(600, 300);
        QStringList calls;
        // The callback logs each change of the active tab, with "-" for no level.
        grid.onActiveTabChanged = [&](GridControl &, GridLevel *level) {
            calls << (level ? level->name() : QStringLiteral("-"));
        };
        GridLevel *a = grid.addLevel(QStringLiteral("bo_01"));
        TableView *va = a->createGridView(QStringLiteral("gv_bo_01"));
        va->setDataset(&f.people);
        va->createAllColumns();
        GridLevel *b = grid.addLevel(QStringLiteral("bo_02"));
        b->createGridView(QStringLiteral("gv_bo_02"));
        grid.show();
        // The first level added becomes active on show and its view is visible.
        QCOMPARE(grid.activeLevel(), a);
        QCOMPARE(grid.activeView(), va);
        QVERIFY(va->isVisible());
        grid.setActiveLevel(b);
        QCOMPARE(grid.activeView()->name(), QStringLiteral("gv_bo_02"));
        QVERIFY(!va->isVisible());
        // Level names are found without regard to case.
        QCOMPARE(grid.levelByName(QStringLiteral("BO_01")), a);
        grid.removeLevel(b);
        QCOMPARE(grid.activeLevel(), a);
        // One call when the first level became active, one on switching and one when removing the
        // active level fell back to the first.
        QCOMPARE(calls, (QStringList{QStringLiteral("bo_01"), QStringLiteral("bo_02"), QStringLiteral("bo_01")}));
        QCOMPARE(grid.levelCount(), 1);
    }

    // Grabs a grid with the object views' settings: 8 columns, grouping, footers and a filter bar.
    // The picture is written to /tmp/grid_screenshot.png for a look; the test checks that the
    // parts are there and painted.
    void screenshot()
    {
        Fixture f;
        TableView &v = *f.view;
        v.beginUpdate();
        ViewOptions vo = v.optionsView();
        vo.navigator = true;
        vo.navigatorOffset = 30;
        vo.indicator = true;
        vo.newItemRow = true;
        vo.newItemRowInfoText = QStringLiteral("Щелкните здесь для ввода новой строки");
        vo.headerAutoHeight = true;
        vo.headerEndEllipsis = true;
        vo.cellAutoHeight = true;
        vo.cellTextMaxLineCount = 5;
        vo.footer = true;
        vo.groupFooters = GroupFootersMode::VisibleWhenExpanded;
        v.setOptionsView(vo);
        TableViewStyles st;
        // Even and odd rows get different background colours through named styles.
        st.contentEven = GridStyle{QStringLiteral("aStyleGridContentEven"), QColor(249, 249, 236), QColor(), {}};
        st.contentOdd = GridStyle{QStringLiteral("aStyleGridContentOdd"), QColor(239, 234, 214), QColor(), {}};
        v.setStyles(st);
        DataOptions dop = v.optionsData();
        dop.appending = true;
        v.setOptionsData(dop);
        f.col("id")->setCaption(QStringLiteral("№"));
        f.col("name")->setCaption(QStringLiteral("Фамилия"));
        f.col("city")->setCaption(QStringLiteral("Город"));
        f.col("amount")->setCaption(QStringLiteral("Сумма взноса"));
        f.col("born")->setCaption(QStringLiteral("Дата рождения"));
        f.col("active")->setCaption(QStringLiteral("Активен"));
        f.col("kind")->setCaption(QStringLiteral("Вид членства"));
        f.col("note")->setCaption(QStringLiteral("Примечание"));
        auto lookup = std::make_unique<LookupComboBoxProperties>();
        lookup->setListSource(&f.kinds);
        lookup->setListFieldNames(QStringLiteral("title"));
        f.col("kind")->setProperties(std::move(lookup));
        // Numbers show with this display format, which the footer and group sums use as well.
        f.people.fieldByName(QStringLiteral("amount"))->setDisplayFormat(QStringLiteral(",0.00"));
        f.col("amount")->setFooterSummary(SummaryKind::Sum);
        f.col("amount")->setGroupSummary(SummaryKind::Sum);
        f.col("name")->setFooterSummary(SummaryKind::Count);
        v.groupBy(f.col("city"));
        v.sortBy(f.col("name"), SortOrder::Ascending);
        GridFilter filter;
        filter.addCondition(f.col("amount")->name(), FilterOperator::GreaterEqual, 10, QStringLiteral("10"));
        filter.addCondition(f.col("amount")->name(), FilterOperator::IsNull, QVariant());
        v.setFilter(filter);
        v.endUpdate();
        v.applyBestFit();
        v.expandAll();
        v.resize(820, 420);
        // Two rounds of events let the best-fit and auto-height layout settle before the grab.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QPixmap shot = v.grab();
        QVERIFY(shot.save(QStringLiteral("/tmp/grid_screenshot.png")));
        QVERIFY(v.footerBar()->isVisible());
        QVERIFY(v.filterBar()->isVisible());
        QVERIFY(v.navigator()->isVisible());
        // The new-item row comes first, then the first group.
        QCOMPARE(v.model()->rowKind(0), GridModel::RowKind::NewItem);
        QCOMPARE(v.model()->rowKind(1), GridModel::RowKind::Group);
    }

    // Sorting and filtering are bound to fields by name: re-reading the dataset (opened after the
    // filter was set, or another query numbering its fields otherwise) keeps them on the same
    // fields, and the filter never reads columns that are gone.
    void rowSpecFollowsReopenedDataset()
    {
        Fixture f;
        f.view->sortBy(f.col("name"), SortOrder::Ascending);
        GridFilter filter;
        filter.addCondition(f.col("city")->name(), FilterOperator::Equal, QStringLiteral("Москва"));
        // The filter is set while the dataset is closed; opening it again must apply the filter
        // and the sort, both bound to fields by name.
        f.people.close();
        f.view->setFilter(filter);
        f.people.open();
        QCOMPARE(f.names(),
                 (QStringList{QStringLiteral("абрамов"), QStringLiteral("Ёлкин"), QStringLiteral("Иванов")}));
        // The new query orders its fields differently and drops the first record, yet the sort and
        // the Moscow filter still act on name and city.
        f.people.setSql(QStringLiteral("select city, amount, name from people where id > 1"));
        f.people.open();
        QCOMPARE(f.names(), (QStringList{QStringLiteral("абрамов"), QStringLiteral("Ёлкин")}));
    }

    void datasetReopenKeepsColumns()
    {
        Fixture f;
        f.view->sortBy(f.col("name"), SortOrder::Ascending);
        f.people.close();
        // A closed dataset shows no rows; reopening it keeps the columns and the sort, and a
        // refresh keeps all six rows.
        QCOMPARE(f.model()->rowCount(), 0);
        f.people.open();
        QCOMPARE(f.names().first(), QStringLiteral("абрамов"));
        f.people.refresh();
        QCOMPARE(f.model()->rowCount(), 6);
    }
};

// Creates the application and runs every test slot of TestGrid in order.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
