/*
 * Integration tests for the data module: each test builds a fresh SQLite file from the shipped SQL
 * scripts plus fixture rows, opens it in a TDM wired to a RecordingHost, and checks the business
 * objects built from the object and field-definition metadata tables. Objects are obtained by name
 * through GetBizObject, which opens their query, applies field definitions, registers them under
 * an upper-cased name and creates user actions for command definitions; later calls in any case
 * return the same object. The tests cover that registry and its error paths, field formats,
 * defaults, delete questions and hooks, SQL and script commands, and editing the field definitions
 * themselves through ADOQobjects and ADOTFieldDefs. Dialog answers and the tick and date sources
 * are scripted through the sandbox and core's hooks, and cleanup restores the clock sources after
 * each test.
 */
#include "core/clock.h"
#include "core/errors.h"
#include "data/data_module.h"
#include "data/duration.h"
#include "data/user_func_action.h"
#include "testutil/recording_host.h"
#include "testutil/testutil.h"

#include <QDir>
#include <QLocale>
#include <QTest>
#include <sqlite3.h>

using namespace data;

namespace {
// A database built from the SQL the shipped template is made of, plus extra fixture SQL.
QString buildShippedDb(const QString &folder, const QString &extra = QString())
{
    // The database file is placed under the calling fixture's sandbox root.
    const QString path = folder + QStringLiteral("/zep.dat");
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // Scripts run with schema.sql first, metadata.sql second and the rest by name: for {a,
    // metadata, schema, z} the removal gives {a, schema, z}, prepending gives {schema, a, schema,
    // z}, removeDuplicates keeps first occurrences {schema, a, z}, and the insert yields {schema,
    // metadata, a, z}.
    QStringList files =
        QDir(QStringLiteral(PLENARIX_DATA_SQL_DIR)).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    files.removeAll(QStringLiteral("metadata.sql"));
    files.prepend(QStringLiteral("schema.sql"));
    files.removeDuplicates();
    files.insert(1, QStringLiteral("metadata.sql"));
    files.removeDuplicates();
    for (const QString &f : files) {
        const QByteArray sql = testutil::readFile(QStringLiteral(PLENARIX_DATA_SQL_DIR "/") + f);
        char *err = nullptr;
        // sqlite3_exec runs every statement in the script; any failure ends the whole test run
        // with the script's name and SQLite's message rather than letting tests run on a
        // half-built database.
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(f), err);
    }
    // Fixture SQL runs after all scripts, so it can update shipped rows or refer to them, such as
    // the object ids 2 and 4 used below.
    if (!extra.isEmpty()) {
        char *err = nullptr;
        if (sqlite3_exec(db, extra.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
            qFatal("extra: %s", err);
    }
    // The handle is closed before TDM opens the same file by its path.
    sqlite3_close(db);
    return path;
}

int scalar(TDM &dm, const QString &sql)
{
    // A throwaway dataset on the module's connection; -1 marks a query that returned no row, which
    // a count(*) query never does.
    db::Dataset ds(&dm.Conn);
    ds.setSql(sql);
    ds.open();
    return ds.isEmpty() ? -1 : ds.field(0)->value().toInt();
}

// Three members, each with one contribution recorded by the single employee under the single
// membership kind; no member gets a kind_id, which saveHookRunsWithParameters relies on.
const char *kRecords = R"(
insert into employees(id, full_name) values (1, 'Сидорова Анна');
insert into member_kinds(id, name, fee, period) values (1, 'Обычный', 100, 'Ежемесячно');
insert into members(id, full_name, join_date, status) values (1, 'Петров Пётр', '2024-01-01', 'Действующий');
insert into members(id, full_name, join_date, status) values (2, 'Иванов Иван', '2024-02-01', 'Действующий');
insert into members(id, full_name, join_date, status) values (3, 'Смирнова Ольга', '2024-03-01', 'Действующий');
insert into contributions(id, pay_date, employee_id, member_id, kind_id, amount, pay_form)
  values (1, '2024-05-01', 1, 1, 1, 1500.5, 'Наличные');
insert into contributions(id, pay_date, employee_id, member_id, kind_id, amount, pay_form)
  values (2, '2024-05-02', 1, 2, 1, 200, 'Наличные');
insert into contributions(id, pay_date, employee_id, member_id, kind_id, amount, pay_form)
  values (3, '2024-05-03', 1, 3, 1, 300, 'Наличные');
)";

// Members are built in declaration order, sandbox first, then the host, then TDM, which takes the
// host by reference, so the host must be declared before dm; destruction runs in reverse, dm
// first.
struct Fixture {
    testutil::Sandbox box;
    testutil::RecordingHost host;
    TDM dm{host};
    explicit Fixture(const QString &extra = QString())
    {
        // kRecords always goes in, and the extra SQL is appended after it so it can update or
        // refer to those rows.
        dm.OpenDatabase(buildShippedDb(box.root(), QString::fromUtf8(kRecords) + extra));
    }
};
} // namespace

