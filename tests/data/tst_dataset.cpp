/*
 * Exercises the data::db layer against real SQLite files. Connection opens a file and runs
 * statements; Dataset loads a query's rows into per-column stores and edits them through the
 * Browse, Edit and Insert states with event hooks and signals; Command runs statements with named
 * or numbered parameters; free functions such as findMarkers, isBlankSql and formatFloat scan SQL
 * text and format numbers. Fixture databases are written through the raw sqlite3 API, so nothing
 * under test shapes them, and a Russian locale is set before any slot runs. main also serves as a
 * helper process that only tries to open a file, letting one test check that a second process is
 * refused while the first holds the database.
 */
#include "core/errors.h"
#include "data/db/command.h"
#include "data/db/connection.h"
#include "data/db/dataset.h"
#include "data/db/sql_dialect.h"
#include "data/db/sql_text.h"
#include "testutil/testutil.h"

#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <sqlite3.h>

using namespace data::db;

namespace {
// Creates a database file with the given SQL through the raw engine (no mapping of ours).
QString makeDb(const QTemporaryDir &dir, const char *sql, const QString &name = QStringLiteral("t.db"))
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    char *err = nullptr;
    // A fixture that fails to build stops the whole run, since every later check would be
    // meaningless.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
        qFatal("fixture: %s", err);
    sqlite3_close(db);
    return path;
}

// Three people covering the cases the tests rely on: a date without time, a date with time, a null
// amount and note, a note 007 that must stay text, and a lowercase Cyrillic name for case folding.
// Their kinds 1, 2 and 1 point at the two kinds rows.
const char *kPeople = R"(
create table people(id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(10) not null, born datetext,
                    amount float, note longtext, kind integer);
insert into people(name, born, amount, note, kind) values ('Анна', '1990-05-01', 10.5, '007', 1);
insert into people(name, born, amount, note, kind) values ('Борис', '1985-12-31 10:20:30', null, null, 2);
insert into people(name, born, amount, note, kind) values ('вера', null, 3, 'x', 1);
create table kinds(id INTEGER PRIMARY KEY AUTOINCREMENT, title varchar(20));
insert into kinds(title) values ('first');
insert into kinds(title) values ('second');
)";

