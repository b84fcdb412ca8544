// The object workspace driven as a user drives it: navigation items, grid cells, the commands
// menu, the view chooser and F1, on a database made from the shipped template.

#include "codec/en_dec_compress.h"
#include "core/errors.h"
#include "core/platform.h"
#include "data/data_module.h"
#include "data/user_func_action.h"
#include "script/script_host.h"
#include "testutil/named_child.h"
#include "testutil/testutil.h"
#include "ui/grid/grid_control.h"
#include "ui/grid/grid_level.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/lookup_combo_box_properties.h"
#include "ui/grid/table_view.h"
#include "ui/shell/component_owner.h"
#include "ui/shell/main_window.h"
#include "ui/shell/object_workspace.h"
#include "ui/shell/error_indicator.h"
#include "ui/shell/nav_bar.h"
#include "ui/shell/status_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <sqlite3.h>

using namespace ui;

namespace {
// Two employees, one membership kind, two members and two contributions of 1500.5 and 200; many
// checks below count on these figures.
const char *kRecords = R"(
insert into employees(id, full_name) values (1, 'Сидорова Анна'), (2, 'Котов Илья');
insert into member_kinds(id, name, fee, period) values (1, 'Обычный', 1200, 'Ежегодно');
insert into members(id, full_name, join_date, status) values (1, 'Петров Пётр', '2024-01-01', 'Действующий'),
  (2, 'Иванова Мария', '2024-02-01', 'Действующий');
insert into contributions(id, pay_date, employee_id, member_id, kind_id, amount, pay_form)
  values (1, '2024-05-01', 1, 1, 1, 1500.5, 'Наличные'), (2, '2024-05-02', 2, 2, 1, 200, 'Банковская карта');
)";

// A value read from the database file once the program has closed it.
int scalar(const QString &db, const QString &sql)
{
    // Opened read-only, so it works after the program has released the file; returns the first
    // column of the first row, or -1 when there is no row.
    sqlite3 *h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
    const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(h);
    return v;
}

// A value read through the program's own connection while it runs (it holds the file alone).
int scalar(data::TDM &dm, const QString &sql)
{
    // Runs on the program's connection, because a second open of the file while the program runs
    // cannot be used here; -1 when the result is empty.
    data::db::Dataset ds(&dm.Conn);
    ds.setSql(sql);
    ds.open();
    return ds.isEmpty() ? -1 : ds.field(0)->value().toInt();
}

// Lets the event loop run empty once, which is when idle processing happens.
void idle() { QTest::qWait(120); }

// The template lies next to the test executable.
QString shippedTemplate() { return QCoreApplication::applicationDirPath() + QStringLiteral("/zep.dat"); }

// A started program on the shipped database with a few records (or on a fresh data folder).
struct Program {
    // Declared first, so the sandbox is built before the program and removed only after freeAll
    // and the other members are done.
    testutil::Sandbox box;
    ComponentOwner components;
    TFmain *w = nullptr;
    QString db;