class TestBizObjects : public QObject {
    Q_OBJECT
private slots:
    // A Russian default locale makes numbers use a decimal comma and texts use Russian forms, as
    // the duration rows expect.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanup()
    {
        // Restoring both clock sources after every test keeps a fake time from leaking into the
        // next test, even when one fails midway.
        core::setTickSource({});
        core::setDateTimeSource({});
    }

    void buildsEveryShippedObject_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("bo_01") << "bo_01"
                               << "Сотрудники"
                               << "full_name"
                               << "ФИО";
        QTest::newRow("bo_02") << "bo_02"
                               << "Члены"
                               << "status"
                               << "Статус";
        QTest::newRow("bo_03") << "bo_03"
                               << "Виды членства"
                               << "fee"
                               << "Размер взноса";
        QTest::newRow("bo_04") << "bo_04"
                               << "Привлечение членов (взносов)"
                               << "amount"
                               << "Сумма";
        QTest::newRow("bo_05") << "bo_05"
                               << "Аналитика"
                               << "an_member"
                               << "Член";
    }
    // Each shipped object must come back open, with its caption and a visible, labelled field;
    // field object names join a prefix, the upper-cased object name and the column, so bo_01 with
    // full_name gives fld_BO_01full_name.
    void buildsEveryShippedObject()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, field);
        QFETCH(QString, label);
        Fixture fx;
        TBizObject *o = fx.dm.GetBizObject(name);
        QCOMPARE(o->Caption, caption);
        QVERIFY(o->Query.isOpen());
        db::Field *f = o->Query.fieldByName(field);
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QCOMPARE(f->displayLabel(), label);
        QCOMPARE(f->name(), QStringLiteral("fld_") + name.toUpper() + field);
        QVERIFY(!o->Query.fieldByName(QStringLiteral("id"))->isVisible()); // no definition: hidden
    }

    void registryByNameWithoutCase()
    {
        Fixture fx;
        TBizObject *a = fx.dm.GetBizObject(QStringLiteral("bo_01"));
        // Lookup ignores case: the second call returns the same pointer and adds no entry, and the
        // registry key is the upper-cased name.
        QCOMPARE(fx.dm.GetBizObject(QStringLiteral("BO_01")), a);
        QCOMPARE(fx.dm.objects().size(), std::size_t(1));
        QCOMPARE(fx.dm.objects().begin()->first, QStringLiteral("BO_01"));
    }

    void failuresLeaveRegistryUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Попытка доступа к неименованному объекту";
        QTest::newRow("missing") << "bo_99"
                                 << "Объект с именем \"BO_99\" не найден!";
        QTest::newRow("no table") << "bo_x"
                                  << "Ошибка структуры данных.Данные объекта \"BO_X\" не найдены.";
    }
    void failuresLeaveRegistryUnchanged()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // bo_x points at a table that does not exist and gives the third failure; bo_02 is loaded
        // first so there is one registered object and its actions to compare against after each
        // failure.
        Fixture fx(QStringLiteral("insert into orvel_objects(obj_name, table_name, caption, parent, flags) "
                                  "values ('bo_x', 'no_such_table', 'X', -2, 0);"));
        fx.dm.GetBizObject(QStringLiteral("bo_02"));
        const auto actions = fx.dm.ALUserFinctions().size();
        try {
            // Messages about a named object show the name upper-cased.
            fx.dm.GetBizObject(name);
            QFAIL("no error");
        } catch (const core::Error &e) {
            QCOMPARE(e.message(), message);
        }
        // A failed build must leave no partial entry and no extra user actions, and the metadata
        // datasets must be closed with their plain SQL and master-detail link as before, so the
        // next build starts from a known state.
        QCOMPARE(fx.dm.objects().size(), std::size_t(1));
        QCOMPARE(fx.dm.ALUserFinctions().size(), actions);
        QVERIFY(!fx.dm.ADSObjects.isOpen());
        QVERIFY(!fx.dm.ADSFieldDefs.isOpen());
        QCOMPARE(fx.dm.ADSFieldDefs.sql(), QStringLiteral("select * from orvel_objects_fields"));
        QCOMPARE(fx.dm.ADSFieldDefs.master(), &fx.dm.ADSObjects);
        // Still usable afterwards.
        QVERIFY(fx.dm.GetBizObject(QStringLiteral("bo_03")));
    }

    void queryObjectTakesAllPlainDefinitions()
    {
        // Two definitions named dup, differing only in case, on objects 1 and 2; the query object
        // takes definitions from both.
        Fixture fx(QStringLiteral(
            "insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, default_value) "
            "values (1, 'dup', 0, 1, 'First', 'one');"
            "insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, default_value) "
            "values (2, 'DUP', 0, 1, 'Second', null);"));
        TBizObject *q = fx.dm.GetBizObject(QStringLiteral("bo_05"));
        // The later definition's label replaces the earlier one, but its null default does not, so
        // the merged entry keeps 'one'.
        QCOMPARE(q->GetFieldParam(QStringLiteral("dup"), QStringLiteral("displaylabel")).toString(),
                 QStringLiteral("Second"));
        QCOMPARE(q->GetFieldParam(QStringLiteral("dup"), QStringLiteral("defaultvalue")).toString(),
                 QStringLiteral("one"));
        QCOMPARE(q->GetFieldParam(QStringLiteral("full_name"), QStringLiteral("fieldtype")).toInt(), 0);
        // The hook_delete definition is not taken, so the query gets no delete SQL; it stays
        // read-only as a whole and field by field.
        QVERIFY(!q->GetFieldParam(QStringLiteral("hook_delete"), QStringLiteral("id")).isValid());
        QVERIFY(q->DeleteSQL.isEmpty());
        QVERIFY(q->Query.isReadOnly());
        QVERIFY(q->Query.fieldByName(QStringLiteral("an_amount"))->isReadOnly());
        // One row per contribution, and the first row names the first member.
        QCOMPARE(q->Query.recordCount(), 3);
        QCOMPARE(q->Query.fieldByName(QStringLiteral("an_member"))->asString(), QStringLiteral("Петров Пётр"));
        // Iteration order: locale-aware without regard to case.
        QStringList keys;
        for (const auto &p : q->Params)
            keys << p.first;
        QStringList sorted = keys;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
        QCOMPARE(keys, sorted);
    }

    void fieldSetupFromDefinitions()
    {
        // A custom object over a new table, with definitions covering integer and float formats, a
        // read-only flag, zero display widths on a text field and a link field, and a definition
        // with no matching column.
        Fixture fx(QStringLiteral(
            "create table extra(id INTEGER PRIMARY KEY AUTOINCREMENT, n0 integer, n3 float, w0 varchar(20), lk "
            "integer);"
            "insert into orvel_objects(obj_name, table_name, caption, parent, flags) values ('bo_t', 'extra', 'T', -2, "
            "0);"
            "insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, precession, "
            "displaywidth) "
            "  select id, 'n0', 0, 3, 'N0', 0, 10 from orvel_objects where obj_name='bo_t';"
            "insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, precession, "
            "displaywidth, flags) "
            "  select id, 'n3', 0, 3, 'N3', 3, 10, 1 from orvel_objects where obj_name='bo_t';"
            "insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth) "
            "  select id, 'w0', 0, 1, 'W0', 0 from orvel_objects where obj_name='bo_t';"
            "insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, "
            "linkobject, linkfield) "
            "  select id, 'lk', 1, 5, 'LK', 0, 'bo_01', 'full_name' from orvel_objects where obj_name='bo_t';"
            "insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel) "
            "  select id, 'ghost', 0, 1, 'Ghost' from orvel_objects where obj_name='bo_t';"));
        TBizObject *o = fx.dm.GetBizObject(QStringLiteral("bo_t"));
        QCOMPARE(o->Query.fieldByName(QStringLiteral("n0"))->displayFormat(), QString());
        // Precision 3 on a number gives a thousands-grouped format with three decimals, while
        // precision 0 gives no format at all.
        QCOMPARE(o->Query.fieldByName(QStringLiteral("n3"))->displayFormat(), QStringLiteral(",0.000"));
        // Flag bit 1 on the definition makes the field read-only.
        QVERIFY(o->Query.fieldByName(QStringLiteral("n3"))->isReadOnly());
        QVERIFY(!o->Query.fieldByName(QStringLiteral("n0"))->isReadOnly());
        // A zero width on a text definition is replaced by 40, both in the stored parameters and
        // on the field.
        QCOMPARE(o->GetFieldParam(QStringLiteral("w0"), QStringLiteral("displaywidth")).toInt(), 40);
        QCOMPARE(o->Query.fieldByName(QStringLiteral("w0"))->displayWidth(), 40);
        // On the link field the zero width stays zero in the parameters.
        QCOMPARE(o->GetFieldParam(QStringLiteral("lk"), QStringLiteral("displaywidth")).toInt(), 0);
        QCOMPARE(o->Query.fieldByName(QStringLiteral("lk"))->displayWidth(), 10); // the kind's own width
        // A definition without a column still lands in the parameters, and an unknown parameter
        // name reads as an invalid QVariant.
        QCOMPARE(o->GetFieldParam(QStringLiteral("ghost"), QStringLiteral("displaylabel")).toString(),
                 QStringLiteral("Ghost"));
        QVERIFY(!o->GetFieldParam(QStringLiteral("ghost"), QStringLiteral("nothing")).isValid());
        // An empty field name or an empty parameter name throws instead of returning a value.
        QVERIFY_THROWS_EXCEPTION(core::Error, o->GetFieldParam(QString(), QStringLiteral("id")));
        QVERIFY_THROWS_EXCEPTION(core::Error, o->SetFieldParam(QStringLiteral("x"), QString(), 1));
        TBizObject *kinds = fx.dm.GetBizObject(QStringLiteral("bo_03"));
        // The shipped fee definition gives a grouped format with two decimals.
        QCOMPARE(kinds->Query.fieldByName(QStringLiteral("fee"))->displayFormat(), QStringLiteral(",0.00"));
        TBizObject *emp = fx.dm.GetBizObject(QStringLiteral("bo_01"));
        // service_years gets a text handler, and full_name is required by its shipped definition.
        QVERIFY(emp->Query.fieldByName(QStringLiteral("service_years"))->hasOnGetText());
        QVERIFY(emp->Query.fieldByName(QStringLiteral("full_name"))->isRequired());
    }

    void newRecordDefaults()
    {
        // The fixture sets a default on pay_form for every object and on comment only for object
        // id 4, and turns status into a fixed list with an empty list text plus a default.
        Fixture fx(QStringLiteral(
            "update orvel_objects_fields set default_value='Игнор' where fld_name='pay_form';"
            "update orvel_objects_fields set default_value='Примечание' where fld_name='comment' and obj_id=4;"
            "update orvel_objects_fields set edit_control_flags=1, hist_list='', default_value='X' "
            "  where fld_name='status';"));
        // A fixed date-time source makes today's date predictable.
        core::setDateTimeSource([] { return QDateTime(QDate(2025, 3, 14), QTime(15, 30)); });
        TBizObject *o = fx.dm.GetBizObject(QStringLiteral("bo_04"));
        o->Query.append();
        // The date default drops the clock time, so the record gets midnight of the fixed day.
        QCOMPARE(o->Query.fieldByName(QStringLiteral("pay_date"))->value().toDateTime(),
                 QDateTime(QDate(2025, 3, 14), QTime(0, 0)));
        // Although the fixture set a default on pay_form, the new contribution does not get it;
        // the expected value is the one the shipped setup provides.
        QCOMPARE(o->Query.fieldByName(QStringLiteral("pay_form"))->asString(), QStringLiteral("Наличные"));
        QCOMPARE(o->Query.fieldByName(QStringLiteral("comment"))->asString(), QStringLiteral("Примечание"));
        o->Query.cancel();
        TBizObject *m = fx.dm.GetBizObject(QStringLiteral("bo_02"));
        m->Query.append();
        QVERIFY(m->Query.fieldByName(QStringLiteral("status"))->isNull()); // empty list: nothing, not even the default
        // join_date gets the date source's day as a plain date.
        QCOMPARE(m->Query.fieldByName(QStringLiteral("join_date"))->value().toDate(), QDate(2025, 3, 14));
        m->Query.cancel();
    }

    void deleteQuestionTickRule()
    {
        Fixture fx;
        // Ticks are set by hand to step time across the window in which a repeated delete is not
        // asked about again.
        std::uint32_t now = 100000;
        core::setTickSource([&] { return now; });
        TBizObject *o = fx.dm.GetBizObject(QStringLiteral("bo_04"));
        auto &dialogs = fx.box.dialogs();
        dialogs.queueYesNo(true);
        // The first delete asks, under the object's caption; Yes deletes contribution 1, the
        // current record.
        o->Query.deleteRecord();
        QCOMPARE(dialogs.count(QStringLiteral("ask")), 1);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Удалить запись о взносе? Копия записи останется в архиве."));
        QCOMPARE(dialogs.requests().last().caption, QStringLiteral("Привлечение членов (взносов)"));
        now += 500;
        // Only 500 ticks later the same object deletes without asking again.
        o->Query.deleteRecord();
        QCOMPARE(dialogs.count(QStringLiteral("ask")), 1);
        now += 2000;
        // 2000 ticks after that the question comes back; No stops the delete with an exception,
        // which guard turns into false, and the last record stays.
        dialogs.queueYesNo(false);
        QVERIFY(!core::guard([&] { o->Query.deleteRecord(); }));
        QCOMPARE(dialogs.count(QStringLiteral("ask")), 2);
        QCOMPARE(o->Query.recordCount(), 1);
        // The delete hook archived what was deleted, with the record's own id as its parameter.
        QCOMPARE(scalar(fx.dm, QStringLiteral("select count(*) from contributions_archive")), 2);
        QCOMPARE(scalar(fx.dm, QStringLiteral("select min(contribution_id) from contributions_archive")), 1);
        QCOMPARE(scalar(fx.dm, QStringLiteral("select count(*) from contributions")), 1);
    }

    void failingDeleteHookStopsDelete()
    {
        // The delete hook points at a table that does not exist, so running it fails.
        Fixture fx(QStringLiteral("update orvel_objects_fields set fld_properties='delete from nowhere where id=:id' "
                                  "where fld_name='hook_delete';"));
        // Every question is answered Yes, so only the hook can stop the delete.
        fx.box.dialogs().setDefaultAnswer(true);
        TBizObject *o = fx.dm.GetBizObject(QStringLiteral("bo_04"));
        // The hook's error propagates, and the record is removed neither from the dataset nor from
        // the table.
        QVERIFY_THROWS_EXCEPTION(core::Error, o->Query.deleteRecord());
        QCOMPARE(o->Query.recordCount(), 3);
        QCOMPARE(scalar(fx.dm, QStringLiteral("select count(*) from contributions")), 3);
    }

    void saveHookRunsWithParameters()
    {
        Fixture fx;
        TBizObject *o = fx.dm.GetBizObject(QStringLiteral("bo_04"));
        QCOMPARE(scalar(fx.dm, QStringLiteral("select count(*) from members where kind_id is null")), 3);
        o->Query.moveTo(1); // member 2
        // Changing amount puts the record in edit state; posting runs the save hook, which sets
        // member 2's kind_id to 1, the contribution's kind, and leaves the other members
        // untouched.
        o->Query.fieldByName(QStringLiteral("amount"))->setAsString(QStringLiteral("250"));
        o->Query.post();
        QCOMPARE(scalar(fx.dm, QStringLiteral("select kind_id from members where id=2")), 1);
        QCOMPARE(scalar(fx.dm, QStringLiteral("select count(*) from members where kind_id is null")), 2);
    }

    void destructorAsksInEditState()
    {
        Fixture fx;
        TBizObject *o = fx.dm.GetBizObject(QStringLiteral("bo_03"));
        fx.dm.freeUserActions(); // as the main window does when it closes all objects
        fx.dm.ClearBizObjects(); // browse state: asks nothing
        QCOMPARE(fx.box.dialogs().count(QStringLiteral("ask")), 0);
        o = fx.dm.GetBizObject(QStringLiteral("bo_03"));
        // Editing a field leaves the query in edit state, which makes the destruction ask whether
        // to save.
        o->Query.fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("Изменено"));
        // No drops the change, so the kind keeps its original name, yet the registry is still
        // emptied.
        fx.box.dialogs().queueYesNo(false);
        fx.dm.ClearBizObjects();
        QCOMPARE(fx.box.dialogs().count(QStringLiteral("ask")), 1);
        QCOMPARE(fx.box.dialogs().lastText(), QStringLiteral("Данные в режиме изменения. Сохранить?"));
        QCOMPARE(scalar(fx.dm, QStringLiteral("select count(*) from member_kinds where name='Обычный'")), 1);
        QVERIFY(fx.dm.objects().empty());
    }

    void durationText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");
        QTest::newRow("2.5") << QVariant(2.5) << "2 года 6 мес. 0 дн."
                             << "2,500";
        QTest::newRow("1") << QVariant(1.0) << "1 год 0 мес. 0 дн."
                           << "1,000";
        QTest::newRow("5.25") << QVariant(5.25) << "5 лет 3 мес. 0 дн."
                              << "5,250";
        QTest::newRow("21") << QVariant(21.0) << "21 год 0 мес. 0 дн."
                            << "21,000";
        // The rows fit a split of the fraction into twelfths of a year and thirty-day months, both
        // truncated: 0.1 years is 1.2 months, so 1 month and 0.2 × 30 = 6 days, and 3.999 gives
        // 11.988 months, so 11 months and 29 days.
        QTest::newRow("0.1") << QVariant(0.1) << "0 лет 1 мес. 6 дн."
                             << "0,100";
        QTest::newRow("3.999") << QVariant(3.999) << "3 года 11 мес. 29 дн."
                               << "3,999";
        // A negative value gives negative parts, and the year word for -1 matches PluralForm's
        // third form for negatives.
        QTest::newRow("-1.5") << QVariant(-1.5) << "-1 лет -6 мес. 0 дн."
                              << "-1,500";
        // An empty value shows nothing when displayed but edits as zero.
        QTest::newRow("empty") << QVariant() << ""
                               << "0,000";
        QTest::newRow("1234.5") << QVariant(1234.5) << "1234 года 6 мес. 0 дн."
                                << "1234,500";
    }
    void durationText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, display);
        QFETCH(QString, edit);
        // A standalone float field with no dataset is enough here, since only the value passed in
        // is formatted.
        db::Field f(nullptr, 0, QStringLiteral("x"), db::FieldKind::Float, 0);
        // true asks for the display text, false for the edit text with three decimals and the
        // locale's comma.
        QCOMPARE(LengthFieldGetText(f, value, true), display);
        QCOMPARE(LengthFieldGetText(f, value, false), edit);
    }

    void sqlCommandsOnCurrentRecord()
    {
        // Two command definitions (type 3) on object 2: one binds a parameter no field supplies,
        // and one has empty SQL.
        Fixture fx(QStringLiteral(
            "insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, fld_properties, "
            "flags) "
            "values (2, 'cmd_bad', 3, 1, 'Bad', 'update members set status=''?'' where id=:nosuchfield', 128);"
            "insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, fld_properties, "
            "flags) "
            "values (2, 'cmd_empty', 3, 1, 'Empty', '', 128);"));
        TBizObject *o = fx.dm.GetBizObject(QStringLiteral("bo_02"));
        // Command definitions become actions named useraction_, the upper-cased object name, an
        // underscore and the field name; the shipped cmd_left is an SQL command, kind 1.
        TBOUserFuncAction *left = fx.dm.findAction(QStringLiteral("useraction_BO_02_cmd_left"));
        QVERIFY(left);
        QCOMPARE(left->caption(), QStringLiteral("Отметить выбытие"));
        QCOMPARE(left->ObjectName, QStringLiteral("BO_02"));
        QCOMPARE(left->Kind, 1);
        // The action's name is also stored back as the definition's action_name parameter.
        QCOMPARE(o->GetFieldParam(QStringLiteral("cmd_left"), QStringLiteral("action_name")).toString(),
                 left->objectName());
        // On the second row, member 2, the command binds :id from the current record, updates only
        // that member, then refreshes the query without moving the cursor.
        o->Query.moveTo(1);
        left->execute();
        QCOMPARE(scalar(fx.dm, QStringLiteral("select count(*) from members where status='Выбыл'")), 1);
        QCOMPARE(scalar(fx.dm, QStringLiteral("select id from members where status='Выбыл'")), 2);
        QCOMPARE(o->Query.recNo(), 1);
        QCOMPARE(o->Query.fieldByName(QStringLiteral("status"))->asString(), QStringLiteral("Выбыл")); // refreshed

        // A parameter no field supplies makes the command throw, and nothing is updated.
        QVERIFY_THROWS_EXCEPTION(core::Error, fx.dm.findAction(QStringLiteral("useraction_BO_02_cmd_bad"))->execute());
        QCOMPARE(scalar(fx.dm, QStringLiteral("select count(*) from members where status='?'")), 0);

        int resets = 0;
        QObject counting; // the connection ends with this test, the dataset lives on in the fixture
        QObject::connect(&o->Query, &db::Dataset::rowsReset, &counting, [&] { ++resets; });
        fx.dm.findAction(QStringLiteral("useraction_BO_02_cmd_empty"))->execute();
        QCOMPARE(resets, 0); // an empty text does nothing, not even a refresh
    }

    void scriptCommandRefreshesAndResets()
    {
        Fixture fx;
        fx.dm.GetBizObject(QStringLiteral("bo_04"));
        // Calls made while the object was being built are cleared, so only the action's calls are
        // compared.
        fx.host.calls.clear();
        TBOUserFuncAction *totals = fx.dm.findAction(QStringLiteral("useraction_BO_04_cmd_totals"));
        QVERIFY(totals);
        // Kind 2 is a script command: the host is marked busy around the run, and the object is
        // reset afterwards.
        QCOMPARE(totals->Kind, 2);
        totals->execute(); // the failure is swallowed: the host showed its box already
        QVERIFY(fx.host.script.contains(QStringLiteral("display.showmessage")));
        QCOMPARE(fx.host.calls, (QStringList{QStringLiteral("busy:1"), QStringLiteral("run"), QStringLiteral("busy:0"),
                                             QStringLiteral("reset")}));
    }

    void fieldDefinitionEditing()
    {
        // A hook definition (type 2) on object 4, used to check deleting a definition that has no
        // column.
        Fixture fx(QStringLiteral("insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, "
                                  "displaylabel, fld_properties, flags) "
                                  "values (4, 'hook_user', 2, 2, 'User hook', 'select 1', 0);"));
        auto &dm = fx.dm;
        auto &defs = dm.ADOTFieldDefs;
        // The last thing of a kind ("lock:", "gridMode:") the parameter editor's card was told.
        auto last = [&fx](const char *kind) {
            // Scans backwards so the most recent matching call wins; an empty string means no such
            // call was made.
            for (qsizetype i = fx.host.calls.size() - 1; i >= 0; --i)
                if (fx.host.calls[i].startsWith(QLatin1String(kind)))
                    return fx.host.calls[i];
            return QString();
        };
        // Positioning the objects dataset on bo_04 makes the definitions dataset follow that
        // object and gives new definitions its id.
        dm.ADOQobjects.open();
        QVERIFY(dm.ADOQobjects.locate(QStringLiteral("obj_name"), QStringLiteral("bo_04")));
        defs.open();
        const int before = defs.recordCount();
        const int maxId = scalar(dm, QStringLiteral("select max(id) from orvel_objects_fields"));

        // A required text definition with a default fills the 3 existing records.
        defs.append();
        // A new definition is named fld_ plus one more than the highest definition id, e.g. fld_58
        // when the highest is 57, with width 30 and the current object's id.
        QCOMPARE(defs.fieldByName(QStringLiteral("fld_name"))->asString(), QStringLiteral("fld_%1").arg(maxId + 1));
        QCOMPARE(defs.fieldByName(QStringLiteral("displaywidth"))->value().toInt(), 30);
        QCOMPARE(defs.fieldByName(QStringLiteral("obj_id"))->value().toInt(), 4);
        // While the new definition is pending, the parameter card is unlocked and out of grid
        // mode; posting reverses both.
        QVERIFY(dm.newFieldDefPending());
        QCOMPARE(last("lock:"), QStringLiteral("lock:0"));
        QCOMPARE(last("gridMode:"), QStringLiteral("gridMode:0"));
        defs.fieldByName(QStringLiteral("displaylabel"))->setAsString(QStringLiteral("Новое"));
        defs.fieldByName(QStringLiteral("requied"))->setValue(1);
        defs.fieldByName(QStringLiteral("default_value"))->setAsString(QStringLiteral("X"));
        // Posting adds the column to contributions, and because it is required with a default, the
        // three existing rows receive X.
        defs.post();
        QVERIFY(!dm.newFieldDefPending());
        QCOMPARE(last("lock:"), QStringLiteral("lock:1"));
        QCOMPARE(last("gridMode:"), QStringLiteral("gridMode:1"));
        QCOMPARE(defs.recordCount(), before + 1);
        QCOMPARE(scalar(dm, QStringLiteral("select count(*) from contributions where fld_%1='X'").arg(maxId + 1)), 3);

        // Fixed list with a CR LF list: its first line wins over the default.
        defs.append();
        // Generated names are read back, since they depend on the ids assigned so far.
        const QString listName = defs.fieldByName(QStringLiteral("fld_name"))->asString();
        defs.fieldByName(QStringLiteral("displaylabel"))->setAsString(QStringLiteral("Список"));
        defs.fieldByName(QStringLiteral("requied"))->setValue(1);
        defs.fieldByName(QStringLiteral("edit_control_flags"))->setValue(1);
        defs.fieldByName(QStringLiteral("hist_list"))->setAsString(QStringLiteral("A\r\nB\r\n"));
        defs.fieldByName(QStringLiteral("default_value"))->setAsString(QStringLiteral("Z"));
        defs.post();
        QCOMPARE(scalar(dm, QStringLiteral("select count(*) from contributions where %1='A'").arg(listName)), 3);

        // A list without CR and no default fills nothing.
        defs.append();
        const QString bare = defs.fieldByName(QStringLiteral("fld_name"))->asString();
        defs.fieldByName(QStringLiteral("displaylabel"))->setAsString(QStringLiteral("Без"));
        defs.fieldByName(QStringLiteral("requied"))->setValue(1);
        defs.fieldByName(QStringLiteral("hist_list"))->setAsString(QStringLiteral("A"));
        defs.post();
        QCOMPARE(scalar(dm, QStringLiteral("select count(*) from contributions where %1 is null").arg(bare)), 3);

        // Numbers: integer without decimals, float with.
        for (int precision : {0, 2}) {
            defs.append();
            const QString n = defs.fieldByName(QStringLiteral("fld_name"))->asString();
            defs.fieldByName(QStringLiteral("displaylabel"))->setAsString(QStringLiteral("Число"));
            defs.fieldByName(QStringLiteral("data_type"))->setValue(3);
            defs.fieldByName(QStringLiteral("precession"))->setValue(precision);
            defs.post();
            db::Dataset info(&dm.Conn);
            info.setSql(QStringLiteral("select type from pragma_table_info('contributions') where name='%1'").arg(n));
            info.open();
            QCOMPARE(info.field(0)->asString().toLower(),
                     precision == 0 ? QStringLiteral("integer") : QStringLiteral("float"));
        }

        // Cancel leaves neither row nor column.
        const int rows = defs.recordCount();
        const int columns = scalar(dm, QStringLiteral("select count(*) from pragma_table_info('contributions')"));
        // Cancelling the append drops the pending row and column and locks the card again.
        defs.append();
        defs.cancel();
        QCOMPARE(defs.recordCount(), rows);
        QCOMPARE(scalar(dm, QStringLiteral("select count(*) from pragma_table_info('contributions')")), columns);
        QCOMPARE(last("lock:"), QStringLiteral("lock:1"));

        // Deleting: a user column asks and drops; a hook asks and silently fails to drop.
        fx.box.dialogs().setDefaultAnswer(true);
        QVERIFY(defs.locate(QStringLiteral("fld_name"), listName));
        // After a Yes, a user column's definition is deleted together with its column.
        defs.deleteRecord();
        QCOMPARE(scalar(dm, QStringLiteral("select count(*) from pragma_table_info('contributions') where name='%1'")
                                .arg(listName)),
                 0);
        QVERIFY(defs.locate(QStringLiteral("fld_name"), QStringLiteral("hook_user")));
        // The hook definition's row goes as well; each deletion asks once, both with the same
        // warning text.
        defs.deleteRecord();
        QCOMPARE(scalar(dm, QStringLiteral("select count(*) from orvel_objects_fields where fld_name='hook_user'")), 0);
        QCOMPARE(fx.box.dialogs().count(QStringLiteral("ask")), 2);
        QCOMPARE(fx.box.dialogs().lastText(),
                 QStringLiteral("Удаление параметра приведет к удалению всех связанных с ним данных. Удалять?"));

        // A No keeps everything.
        fx.box.dialogs().setDefaultAnswer(false);
        QVERIFY(defs.locate(QStringLiteral("fld_name"), bare));
        // No aborts through an exception that guard turns into false, and the definition row
        // stays.
        QVERIFY(!core::guard([&] { defs.deleteRecord(); }));
        QCOMPARE(scalar(dm, QStringLiteral("select count(*) from orvel_objects_fields where fld_name='%1'").arg(bare)),
                 1);
    }

    void systemDefinitionProtected()
    {
        // flags=128 marks the shipped amount definition as a system one.
        Fixture fx(QStringLiteral("update orvel_objects_fields set flags=128 where fld_name='amount';"));
        auto &dm = fx.dm;
        // A system definition is not even listed; force one in view to check the guard.
        dm.ADOQobjects.open();
        QVERIFY(dm.ADOQobjects.locate(QStringLiteral("obj_name"), QStringLiteral("bo_04")));
        // A query without the usual filter, selecting all of the current object's definitions,
        // brings the system definition into view.
        dm.ADOTFieldDefs.setSql(QStringLiteral("select * from orvel_objects_fields where obj_id=:id"));
        dm.ADOTFieldDefs.open();
        QVERIFY(dm.ADOTFieldDefs.locate(QStringLiteral("fld_name"), QStringLiteral("amount")));
        // The delete is refused with a message box rather than a question, and neither the
        // definition row nor the amount column is touched.
        QVERIFY(!core::guard([&] { dm.ADOTFieldDefs.deleteRecord(); }));
        QCOMPARE(fx.box.dialogs().count(QStringLiteral("message")), 1);
        QCOMPARE(fx.box.dialogs().requests().last().caption, QStringLiteral("Параметры"));
        QCOMPARE(fx.box.dialogs().lastText(), QStringLiteral("Этот параметр удалять нельзя. Только редактировать!"));
        QCOMPARE(scalar(dm, QStringLiteral("select count(*) from orvel_objects_fields where fld_name='amount'")), 1);
        QCOMPARE(
            scalar(dm, QStringLiteral("select count(*) from pragma_table_info('contributions') where name='amount'")),
            1);
    }
};

QTEST_GUILESS_MAIN(TestBizObjects)
#include "tst_biz_objects.moc"