// Runs a one-column query on the same connection and returns the first row's first value as an
// int; used to read counts back from the table.
int scalar(Connection &c, const QString &sql)
{
    Dataset ds(&c);
    ds.setSql(sql);
    ds.open();
    return ds.field(0)->value().toInt();
}
} // namespace

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    // Comma as the decimal point, day.month.year dates and the locale's group separator, which the
    // formatting and parsing checks expect.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void fieldKindsAndValues()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        Dataset ds(&c);
        ds.setSql(QStringLiteral("select * from people"));
        ds.open();
        QCOMPARE(ds.recordCount(), 3);
        // Field lookup ignores case: ID finds id. An INTEGER PRIMARY KEY AUTOINCREMENT column maps
        // to AutoInc and is read-only.
        QCOMPARE(ds.fieldByName(QStringLiteral("ID"))->kind(), FieldKind::AutoInc);
        QVERIFY(ds.fieldByName(QStringLiteral("id"))->isReadOnly());
        Field *name = ds.fieldByName(QStringLiteral("name"));
        QCOMPARE(name->kind(), FieldKind::Text);
        // varchar(10) gives size 10, and not null makes the field required.
        QCOMPARE(name->size(), 10);
        QVERIFY(name->isRequired());
        QCOMPARE(ds.fieldByName(QStringLiteral("born"))->kind(), FieldKind::DateTime);
        QCOMPARE(ds.fieldByName(QStringLiteral("note"))->kind(), FieldKind::Memo);
        QCOMPARE(ds.fieldByName(QStringLiteral("amount"))->kind(), FieldKind::Float);
        QVERIFY(ds.fieldByName(QStringLiteral("missing")) == nullptr);

        QCOMPARE(name->asString(), QStringLiteral("Анна"));
        // A date-only text reads as midnight of that day; display drops a zero time, while the
        // second row, which has a time, shows it.
        QCOMPARE(ds.fieldByName(QStringLiteral("born"))->value().toDateTime(),
                 QDateTime(QDate(1990, 5, 1), QTime(0, 0)));
        QCOMPARE(ds.fieldByName(QStringLiteral("born"))->displayText(), QStringLiteral("01.05.1990"));
        // The longtext column keeps the leading zeros of 007 instead of reading it as a number.
        QCOMPARE(ds.fieldByName(QStringLiteral("note"))->asString(), QStringLiteral("007"));
        QCOMPARE(ds.fieldByName(QStringLiteral("born"))->displayTextAt(1), QStringLiteral("31.12.1985 10:20:30"));
        QVERIFY(ds.fieldByName(QStringLiteral("amount"))->valueAt(1).isNull());
        Field *amount = ds.fieldByName(QStringLiteral("amount"));
        // With ,0.00 the display shows two decimals, 10,50, while the edit text keeps the plain
        // value, 10,5, so editing does not round the number.
        amount->setDisplayFormat(QStringLiteral(",0.00"));
        QCOMPARE(amount->displayTextAt(0), QStringLiteral("10,50"));
        QCOMPARE(amount->editTextAt(0), QStringLiteral("10,5"));
        // A select over one whole table is editable, unlike the two-column query at the end of
        // editPostCancelWithEvents, which comes out read-only.
        QVERIFY(!ds.isReadOnly());
    }

    // A leading comma asks for group separators, zeros after the point fix the decimals and #
    // marks optional ones. The separator is taken from the locale so the expected text matches
    // whatever character it uses. For example 1234567.891 with ,0.00 rounds to 1 234 567,89;
    // -0.001 with 0.00 rounds to zero and shows no minus sign; 1.5 with 0.### drops the unused
    // optional digits.
    void formatFloatPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const QString nbsp = QLocale().groupSeparator();
        QTest::newRow("grouped 2") << ",0.00" << 1234567.891
                                   << (QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp
                                       + QStringLiteral("567,89"));
        QTest::newRow("3 decimals") << ",0.000" << 0.5 << QStringLiteral("0,500");
        QTest::newRow("negative") << ",0.00" << -1500.0 << (QStringLiteral("-1") + nbsp + QStringLiteral("500,00"));
        QTest::newRow("negative zero") << "0.00" << -0.001 << QStringLiteral("0,00");
        QTest::newRow("optional") << "0.###" << 1.5 << QStringLiteral("1,5");
        QTest::newRow("integer") << ",0" << 999.0 << QStringLiteral("999");
    }
    void formatFloatPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatFloat(pattern, value), text);
    }

    void editPostCancelWithEvents()
    {
        QTemporaryDir dir;
        const QString path = makeDb(dir, kPeople);
        Connection c;
        c.open(path);
        Dataset ds(&c);
        ds.setSql(QStringLiteral("select * from people"));
        QStringList events;
        ds.beforeEdit = [&](Dataset &) { events << QStringLiteral("beforeEdit"); };
        ds.beforePost = [&](Dataset &) { events << QStringLiteral("beforePost"); };
        ds.afterPost = [&](Dataset &) { events << QStringLiteral("afterPost"); };
        ds.afterCancel = [&](Dataset &) { events << QStringLiteral("afterCancel"); };
        ds.open();
        // Row 1 is Борис, id 2.
        ds.moveTo(1);
        // Setting a field while browsing switches the dataset to Edit and fires beforeEdit first.
        ds.fieldRef(QStringLiteral("name")).setAsString(QStringLiteral("Богдан"));
        QCOMPARE(ds.state(), DatasetState::Edit);
        QCOMPARE(ds.value(1, 1).toString(), QStringLiteral("Богдан")); // views see the buffer
        ds.post();
        QCOMPARE(ds.state(), DatasetState::Browse);
        // A second edit, then cancelled, brings back the posted value.
        ds.fieldRef(QStringLiteral("name")).setAsString(QStringLiteral("Никто"));
        ds.cancel();
        QCOMPARE(ds.fieldRef(QStringLiteral("name")).asString(), QStringLiteral("Богдан"));
        QCOMPARE(events,
                 (QStringList{QStringLiteral("beforeEdit"), QStringLiteral("beforePost"), QStringLiteral("afterPost"),
                              QStringLiteral("beforeEdit"), QStringLiteral("afterCancel")}));
        // Moving to another row posts a pending edit.
        ds.fieldRef(QStringLiteral("amount")).setAsString(QStringLiteral("1 234,5"));
        // Moving posts the pending amount; 1 234,5 with a plain space as group separator and a
        // comma decimal is stored as 1234.5.
        ds.moveTo(0);
        // Closing and reopening reads what reached the file, not the dataset's buffer.
        c.close();
        Connection again;
        again.open(path);
        Dataset check(&again);
        check.setSql(QStringLiteral("select name, amount from people where id=2"));
        check.open();
        QCOMPARE(check.field(0)->asString(), QStringLiteral("Богдан"));
        QCOMPARE(check.field(1)->value().toDouble(), 1234.5);
        QVERIFY(check.isReadOnly());
    }

    void insertAppendDeleteAndAbort()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        Dataset ds(&c);
        ds.setSql(QStringLiteral("select * from people"));
        // onNewRecord fills each new row with its defaults, here kind 7.
        ds.onNewRecord = [](Dataset &d) { d.fieldRef(QStringLiteral("kind")).setValue(7); };
        ds.open();
        QSignalSpy inserted(&ds, &Dataset::rowInserted);
        QSignalSpy removed(&ds, &Dataset::rowRemoved);
        ds.moveTo(1);
        // insert places the new row at the current position, 1, and shifts the rest down; the
        // count already includes it.
        ds.insert();
        QCOMPARE(ds.recNo(), 1);
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(ds.fieldRef(QStringLiteral("kind")).value().toInt(), 7);
        // A required field left empty refuses the post and keeps the row in insert state.
        QVERIFY_THROWS_EXCEPTION(core::Error, ds.post());
        QCOMPARE(ds.state(), DatasetState::Insert);
        ds.fieldRef(QStringLiteral("name")).setValue(QStringLiteral("Гоша"));
        ds.post();
        QVERIFY(ds.fieldRef(QStringLiteral("id")).value().toInt() >= 4); // key read back
        // append adds at the end: index 4 after the posted insert made four rows.
        ds.append();
        QCOMPARE(ds.recNo(), 4);
        ds.cancel();
        QCOMPARE(ds.recordCount(), 4);
        // Two rows were inserted (insert and append) and one removed by cancelling the append.
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(removed.size(), 1);
        // The cancelled append never reached the table: three original rows plus the posted one.
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people")), 4);

        // A silent abort in beforeDelete keeps the record; otherwise it is gone from the table.
        ds.beforeDelete = [](Dataset &) { throw core::SilentAbort(); };
        ds.moveTo(0);
        // guard returns false when the action was aborted; the silent abort shows nothing and
        // leaves the row.
        QVERIFY(!core::guard([&] { ds.deleteRecord(); }));
        QCOMPARE(ds.recordCount(), 4);
        ds.beforeDelete = nullptr;
        ds.deleteRecord();
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people")), 3);
        // After deleting row 0 the cursor stays at 0, now on the next row.
        QCOMPARE(ds.recNo(), 0);
    }

    void sizeCheckAndNulls()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        Dataset ds(&c);
        ds.setSql(QStringLiteral("select * from people"));
        ds.open();
        Field &name = ds.fieldRef(QStringLiteral("name"));
        // The text has 13 characters, more than the size of 10, so it is refused before reaching
        // the buffer.
        QVERIFY_THROWS_EXCEPTION(core::Error, name.setAsString(QStringLiteral("ДлиннееДесяти")));
        // Day 32 and month 13 make no date, so the text is refused.
        QVERIFY_THROWS_EXCEPTION(core::Error,
                                 ds.fieldRef(QStringLiteral("born")).setAsString(QStringLiteral("32.13.2020")));
        // Entered as day.month.year, the date is stored as the text 2003-01-02.
        ds.fieldRef(QStringLiteral("born")).setAsString(QStringLiteral("02.01.2003"));
        // Empty text stores null rather than zero.
        ds.fieldRef(QStringLiteral("amount")).setAsString(QString());
        // Posts row 0, Анна; her null amount joins Борис's for a count of 2.
        ds.post();
        QVERIFY(ds.fieldRef(QStringLiteral("amount")).isNull());
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where amount is null")), 2);
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where born='2003-01-02'")), 1);
    }

    // The null bitmap stops at the last null row read; rows after it, and rows shifted past it by a
    // delete, read as values (past its end lies someone else's memory).
    void nullsFarFromTheLastNullRow()
    {
        QTemporaryDir dir;
        Connection c;
        // Row 0 is null and rows 1 to 300 hold 1 to 300, so the only null lies at the start, far
        // from the last row.
        c.open(makeDb(dir, "create table t(id INTEGER PRIMARY KEY, v integer);"
                           "insert into t(v) values (null);"
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300)"
                           " insert into t(v) select i from n;"));
        Dataset ds(&c);
        ds.setSql(QStringLiteral("select * from t order by id"));
        ds.open();
        QCOMPARE(ds.recordCount(), 301);
        // column() gives the raw store behind the field's index.
        const ColumnStore &col = ds.column(ds.fieldRef(QStringLiteral("v")).index());
        QVERIFY(col.isNull(0));
        for (int r = 1; r < 301; ++r)
            QVERIFY2(!col.isNull(r) && col.intAt(r) == r, qPrintable(QString::number(r)));
        // Deleting row 1 moves each later row up by one, so position r now holds r + 1 and must
        // still read as a value.
        ds.moveTo(1);
        ds.deleteRecord();
        QVERIFY(col.isNull(0));
        for (int r = 1; r < 300; ++r)
            QVERIFY2(!col.isNull(r) && col.intAt(r) == r + 1, qPrintable(QString::number(r)));
    }

    void refreshKeepsCurrentRecord()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        Dataset ds(&c);
        ds.setSql(QStringLiteral("select * from people order by name"));
        ds.open();
        // locate matches regardless of case: БОРИС finds Борис, at 1 in name order (Анна, Борис,
        // вера).
        ds.locate(QStringLiteral("name"), QStringLiteral("БОРИС"));
        QCOMPARE(ds.recNo(), 1);
        c.execute(QStringLiteral("insert into people(name) values ('Аарон')"));
        // Аарон sorts first, so refresh finds Борис again at 2: it keeps the same record, not the
        // same position.
        ds.refresh();
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(ds.fieldRef(QStringLiteral("name")).asString(), QStringLiteral("Борис"));
        QCOMPARE(ds.recNo(), 2);
    }

    void cursorWalk()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        Dataset ds(&c);
        ds.setSql(QStringLiteral("select * from people"));
        ds.open();
        // Right after open the cursor is on the first row and bof holds.
        QVERIFY(ds.bof());
        int seen = 0;
        for (ds.first(); !ds.eof(); ds.next())
            ++seen;
        QCOMPARE(seen, 3);
        // Reopening with a query that matches nothing leaves bof and eof both true and no current
        // row, recNo -1.
        ds.setSql(QStringLiteral("select * from people where id > 100"));
        ds.open();
        QVERIFY(ds.bof() && ds.eof());
        QCOMPARE(ds.recNo(), -1);
    }

    void masterDetail()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        Dataset kinds(&c), people(&c), byParam(&c);
        kinds.setSql(QStringLiteral("select * from kinds"));
        people.setSql(QStringLiteral("select * from people"));
        // people shows only rows whose kind equals the current kinds.id.
        people.setMasterFields(&kinds, QStringLiteral("id"), QStringLiteral("kind"));
        byParam.setSql(QStringLiteral("select * from people where kind=:id"));
        // byParam takes the value for :id from kinds, which has a field of that name.
        byParam.setMasterSource(&kinds);
        kinds.open();
        people.open();
        byParam.open();
        // kinds starts on id 1, matching Анна and вера.
        QCOMPARE(people.recordCount(), 2);
        QCOMPARE(byParam.recordCount(), 2);
        // Moving the master filters both details again: kind 2 holds only Борис.
        kinds.next();
        QCOMPARE(people.recordCount(), 1);
        QCOMPARE(byParam.recordCount(), 1);
        QCOMPARE(people.fieldRef(QStringLiteral("name")).asString(), QStringLiteral("Борис"));
        // append fills the detail's link field from the master, so kind is 2 without being set.
        people.append();
        QCOMPARE(people.fieldRef(QStringLiteral("kind")).value().toInt(), 2);
        people.fieldRef(QStringLiteral("name")).setValue(QStringLiteral("Дана"));
        people.post();
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where kind=2")), 2);
    }

    void commandParameters()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        // Quoted text and comments are skipped, and :a after :A is listed once under the first
        // spelling, since names compare regardless of case.
        QCOMPARE(parseParameterNames(QStringLiteral("update t set a=:A, b=':no' -- :x\n where id=:id and c=:a")),
                 (QStringList{QStringLiteral("A"), QStringLiteral("id")}));
        Command cmd(&c);
        cmd.setText(QStringLiteral("update people set amount=:amount where id=:id"));
        QCOMPARE(cmd.parameterCount(), 2);
        // Parameter names are matched regardless of case.
        cmd.setParameter(QStringLiteral("AMOUNT"), 99.5);
        QVERIFY_THROWS_EXCEPTION(core::Error, cmd.execute()); // :id has no value
        // The failed run changed no row.
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where amount=99.5")), 0);
        // Index 1 is :id, the second name in the text.
        cmd.setParameter(1, 3);
        QCOMPARE(cmd.execute(), 1);
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where amount=99.5")), 1);
        // Empty text runs nothing and reports 0 rows.
        cmd.setText(QString());
        QCOMPARE(cmd.execute(), 0);
        cmd.setText(QStringLiteral("update nosuch set a=1"));
        QVERIFY_THROWS_EXCEPTION(core::Error, cmd.execute());
    }

    void jetStatementsAndTypeMapping()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        // The Jet type names varchar, memo, datetime, counter and yesno are accepted and map to
        // Text, Memo, DateTime, AutoInc and Boolean, even after leading comments of both kinds.
        c.execute(QStringLiteral("alter table people Add column fld_7 varchar(255)"));
        c.execute(QStringLiteral("alter table people Add column fld_8 memo"));
        c.execute(QStringLiteral("alter table people Add column fld_9 datetime"));
        c.execute(QStringLiteral(
            "-- a table of our own\n/* with Jet types */ create table m (id counter, t memo, d datetime, ok yesno)"));
        Command fill(&c);
        fill.setText(QStringLiteral("update people set fld_8=:DEFVALUE"));
        // DEFVALUE is bound by index 0; 007 in a memo column stays text.
        fill.setParameter(0, QStringLiteral("007"));
        fill.execute();
        Dataset ds(&c);
        ds.setSql(QStringLiteral("select * from people"));
        ds.open();
        QCOMPARE(ds.fieldRef(QStringLiteral("fld_8")).kind(), FieldKind::Memo);
        QCOMPARE(ds.fieldRef(QStringLiteral("fld_8")).value(), QVariant(QStringLiteral("007")));
        QCOMPARE(ds.fieldRef(QStringLiteral("fld_9")).kind(), FieldKind::DateTime);
        c.execute(QStringLiteral("insert into m (t) values ('007')"));
        Dataset m(&c);
        m.setSql(QStringLiteral("select * from m"));
        m.open();
        QCOMPARE(m.fieldRef(QStringLiteral("id")).kind(), FieldKind::AutoInc);
        QCOMPARE(m.fieldRef(QStringLiteral("id")).value().toInt(), 1);
        QCOMPARE(m.fieldRef(QStringLiteral("t")).value(), QVariant(QStringLiteral("007")));
        QCOMPARE(m.fieldRef(QStringLiteral("ok")).kind(), FieldKind::Boolean);
        // Dropping a column leaves the rows in place: max(id) is still 3.
        c.execute(QStringLiteral("alter table people drop column fld_7"));
        QCOMPARE(scalar(c, QStringLiteral("select max(id) from people")), 3);
    }

    void unicodeCaseFolding()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        // like, upper and nocase all fold Cyrillic case here, which SQLite's built-in versions do
        // only for ASCII letters.
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where name like 'ВЕР%'")), 1);
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where upper(name) = 'ВЕРА'")), 1);
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where name = 'АННА' collate nocase")), 1);
        // With escape the % is a literal character, and no name starts with a%.
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where name like 'a\\%' escape '\\'")), 0);
    }

    // The one marker scanner: quotes (doubled quotes inside), quoted names, comments, casts.
    void parameterMarkers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("markers");
        // Besides the cases named, ?3 lists as a bare ? while :1 keeps its digits, repeats under
        // any case are each kept, and an unclosed quote hides everything after it.
        QTest::newRow("doubled quote") << QStringLiteral("select 'it''s :no', :yes") << QStringLiteral(":yes");
        QTest::newRow("quoted names") << QStringLiteral("select \"a:b\", [c:d], `e:f`, :p") << QStringLiteral(":p");
        QTest::newRow("comments") << QStringLiteral("select 1 -- :x\n, /* :y */ :z") << QStringLiteral(":z");
        QTest::newRow("cast") << QStringLiteral("select a::text, :b") << QStringLiteral(":b");
        QTest::newRow("prefixes") << QStringLiteral("values (?, ?3, :a, @b, $c, :1)")
                                  << QStringLiteral("?,?,:a,@b,$c,:1");
        QTest::newRow("repeats kept") << QStringLiteral(":a + :A") << QStringLiteral(":a,:A");
        QTest::newRow("unterminated") << QStringLiteral("select ':x") << QString();
    }

    void parameterMarkers()
    {
        QFETCH(QString, sql);
        QFETCH(QString, markers);
        QStringList found;
        for (const SqlMarker &m : findMarkers(sql))
            found << m.prefix + m.name;
        QCOMPARE(found.join(QLatin1Char(',')), markers);
    }

    void splitStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("statements");
        // A semicolon inside quotes does not split; each piece keeps its own closing semicolon.
        QTest::newRow("two") << QStringLiteral("create table a(x); insert into a values(';')")
                             << QStringList{QStringLiteral("create table a(x);"),
                                            QStringLiteral("insert into a values(';')")};
        // Semicolons between begin and end stay inside the trigger's statement.
        QTest::newRow("trigger body") << QStringLiteral("create trigger tr after insert on a begin update a set x=1; "
                                                        "delete from a where 0; end; select 1")
                                      << QStringList{QStringLiteral("create trigger tr after insert on a begin update "
                                                                    "a set x=1; delete from a where 0; end;"),
                                                     QStringLiteral("select 1")};
        // Pieces holding only blanks, semicolons or comments are dropped; the comment after select
        // 1 falls into a dropped piece.
        QTest::newRow("blanks and comments")
            << QStringLiteral(" ; -- c;\n ; select 1; /* ; */ ;") << QStringList{QStringLiteral("select 1;")};
        QTest::newRow("doubled quote") << QStringLiteral("select 'a'';b'; select \"c;\"")
                                       << QStringList{QStringLiteral("select 'a'';b';"),
                                                      QStringLiteral("select \"c;\"")};
        // Text that is only a comment yields no statements.
        QTest::newRow("nothing") << QStringLiteral("  -- only a comment") << QStringList{};
    }

    void splitStatements()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, statements);
        // splitStatements needs no open file.
        Connection c;
        QStringList got;
        for (const QString &s : c.splitStatements(sql))
            got << s.trimmed();
        QCOMPARE(got, statements);
    }

    void triggerRunsAsOneStatement()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        // The trigger is created as one statement, then the insert fires it: new id 3 sets every
        // person to kind 3 and deletes вера, leaving 2.
        c.execute(
            QStringLiteral("create trigger tr after insert on kinds begin update people set kind = new.id; "
                           "delete from people where name = 'вера'; end; insert into kinds(title) values ('third')"));
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where kind = 3")), 2);
    }

    void safetyViolations_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("refused");
        QTest::newRow("journal off") << QStringLiteral("PRAGMA journal_mode=OFF") << true;
        QTest::newRow("schema prefix") << QStringLiteral("pragma main.synchronous = 0") << true;
        QTest::newRow("quoted, call form") << QStringLiteral("PRAGMA \"writable_schema\"(1)") << true;
        QTest::newRow("after a comment") << QStringLiteral("/* x */ pragma locking_mode=normal") << true;
        QTest::newRow("explained") << QStringLiteral("explain pragma journal_mode=memory") << true;
        QTest::newRow("vacuum into") << QStringLiteral("VACUUM INTO '/tmp/copy.db'") << true;
        QTest::newRow("vacuum schema into") << QStringLiteral("vacuum main into 'copy.db'") << true;
        QTest::newRow("reading") << QStringLiteral("PRAGMA journal_mode") << false;
        QTest::newRow("other pragma") << QStringLiteral("PRAGMA table_info(people)") << false;
        QTest::newRow("plain vacuum") << QStringLiteral("VACUUM") << false;
        QTest::newRow("in a text") << QStringLiteral("select 'pragma journal_mode=off'") << false;
    }

    void safetyViolations()
    {
        QFETCH(QString, statement);
        QFETCH(bool, refused);
        Connection c;
        // A non-empty result is the reason a statement is refused; no open file is needed.
        QCOMPARE(!c.driver().safetyViolation(statement).isEmpty(), refused);
    }

    // A statement that runs too long is stopped by the check; the connection and the rows a
    // dataset had survive it.
    void interruptCheckStopsStatements()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, kPeople));
        Dataset counted(&c);
        counted.setSql(QStringLiteral("with recursive r(n) as (select 1 union all select n+1 from r limit 5000) "
                                      "select n from r"));
        // counted holds 5000 rows with its cursor on row 1, to show they outlast the interrupt.
        counted.open();
        counted.moveTo(1);

        int calls = 0;
        // The check is polled while statements run; returning true on its fifth call stops the
        // endless query.
        c.setInterruptCheck([&] { return ++calls >= 5; });
        Dataset endless(&c);
        endless.setSql(
            QStringLiteral("with recursive r(n) as (select 1 union all select n+1 from r) select count(*) from r"));
        try {
            endless.open();
            QFAIL("the endless query ran to an end");
        } catch (const core::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Выполнение оператора SQL прервано."));
        }
        // Exactly 5 calls: the first true ends the statement.
        QCOMPARE(calls, 5);
        QVERIFY(!endless.isOpen());
        // With the check still true, refresh is stopped too, yet the dataset keeps its rows,
        // fields and position instead of being cleared.
        QVERIFY_THROWS_EXCEPTION(core::Error, counted.refresh());
        QCOMPARE(counted.recordCount(), 5000);
        QCOMPARE(counted.fieldCount(), 1);
        QCOMPARE(counted.recNo(), 1);
        // Row 1 holds n = 2.
        QCOMPARE(counted.field(0)->value().toInt(), 2);

        // A check that throws stops the statement as well; nothing escapes through the engine.
        c.setInterruptCheck([]() -> bool { throw core::Error(QStringLiteral("boom")); });
        QVERIFY_THROWS_EXCEPTION(
            core::Error,
            c.execute(QStringLiteral(
                "update people set kind = (with recursive r(n) as (select 1 union all select n+1 from r limit 10000) "
                "select count(*) from r)")));
        // An empty check turns polling off.
        c.setInterruptCheck({});
        // The stopped update changed no row: every kind is still 1 or 2.
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from people where kind > 2")), 0);

        // The connection still runs statements after both stops.
        c.execute(QStringLiteral("update people set kind = 7 where id = 2"));
        QCOMPARE(scalar(c, QStringLiteral("select kind from people where id = 2")), 7);
        counted.refresh();
        QCOMPARE(counted.recordCount(), 5000);
    }

    // A posted row is read back through the same reader as every row: values the column's kind
    // cannot hold (defaults of the table here) show as they are, as a refresh shows them.
    void postedRowShowsWhatRefreshShows()
    {
        QTemporaryDir dir;
        Connection c;
        // Defaults the declared kinds cannot hold: text in integer and float columns, a non-date
        // in datetext, a number in varchar, bytes in blob.
        c.open(makeDb(dir, "create table odd(id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(10), "
                           "n integer default 'abc', d datetext default 'someday', f float default 'x1', "
                           "t varchar(5) default 12, b blob default x'00ff');"));
        Dataset ds(&c);
        ds.setSql(QStringLiteral("select * from odd"));
        ds.open();
        ds.append();
        ds.fieldRef(QStringLiteral("name")).setValue(QStringLiteral("a"));
        ds.post();
        QVariantList posted;
        for (int f = 0; f < ds.fieldCount(); ++f)
            posted << ds.value(0, f);
        // In table order field 2 is n, 3 is d and 6 is b.
        QCOMPARE(posted.at(2), QVariant(QStringLiteral("abc")));
        QCOMPARE(posted.at(3), QVariant(QStringLiteral("someday")));
        QCOMPARE(posted.at(6), QVariant(QByteArray("\x00\xff", 2)));
        // After refresh every value must equal what the post read back.
        ds.refresh();
        for (int f = 0; f < ds.fieldCount(); ++f)
            QCOMPARE(ds.value(0, f), posted.at(f));
    }

    // Only a key of one INTEGER column is numbered by the engine; the columns of a key of
    // several are the user's to fill.
    void keyOfSeveralColumnsIsEditable()
    {
        QTemporaryDir dir;
        Connection c;
        c.open(makeDb(dir, "create table link(a integer, b integer, note varchar(10), primary key(a, b));"
                           "create table one(id integer primary key, note varchar(10));"));
        Dataset link(&c);
        link.setSql(QStringLiteral("select * from link"));
        link.open();
        QCOMPARE(link.fieldRef(QStringLiteral("a")).kind(), FieldKind::Integer);
        QVERIFY(!link.fieldRef(QStringLiteral("b")).isReadOnly());
        link.append();
        link.fieldRef(QStringLiteral("a")).setValue(3);
        link.fieldRef(QStringLiteral("b")).setValue(4);
        link.post();
        // a * 10 + b giving 34 shows both key columns were stored as entered.
        QCOMPARE(scalar(c, QStringLiteral("select a * 10 + b from link")), 34);
        Dataset one(&c);
        one.setSql(QStringLiteral("select * from one"));
        one.open();
        QCOMPARE(one.fieldRef(QStringLiteral("id")).kind(), FieldKind::AutoInc);
        QVERIFY(one.fieldRef(QStringLiteral("id")).isReadOnly());
    }

    // Random texts of the characters that matter to the scanners: they end, agree with each other
    // and cut the text only at its own places.
    void sqlScannersOnRandomText()
    {
        // Only quoting, comment, separator and marker characters plus a few plain ones, so short
        // texts hit their mixed cases often.
        const QString alphabet = QStringLiteral("'\"`[]-/*;:?@$ \nab1");
        // A fixed seed gives every run the same 3000 texts, so a failure repeats.
        QRandomGenerator random(20261212);
        Connection c;
        for (int round = 0; round < 3000; ++round) {
            QString sql;
            const int length = int(random.bounded(40));
            for (int i = 0; i < length; ++i)
                sql += alphabet.at(int(random.bounded(alphabet.size())));
            const QStringList statements = c.splitStatements(sql);
            // No statements exactly when isBlankSql calls the text blank.
            QVERIFY2(statements.isEmpty() == isBlankSql(sql), qPrintable(sql));
            qsizetype from = 0;
            for (const QString &statement : statements) {
                // Each statement must appear in order at or after the end of the previous one,
                // showing pieces are cut from the text and not rebuilt.
                const qsizetype at = sql.indexOf(statement, from);
                QVERIFY2(at >= from, qPrintable(sql));
                from = at + statement.size();
            }
            qsizetype last = -1;
            for (const SqlMarker &m : findMarkers(sql)) {
                // Markers come in rising positions, each starting at its own prefix character.
                QVERIFY2(m.position > last && sql.at(m.position) == m.prefix, qPrintable(sql));
                last = m.position;
            }
            // Its result is not checked; the call must only end on each text.
            c.driver().safetyViolation(sql);
        }
    }

    void openFailuresLeaveFileUnchanged()
    {
        QTemporaryDir dir;
        const QString junk = dir.path() + QStringLiteral("/junk.dat");
        const QByteArray bytes(4096, 'j');
        QVERIFY(testutil::writeFile(junk, bytes));
        Connection c;
        // 4096 bytes of j are no database: open throws and the file's bytes stay as they were.
        QVERIFY_THROWS_EXCEPTION(core::Error, c.open(junk));
        QVERIFY(!c.isOpen());
        QCOMPARE(testutil::readFile(junk), bytes);
        // A failed open of a missing file does not create it.
        QVERIFY_THROWS_EXCEPTION(core::Error, c.open(dir.path() + QStringLiteral("/missing.dat")));
        QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/missing.dat")));
    }

    void secondProcessIsRefused()
    {
        QTemporaryDir dir;
        const QString path = makeDb(dir, kPeople);
        Connection c;
        c.open(path);
        QProcess other;
        // Runs this same binary in its --try-open mode on the file the first connection holds.
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--try-open"), path});
        QVERIFY(other.waitForFinished(20000));
        // Exit code 3 is main's error branch, and its message says another program holds the file.
        QCOMPARE(other.exitCode(), 3);
        QVERIFY(QString::fromUtf8(other.readAllStandardError()).contains(QStringLiteral("другой программой")));
        // The first keeps working.
        c.execute(QStringLiteral("update people set kind=5 where id=1"));
        QCOMPARE(scalar(c, QStringLiteral("select kind from people where id=1")), 5);
        c.close();
        // After close the same attempt succeeds with exit code 0.
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--try-open"), path});
        QVERIFY(other.waitForFinished(20000));
        QCOMPARE(other.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    // With exactly --try-open and a path, acts only as the helper: one open, reported as exit code
    // 0 on success or 3 with the message on stderr; any other arguments run the tests.
    if (argc == 3 && QByteArray(argv[1]) == "--try-open") {
        QCoreApplication app(argc, argv);
        try {
            Connection c;
            c.open(QString::fromLocal8Bit(argv[2]));
            return 0;
        } catch (const core::Error &e) {
            std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
            return 3;
        }
    }
    // QTest::qExec needs the application object created before it.
    QCoreApplication app(argc, argv);
    TestDataset t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dataset.moc"