    // With records, the database is decoded and seeded before start; without them, no database
    // exists and the start-up question is answered yes ahead of time, so the program creates one.
    explicit Program(bool withRecords = true, const QString &extraSql = QString())
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        db = box.commonData() + QStringLiteral("/ORVEL/plenarix/zep.dat");
        QFile::copy(shippedTemplate(), box.programFolder() + QStringLiteral("zep.dat"));
        if (withRecords) {
            QDir().mkpath(QFileInfo(db).absolutePath());
            codec::DecodeFile(shippedTemplate(), db, QStringLiteral("TundraFoxel"));
            sqlite3 *h = nullptr;
            sqlite3_open(db.toUtf8().constData(), &h);
            sqlite3_exec(h, kRecords, nullptr, nullptr, nullptr);
            // Extra SQL runs after the records, so it can change the schema or add field
            // definitions and commands.
            if (!extraSql.isEmpty())
                sqlite3_exec(h, extraSql.toUtf8().constData(), nullptr, nullptr, nullptr);
            sqlite3_close(h);
        } else {
            box.dialogs().queueYesNo(true);
        }
        // The program builds its window here and opens its first object, contributions.
        w = TFmain::CreateForm(components);
        w->resize(1200, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    ~Program() { components.freeAll(); }

    // A part of the window by its object name.
    template <class T> T *part(const char *name) const { return testutil::namedChild<T>(w, name); }
    // The workspace's active view follows the navigation, unlike a fixed grid level.
    grid::TableView *view() const { return w->workspace().activeView(); }
    grid::GridModel *model() const { return view()->model(); }
    data::TBizObject *object(const char *name) const
    {
        return w->dataModule()->GetBizObject(QString::fromLatin1(name));
    }
    QString activeName() const { return w->workspace().activeLevel()->name(); }
    void clickNav(const char *item)
    {
        auto *label = part<NavBar>("dxNavBar1")->findChild<NavBarItem *>(QString::fromLatin1(item));
        QVERIFY2(label, item);
        if (!label->isVisible()) // a collapsed group: open it first, as a user would
            QTest::mouseClick(qobject_cast<NavBarGroup *>(label->parentWidget()->parentWidget())->header(),
                              Qt::LeftButton);
        QTest::mouseClick(label, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Centre of the cell in the table's viewport; in contributions, row 0 is the new-item row and
    // records start at row 1.
    QPoint cell(int row, const char *field) const
    {
        const grid::GridColumn *c = view()->columnByFieldName(QString::fromLatin1(field));
        return view()->table()->visualRect(model()->index(row, c->fieldIndex())).center();
    }
    QString text(int row, const char *field) const
    {
        const grid::GridColumn *c = view()->columnByFieldName(QString::fromLatin1(field));
        // The model's display text, with lookups resolved and formatting applied.
        return model()->index(row, c->fieldIndex()).data().toString();
    }
    // Clicks a cell, types text into its editor and leaves it with Enter.
    void typeInto(int row, const char *field, const QString &text)
    {
        QTest::mouseClick(view()->table()->viewport(), Qt::LeftButton, {}, cell(row, field));
        QCoreApplication::processEvents();
        // The click opens an editor and gives it the focus.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor);
        // A date editor puts the focus on its inner line edit, so keys go to the QDateTimeEdit
        // itself, starting from its first section.
        if (auto *date = qobject_cast<QDateTimeEdit *>(editor->parentWidget())) {
            editor = date;
            date->setCurrentSectionIndex(0);
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // Selecting all makes the typed text replace the old value.
            line->selectAll();
        }
        // One key event per character, carrying its text (Cyrillic has no key code of its own).
        for (QChar c : text) {
            // ASCII goes through key codes, and anything else goes through a key event that
            // carries only its text.
            if (c.unicode() < 128)
                QTest::keyClick(editor, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        // Enter ends the edit and writes the value into the dataset's record.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Clicks a cell and returns its editor.
    QWidget *edit(int row, const char *field)
    {
        QTest::mouseClick(view()->table()->viewport(), Qt::LeftButton, {}, cell(row, field));
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    }
    // Picks a listed text in a cell's drop-down editor.
    void pick(int row, const char *field, const QString &text)
    {
        auto *box = qobject_cast<QComboBox *>(edit(row, field));
        QVERIFY2(box, field);
        const int i = box->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        // Setting the index and pressing Enter commits the pick, as choosing from the list does.
        box->setCurrentIndex(i);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QList<QAction *> visibleCommands() const
    {
        QList<QAction *> out;
        // The menu keeps the commands of every object built so far, and only the visible ones
        // belong to the active object.
        for (QAction *a : part<QMenu>("dxBarUserFunctions")->actions())
            if (a->isVisible())
                out << a;
        return out;
    }
};
} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    void freshDataFolderShowsContributions()
    {
        Program p(false);
        // Exactly one yes/no question was asked, and answering yes created the database.
        QCOMPARE(p.box.dialogs().count(QStringLiteral("ask")), 1);
        QVERIFY(QFileInfo::exists(p.db));
        QCOMPARE(p.activeName(), QStringLiteral("bo_04"));
        QCOMPARE(p.part<QLabel>("LabelCurrentLevel")->text(), QStringLiteral("Привлечение членов (взносов)"));
        QVERIFY(p.part<Panel>("PanelObjectLists")->isVisible());
        QVERIFY(p.part<QToolBar>("ShowObjects")->isVisible() && !p.part<QToolBar>("EditObjects")->isVisible());
        // Contributions shows its new-item row at row 0.
        QCOMPARE(p.model()->newItemRow(), 0);
        QCOMPARE(p.view()->optionsView().newItemRowInfoText, QStringLiteral("Щелкните здесь для ввода новой строки"));
        QCOMPARE(p.view()->name(), QStringLiteral("gv_bo_04"));
        QVERIFY(p.view()->columnByName(QStringLiteral("col_bo_04amount")));
        QVERIFY(!p.view()->columnByFieldName(QStringLiteral("id"))); // no definition, no column
        QCOMPARE(p.view()->columnByFieldName(QStringLiteral("pay_form"))->propertiesClassName(),
                 QStringLiteral("TcxComboBoxProperties"));
        QCOMPARE(p.view()->columnByFieldName(QStringLiteral("comment"))->propertiesClassName(),
                 QStringLiteral("TcxMRUEditProperties"));
        QCOMPARE(p.view()->columnByFieldName(QStringLiteral("member_id"))->propertiesClassName(),
                 QStringLiteral("TcxLookupComboBoxProperties"));
        // Each column keeps a minimum width of at least 30.
        for (int i = 0; i < p.view()->columnCount(); ++i)
            QVERIFY(p.view()->column(i)->minWidth() >= 30);
        // No error log is written on a clean start.
        QVERIFY(!QFileInfo::exists(p.box.programFolder() + QStringLiteral("zep.errorlog")));
    }

    void gridShowsLookupsFormatsAndStoresEdits()
    {
        Program p;
        // One new-item row plus two records gives 3.
        QCOMPARE(p.model()->rowCount(), 3); // new-item row + 2 records
        QCOMPARE(p.text(1, "member_id"), QStringLiteral("Петров Пётр"));
        QCOMPARE(p.text(1, "employee_id"), QStringLiteral("Сидорова Анна"));
        // 1500.5 is shown as 1, the locale's group separator, then 500,50, with two decimals after
        // a comma.
        QCOMPARE(p.text(1, "amount"), QStringLiteral("1") + QLocale().groupSeparator() + QStringLiteral("500,50"));
        QCOMPARE(p.text(1, "pay_date"), QStringLiteral("01.05.2024"));
        QCOMPARE(p.text(1, "pay_form"), QStringLiteral("Наличные"));

        p.typeInto(1, "amount", QStringLiteral("777,25"));
        // Moving to another row posts the edit, returning the dataset to Browse.
        QTest::keyClick(p.view()->table(), Qt::Key_Down); // moving to another row posts
        QCoreApplication::processEvents();
        QCOMPARE(p.object("bo_04")->Query.state(), data::db::DatasetState::Browse);
        // Closing the program lets the file be read; 777,25 times 100 gives 77725.
        p.components.freeAll(); // close the program; the file must hold the value
        QCOMPARE(scalar(p.db, QStringLiteral("select amount*100 from contributions where id=1")), 77725);
    }

    void rowsEnteredThroughTheNewItemRow()
    {
        Program p;
        struct Row {
            const char *date, *employee, *member, *amount, *form;
        };
        const Row rows[] = {{"03.06.2024", "Котов Илья", "Петров Пётр", "1200", "Банковский перевод"},
                            {"15.06.2024", "Сидорова Анна", "Иванова Мария", "350,5", "Наличные"},
                            {"01.07.2024", "Котов Илья", "Иванова Мария", "2500", "Банковская карта"}};
        for (const Row &r : rows) {
            // The date editor takes the digits section by section.
            p.typeInto(0, "pay_date", QString::fromUtf8(r.date).remove(QLatin1Char('.')));
            // Typing into row 0 starts an insert.
            QCOMPARE(p.object("bo_04")->Query.state(), data::db::DatasetState::Insert);
            p.pick(0, "employee_id", QString::fromUtf8(r.employee));
            p.pick(0, "member_id", QString::fromUtf8(r.member));
            p.pick(0, "kind_id", QStringLiteral("Обычный"));
            p.typeInto(0, "amount", QString::fromUtf8(r.amount));
            p.pick(0, "pay_form", QString::fromUtf8(r.form));
            // mid(3) of "03.06.2024" is "06.2024", so the comment becomes the month of payment.
            p.typeInto(0, "comment", QStringLiteral("Взнос за ") + QString::fromUtf8(r.date).mid(3));
            QTest::keyClick(p.view()->table(), Qt::Key_Down); // leaving the new-item row posts it
            QCoreApplication::processEvents();
            QCOMPARE(p.object("bo_04")->Query.state(), data::db::DatasetState::Browse);
        }
        // Two seeded records plus three entered gives 5.
        QCOMPARE(scalar(*p.w->dataModule(), QStringLiteral("select count(*) from contributions")), 5);
        QCOMPARE(scalar(*p.w->dataModule(), QStringLiteral("select count(*) from contributions where member_id=2 and "
                                                           "employee_id=1 and amount=350.5 and pay_date='2024-06-15'")),
                 1);
        // The save hook gave the members the kind they paid for.
        QCOMPARE(scalar(*p.w->dataModule(), QStringLiteral("select count(*) from members where kind_id=1")), 2);
        // An optional screenshot, taken after the widths are fitted.
        if (const QString shot = qEnvironmentVariable("PLENARIX_SCREENSHOT"); !shot.isEmpty()) {
            p.view()->applyBestFit();
            p.view()->setFocusedRow(1);
            QTest::qWait(200);
            p.w->grab().save(shot);
        }
    }

    void everyNavigationItemOpensItsObject_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("caption");
        // Each row gives a navigation item, the object it opens, and the caption shown above the
        // grid.
        QTest::newRow("employees") << "NBILocalp"
                                   << "bo_01"
                                   << "Сотрудники";
        QTest::newRow("members") << "NBIExtp"
                                 << "bo_02"
                                 << "Члены";
        QTest::newRow("kinds") << "NBIVidyuslugi"
                               << "bo_03"
                               << "Виды членства";
        QTest::newRow("analytics") << "NBIAnaliz1"
                                   << "bo_05"
                                   << "Аналитика";
        QTest::newRow("contributions") << "NBIFacts"
                                       << "bo_04"
                                       << "Привлечение членов (взносов)";
    }
    void everyNavigationItemOpensItsObject()
    {
        QFETCH(QString, item);
        QFETCH(QString, object);
        QFETCH(QString, caption);
        Program p;
        p.clickNav(qPrintable(item));
        QCOMPARE(p.activeName(), object);
        QCOMPARE(p.part<QLabel>("LabelCurrentLevel")->text(), caption);
        QCOMPARE(p.view()->name(), QStringLiteral("gv_") + object);
        // Only "bo_04" appends, inserts and deletes.
        const bool bo04 = object == QStringLiteral("bo_04");
        // Only contributions has a new-item row at 0 and allows insert and delete.
        QCOMPARE(p.model()->newItemRow() == 0, bo04);
        QCOMPARE(p.view()->canDelete(), bo04);
        QCOMPARE(p.view()->canInsert(), bo04);
    }

    void guardQuestionOnLeavingAnEdit()
    {
        Program p;
        data::TBizObject *contributions = p.object("bo_04");
        // Setting a field through the dataset puts it in Edit, so leaving triggers the question.
        contributions->Query.fieldByName(QStringLiteral("amount"))->setAsString(QStringLiteral("1"));
        // Answering No keeps the object shown and the edit pending.
        p.box.dialogs().queueYesNo(false);
        p.clickNav("NBIExtp");
        QCOMPARE(p.box.dialogs().lastText(), QStringLiteral("Данные в режиме изменения. Отменить изменения?"));
        QCOMPARE(p.activeName(), QStringLiteral("bo_04"));
        QCOMPARE(contributions->Query.state(), data::db::DatasetState::Edit);
        // Answering Yes cancels the edit and switches objects, so no row with amount 1 is stored.
        p.box.dialogs().queueYesNo(true);
        p.clickNav("NBIExtp");
        QCOMPARE(p.activeName(), QStringLiteral("bo_02"));
        QCOMPARE(contributions->Query.state(), data::db::DatasetState::Browse);
        QCOMPARE(scalar(*p.w->dataModule(), QStringLiteral("select count(*) from contributions where amount=1")), 0);
    }

    void reopeningBuildsNothingAndRereadsRows()
    {
        Program p;
        // Connected after start-up, so the first build of contributions is not recorded.
        QSignalSpy opened(&p.w->workspace(), &ObjectWorkspace::objectOpened);
        p.clickNav("NBILocalp");
        grid::TableView *employees = p.view();
        const int buttons = p.part<QMenu>("dxBarUserFunctions")->actions().size();
        const int levels = p.part<grid::GridControl>("ObjectsGrid")->levelCount();
        p.clickNav("NBIFacts");
        // Added through the program's connection while employees is not shown, so reopening must
        // reread it: two seeded rows plus one gives 3.
        p.object("bo_01")->Query.connection()->execute(
            QStringLiteral("insert into employees(full_name) values ('Новикова Ольга')"));
        p.clickNav("NBILocalp");
        // The same view object comes back, and no level or command is added.
        QCOMPARE(p.view(), employees);
        QCOMPARE(p.part<grid::GridControl>("ObjectsGrid")->levelCount(), levels);
        QCOMPARE(p.part<QMenu>("dxBarUserFunctions")->actions().size(), buttons);
        QCOMPARE(p.object("bo_01")->Query.recordCount(), 3);
        QCOMPARE(p.model()->rowCount(), 3);
        // Built once, then only re-activated: what follows the views hears which it was.
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened[0], (QVariantList{QStringLiteral("bo_01"), true}));
        QCOMPARE(opened[1], (QVariantList{QStringLiteral("bo_04"), false}));
        // Each signal carries the object name and whether it was built this time: true only for
        // the first opening of employees.
        QCOMPARE(opened[2], (QVariantList{QStringLiteral("bo_01"), false}));
    }

    void objectWithBrokenLookupLeavesNoLevel()
    {
        // A lookup into an object that does not exist fails the view's build.
        Program p(true, QStringLiteral("alter table employees add column boss_id integer;"
                                       "insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, "
                                       "displaylabel, linkobject, linkfield) "
                                       "values (1, 'boss_id', 1, 5, 'Начальник', 'bo_missing', 'full_name');"));
        auto *grid = p.part<grid::GridControl>("ObjectsGrid");
        const int levels = grid->levelCount();
        // The second try fails as the first did: no half-built level was kept to be re-activated.
        for (int attempt = 0; attempt < 2; ++attempt) {
            p.clickNav("NBILocalp");
            // The failed build leaves no level behind and keeps contributions active.
            QCOMPARE(grid->levelCount(), levels);
            QCOMPARE(p.activeName(), QStringLiteral("bo_04"));
            QCOMPARE(p.w->lastErrorText(),
                     QStringLiteral("Последняя ошибка: \rОбъект с именем \"BO_MISSING\" не найден!"));
        }
        // One failing object does not block the others.
        p.clickNav("NBIExtp"); // the other objects still open
        QCOMPARE(p.activeName(), QStringLiteral("bo_02"));
    }

    void closingStoresTheHistoryOfFreeTextColumns()
    {
        Program p;
        p.typeInto(1, "comment", QStringLiteral("Срочно"));
        // Moving down posts the comment before the program closes.
        QTest::keyClick(p.view()->table(), Qt::Key_Down);
        p.components.freeAll();
        // After closing, the field's history list holds the typed text followed by a carriage
        // return and line feed.
        QCOMPARE(scalar(p.db, QStringLiteral(
                                  "select count(*) from orvel_objects_fields where obj_id=4 and "
                                  "fld_name='comment' and hist_list like '%Срочно' || char(13) || char(10) || '%'")),
                 1);
    }

    void analyticsIsReadOnly()
    {
        Program p;
        p.clickNav("NBIAnaliz1");
        QVERIFY(!p.view()->canEdit());
        QVERIFY(!p.view()->canInsert() && !p.view()->canDelete() && !p.view()->canAppend());
        QCOMPARE(p.text(0, "an_member"), QStringLiteral("Петров Пётр"));
        // Double-click, typing and F2 all try to start an edit; the dataset must stay in Browse.
        QTest::mouseDClick(p.view()->table()->viewport(), Qt::LeftButton, {}, p.cell(0, "an_member"));
        QTest::keyClicks(p.view()->table(), QStringLiteral("X"));
        QTest::keyClick(p.view()->table(), Qt::Key_F2);
        QCoreApplication::processEvents();
        QCOMPARE(p.object("bo_05")->Query.state(), data::db::DatasetState::Browse);
        QVERIFY(p.object("bo_05")->Query.isReadOnly());
    }

    void commandsOfTheActiveObjectOnly()
    {
        Program p;
        // Lets idle processing run, which is when the commands button's state is updated.
        idle();
        QVERIFY(p.part<QToolButton>("dxBarUserFunctionsButton")->isEnabled());
        const QStringList bo04{QStringLiteral("Записать вид членства члену"),
                               QStringLiteral("Повторить взнос через месяц"), QStringLiteral("Итоги по сотрудникам")};
        // Sorted, so the check does not depend on menu order.
        auto captions = [&p] {
            QStringList out;
            for (QAction *a : p.visibleCommands())
                out << a->text();
            out.sort();
            return out;
        };
        QStringList expected = bo04;
        expected.sort();
        QCOMPARE(captions(), expected);
        p.clickNav("NBIExtp");
        QCOMPARE(captions(), (QStringList{QStringLiteral("Добавить члена"), QStringLiteral("Отметить выбытие")}));
        p.clickNav("NBIFacts");
        QCOMPARE(captions(), expected);
        // Three commands of contributions plus two of members, now both built, give 5.
        QCOMPARE(p.part<QMenu>("dxBarUserFunctions")->actions().size(), 5);
    }

    void sqlCommandChangesTheCurrentRecordVisibly()
    {
        Program p;
        p.clickNav("NBIExtp");
        QTest::mouseClick(p.view()->table()->viewport(), Qt::LeftButton, {}, p.cell(1, "full_name"));
        // Clicking the second row makes it the dataset's current record.
        QCOMPARE(p.object("bo_02")->Query.recNo(), 1);
        QAction *left = nullptr;
        for (QAction *a : p.visibleCommands())
            if (a->text() == QStringLiteral("Отметить выбытие"))
                left = a;
        QVERIFY(left);
        left->trigger();
        // The command changes only the current record, and the grid shows the change at once.
        QCOMPARE(p.text(1, "status"), QStringLiteral("Выбыл"));
        QCOMPARE(p.text(0, "status"), QStringLiteral("Действующий"));
        QCOMPARE(scalar(*p.w->dataModule(), QStringLiteral("select id from members where status='Выбыл'")), 2);
    }

    void scriptCommandUsesDisplayAndResetsProgress()
    {
        // Adds a command to contributions whose script writes a status text, sets progress, shows
        // a message, then fails with a division by zero.
        Program p(true, QStringLiteral("insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, "
                                       "displaylabel, flags, fld_properties) "
                                       "values (4, 'cmd_progress', 3, 2, 'Прогресс', 128, "
                                       "'display.statustext = \"Идёт подсчёт\"' || char(13) || char(10) || "
                                       "'initprogress 100' || char(13) || char(10) || "
                                       "'updateprogress 50' || char(13) || char(10) || 'display.showmessage "
                                       "\"Готово\"' || char(13) || char(10) || "
                                       "'x = 1 / 0');"));
        QAction *command = nullptr;
        for (QAction *a : p.visibleCommands())
            if (a->text() == QStringLiteral("Прогресс"))
                command = a;
        QVERIFY(command);
        command->trigger();
        const auto &requests = p.box.dialogs().requests();
        // First the script's own message box, then the error box for the failed command.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].caption, core::kApplicationTitle);
        QCOMPARE(requests[0].text, QStringLiteral("Готово"));
        QCOMPARE(requests[1].caption, QStringLiteral("Ошибка выполнения команды"));
        QVERIFY(requests[1].text.contains(QStringLiteral("Описание: Division by zero")));
        // The status text set by the script stays after the failure.
        QCOMPARE(p.part<StatusBar>("SBar")->panelText(0), QStringLiteral("Идёт подсчёт"));
        // The progress bar is hidden and reset to 0 even though the script stopped with an error.
        QVERIFY(!p.part<QProgressBar>("DisplayProgress")->isVisible());
        QCOMPARE(p.part<QProgressBar>("DisplayProgress")->value(), 0);
        QVERIFY(!p.part<StatusBar>("SBar")->indicator()->isVisible()); // the box is the only report
    }

    void shippedScriptCommandReadsThroughConnection()
    {
        Program p;
        QAction *totals = nullptr;
        for (QAction *a : p.visibleCommands())
            if (a->text() == QStringLiteral("Итоги по сотрудникам"))
                totals = a;
        QVERIFY(totals);
        totals->trigger();
        const auto &requests = p.box.dialogs().requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].caption, core::kApplicationTitle);
        QVERIFY2(requests[0].text.contains(QStringLiteral("Сидорова Анна: 1 взн. на сумму 1500,5")),
                 qPrintable(requests[0].text));
        // 1500.5 + 200 gives the total of 1700,5.
        QVERIFY(requests[0].text.contains(QStringLiteral("Всего: 1700,5")));
        QCOMPARE(p.part<StatusBar>("SBar")->panelText(0), QStringLiteral("Итоги подсчитаны, сотрудников: 2"));
        QVERIFY(!p.part<QProgressBar>("DisplayProgress")->isVisible());
    }

    void uncommittedScriptTransactionIsRolledBack()
    {
        // The script opens a transaction and updates every amount without committing.
        Program p(true, QStringLiteral("insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, "
                                       "displaylabel, flags, fld_properties) "
                                       "values (4, 'cmd_open_tx', 3, 2, 'Транзакция', 128, "
                                       "'connection.BeginTrans' || char(13) || char(10) || "
                                       "'connection.Execute \"update contributions set amount = 0\"');"));
        for (QAction *a : p.visibleCommands())
            if (a->text() == QStringLiteral("Транзакция"))
                a->trigger();
        // After the command no transaction is left open, and the update is rolled back.
        QVERIFY(!p.w->dataModule()->Conn.inTransaction());
        QCOMPARE(scalar(*p.w->dataModule(), QStringLiteral("select count(*) from contributions where amount = 0")), 0);
        // The program's own edits after the command are stored for good.
        p.typeInto(1, "amount", QStringLiteral("10"));
        QTest::keyClick(p.view()->table(), Qt::Key_Down);
        p.components.freeAll();
        // A later edit is posted and still in the file after closing, so no outer transaction held
        // it.
        QCOMPARE(scalar(p.db, QStringLiteral("select count(*) from contributions where amount = 10")), 1);
    }

    void commandsDisabledUntilAnObjectWithCommandsIsOpen()
    {
        // Removes the commands of contributions, the object shown at start.
        Program p(true, QStringLiteral("delete from orvel_objects_fields where fld_type=3 and obj_id=4;"));
        idle();
        QVERIFY(!p.part<QToolButton>("dxBarUserFunctionsButton")->isEnabled());
        p.clickNav("NBIAnaliz1");
        idle();
        // Analytics has no commands either, so the button stays disabled.
        QVERIFY(!p.part<QToolButton>("dxBarUserFunctionsButton")->isEnabled());
        p.clickNav("NBILocalp");
        idle();
        // Employees has commands, so the button becomes enabled.
        QVERIFY(p.part<QToolButton>("dxBarUserFunctionsButton")->isEnabled());
    }

    void escapeInViewChooserFocusesGrid()
    {
        Program p;
        auto *chooser = p.part<QComboBox>("cxMRUEdit1");
        auto *grid = p.part<grid::GridControl>("ObjectsGrid");
        chooser->setFocus();
        // setFocus can take effect only later, so the test waits for it.
        QVERIFY(QTest::qWaitFor([&] { return chooser->hasFocus(); }));
        QTest::keyClick(chooser->lineEdit(), Qt::Key_Escape);
        QVERIFY(!chooser->hasFocus());
        // The focus lands on the grid or on one of its children.
        QVERIFY(grid->isAncestorOf(QApplication::focusWidget()) || grid->hasFocus());
    }

    void f1IsSilentWithoutHelpFiles()
    {
        Program p;
        QTemporaryDir empty;
        const QString old = QDir::currentPath();
        // F1 looks for help files in the current directory, which is empty here.
        QDir::setCurrent(empty.path());
        int opened = 0;
        // Replaces opening through the shell with a counter that reports success.
        core::setShellOpenHandler([&](const QString &, const QString &, int) {
            ++opened;
            return true;
        });
        QTest::keyClick(p.w, Qt::Key_F1);
        QCOMPARE(opened, 0);
        // With no help file, F1 neither opens anything nor shows a dialog.
        QCOMPARE(p.box.dialogs().requests().size(), 0);
        testutil::writeFile(empty.path() + QStringLiteral("/help.mht"), "x");
        QTest::keyClick(p.w, Qt::Key_F1);
        // Once help.mht exists, a single F1 opens it once.
        QCOMPARE(opened, 1);
        core::setShellOpenHandler({});
        // The handler and the current directory are restored so later tests run as before.
        QDir::setCurrent(old);
    }
};

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
