// The "connection" object through the script host as the program uses it: named before the
// database opens, refusing Close while the program goes on using the connection, recordsets that
// outlive the connection's closing, the error box of a refused statement, and the shipped
// template's own script command run end to end on a small database.

#include "core/clock.h"
#include "core/scripted_dialog_service.h"
#include "data/db/connection.h"
#include "data/db/dataset.h"
#include "runner.h"
#include "script/error_box.h"
#include "script/script_failure.h"
#include "script/script_host.h"
#include "scriptdb/connection_object.h"
#include "scriptdb/scriptdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {

// A database file made by plain SQLite, as the template tool makes the shipped one.
QString makeDatabase(const QTemporaryDir &dir, const QByteArray &sql)
{
    // The file name inside the directory is fixed, so a second call on the same QTemporaryDir
    // would write into the same file.
    const QString path = dir.filePath(QStringLiteral("test.db"));
    sqlite3 *db = nullptr;
    // If the file cannot be opened, the empty string is returned; callers that QVERIFY the path
    // stop there, and the others would go on to open an empty path.
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return QString();
    char *message = nullptr;
    // sqlite3_exec runs every statement in the text in turn, which lets one string such as
    // kSmallTable both create and fill a table.
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        qWarning("%s", message);
    // sqlite3_free accepts a null pointer, so it is called whether or not an error message was
    // set.
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK ? path : QString();
}

// The two rows get ids 1 and 2 with names 'a' and 'b'. The tests rely on a count of 2, a max(id)
// of 2, and 'b' being first in descending id order.
const QByteArray kSmallTable = "create table t (id integer primary key, name varchar(20));"
                               "insert into t (name) values ('a'), ('b');";

// The number of the error a piece of code fails with; 0 when it runs.
int run(script::ScriptHost &host, const QString &code)
{
    // AddCode throws ScriptFailure for compile and run-time errors alike, so 0 means the whole
    // text ran. The full error stays readable afterwards through host.Error().
    try {
        host.AddCode(code);
        return 0;
    } catch (const script::ScriptFailure &f) {
        return f.info().Number;
    }
}

// The first value of the first row of a query run by the program itself.
QVariant scalar(data::db::Connection &connection, const QString &sql)
{
    data::db::Dataset ds(&connection);
    ds.setSql(sql);
    ds.open();
    // Reads the first row without checking that one exists, so the query must return a row.
    return ds.field(0)->value();
}

constexpr int kCommandFailed = int(0x80040E14u);

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that QtTest feeds to the
// slot of the same name through QFETCH.
class ScriptConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void namedBeforeTheDatabaseOpens();
    void closeIsRefusedAndTheProgramGoesOn();
    void recordsetsOutliveTheConnection();
    void shippedTotalsCommand();
    void oneStatementPerCall_data();
    void oneStatementPerCall();
    void parameterSize_data();
    void parameterSize();
    void longStatementIsStopped();
    void longStatementAsksTheTimeOutQuestion();
};

void ScriptConnectionTest::namedBeforeTheDatabaseOpens()
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir, kSmallTable);
    QVERIFY(!path.isEmpty());
    data::db::Connection connection;
    script::ScriptHost host;
    scriptdb::addConnection(host, connection);

    QCOMPARE(host.Eval(QStringLiteral("connection.State")).integral(), 0);
    QCOMPARE(run(host, QStringLiteral("Set rs = connection.Execute(\"select * from t\")")), 3704);
    QCOMPARE(host.Error().Source, QStringLiteral("ADODB.Connection"));
    QCOMPARE(host.Error().Description, QStringLiteral("Operation is not allowed when the object is closed."));
    QCOMPARE(run(host, QStringLiteral("BeginTrans")), 3704);
    QCOMPARE(run(host, QStringLiteral("Set r = CreateObject(\"ADODB.Recordset\")\nr.Open \"select 1\"")), 3704);
    QCOMPARE(host.Error().Source, QStringLiteral("ADODB.Recordset"));

    // The same objects work once the program has opened the database.
    connection.open(path);
    QCOMPARE(run(host, QStringLiteral("Set rs = connection.Execute(\"select count(*) as n from t\")")), 0);
    QCOMPARE(host.Eval(QStringLiteral("rs(\"n\").Value")).integral(), 2);
    QCOMPARE(host.Eval(QStringLiteral("State")).integral(), 1);
    QCOMPARE(run(host, QStringLiteral("r.Open \"select name from t order by id desc\"")), 0);
    // Ordering by id descending puts 'b' (id 2) first.
    QCOMPARE(host.Eval(QStringLiteral("r(0).Value")).str(), QStringLiteral("b"));
}

void ScriptConnectionTest::closeIsRefusedAndTheProgramGoesOn()
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir, kSmallTable);
    data::db::Connection connection;
    connection.open(path);
    script::ScriptHost host;
    QString box;
    // The handler overwrites box on every error, so each check reads the box of the latest
    // failure.
    host.setErrorHandler([&](const script::ScriptErrorInfo &e) { box = script::errorBoxText(e); });
    scriptdb::addConnection(host, connection);

    QCOMPARE(run(host, QStringLiteral("Dim n\nconnection.Close")), 3219);
    QCOMPARE(box, QString::fromUtf8("Источник ошибки: ADODB.Connection\r№ строки: 2\rТекст: connection.Close\r"
                                    "Описание: Соединение программы с базой данных нельзя закрыть из скрипта."));
    // The refusal leaves the program's connection open.
    QVERIFY(connection.isOpen());

    // The program reads and writes on as before, and so does the next script.
    data::db::Dataset ds(&connection);
    ds.setSql(QStringLiteral("select * from t"));
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    // The second argument of Execute receives the number of rows affected: one insert gives 1.
    QCOMPARE(run(host, QStringLiteral("connection.Execute \"insert into t (name) values ('c')\", n")), 0);
    QCOMPARE(host.Eval(QStringLiteral("n")).integral(), 1);
    // The script's insert is visible to the program's dataset because both go through the same
    // connection, so the count goes from 2 to 3.
    ds.refresh();
    QCOMPARE(ds.recordCount(), 3);

    // A statement the database refuses: its message in the box, with the line and its text.
    QCOMPARE(run(host, QStringLiteral("\nSet rs = connection.Execute(\"select nope from t\")")), int(0x80040E14u));
    QCOMPARE(box, QString::fromUtf8("Источник ошибки: ADODB.Connection\r№ строки: 2\r"
                                    "Текст: Set rs = connection.Execute(\"select nope from t\")\r"
                                    "Описание: no such column: nope"));
}

// keep and f are held by the script across AddCode calls while the program closes and reopens its
// connection.
void ScriptConnectionTest::recordsetsOutliveTheConnection()
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir, kSmallTable);
    data::db::Connection connection;
    connection.open(path);
    script::ScriptHost host;
    scriptdb::addConnection(host, connection);
    QCOMPARE(run(host, QStringLiteral("Set keep = connection.Execute(\"select name from t order by id\")\n"
                                      "Set f = keep.Fields(\"name\")")),
             0);

    connection.close();
    // Rows already read stay readable; new statements wait for the connection.
    QCOMPARE(run(host, QStringLiteral("keep.MoveNext\nx = f.Value & keep.RecordCount")), 0);
    QCOMPARE(host.Eval(QStringLiteral("x")).str(), QStringLiteral("b2"));
    QCOMPARE(run(host, QStringLiteral("connection.Execute \"select 1\"")), 3704);
    connection.open(path);
    // Indexing the result of Execute with (0) reads the first field of the returned recordset
    // directly.
    QCOMPARE(run(host, QStringLiteral("y = connection.Execute(\"select max(id) from t\")(0)")), 0);
    QCOMPARE(host.Eval(QStringLiteral("y")).integral(), 2);
}

// Traced on the rows inserted below: employee 1 has 100.5 + 200 = 300.5 in two contributions,
// employee 2 has 50, and the row with a null employee has 10, reported as "(не указан)". That
// makes three groups, hence initprogress 3 and three updates, and a total of 360.5. The ru-RU
// locale prints the decimals with a comma.
void ScriptConnectionTest::shippedTotalsCommand()
{
    // The shipped schema and metadata, a few rows, and the command's own text as stored there.
    QTemporaryDir dir;
    const QByteArray sql =
        readFile(QStringLiteral(DATA_DIR "/schema.sql")) + '\n' + readFile(QStringLiteral(DATA_DIR "/metadata.sql"))
        + '\n'
        + QByteArray("insert into employees (id, full_name) values (1, 'Иванов И.И.'), (2, 'Петров П.П.');"
                     "insert into contributions (pay_date, employee_id, amount) values "
                     "('2024-01-10', 1, 100.5), ('2024-02-10', 1, 200), ('2024-02-11', 2, 50), "
                     "('2024-03-01', null, 10);");
    const QString path = makeDatabase(dir, sql);
    QVERIFY(!path.isEmpty());
    // The block ends the Connection's lifetime before runScript opens the same file by dbPath.
    QString code;
    {
        data::db::Connection connection;
        connection.open(path);
        data::db::Dataset ds(&connection);
        ds.setSql(QStringLiteral("select fld_properties from orvel_objects_fields where fld_name = 'cmd_totals'"));
        ds.open();
        QCOMPARE(ds.recordCount(), 1);
        code = ds.field(0)->value().toString();
    }
    // Guards that the stored command text was actually found before running it.
    QVERIFY(code.contains(QStringLiteral("connection.Execute")));

    vbsrun::RunOptions options;
    options.localeName = QStringLiteral("ru-RU");
    options.dbPath = path;
    QStringList output;
    // The callback is given each output line, tagged with the kind of output in brackets.
    const vbsrun::RunResult r = vbsrun::runScript(code, options, [&](const QString &line) { output << line; });
    QVERIFY2(r.errorNumber == 0, qPrintable(r.errorText));
    const QStringList expected{
        QString::fromUtf8("[statustext] Подсчёт итогов по сотрудникам..."),
        QStringLiteral("[initprogress] 3"),
        QStringLiteral("[updateprogress] 1"),
        QStringLiteral("[updateprogress] 2"),
        QStringLiteral("[updateprogress] 3"),
        QString::fromUtf8("[statustext] Итоги подсчитаны, сотрудников: 3"),
        QString::fromUtf8("[showmessage] Иванов И.И.: 2 взн. на сумму 300,5\rПетров П.П.: 1 взн. на сумму 50\r"
                          "(не указан): 1 взн. на сумму 10\r\rВсего: 360,5"),
    };
    QCOMPARE(output, expected);

    // With no contributions the command says so.
    {
        data::db::Connection connection;
        connection.open(path);
        connection.execute(QStringLiteral("delete from contributions"));
    }
    output.clear();
    QCOMPARE(vbsrun::runScript(code, options, [&](const QString &line) { output << line; }).errorNumber, 0);
    QCOMPARE(output.last(), QString::fromUtf8("[showmessage] Взносов пока нет."));
}

void ScriptConnectionTest::oneStatementPerCall_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("says");
    // Rows: the statement text, the expected error number (0 for accepted), and a piece the error
    // Description must contain.
    const QString second = QString::fromUtf8("Текст команды содержит больше одного оператора SQL");
    QTest::newRow("second statement") << QStringLiteral("select 1; drop table t") << kCommandFailed << second;
    QTest::newRow("second after a comment")
        << QStringLiteral("select 1 /* ; */; delete from t") << kCommandFailed << second;
    // A semicolon followed only by a comment, or one inside a string literal or a block comment,
    // does not count as a second statement.
    QTest::newRow("semicolon and comment after") << QStringLiteral("select 1; -- done") << 0 << QString();
    QTest::newRow("semicolon in a text") << QStringLiteral("select ';' as x") << 0 << QString();
    QTest::newRow("journal off") << QStringLiteral("PRAGMA journal_mode=DELETE") << kCommandFailed
                                 << QStringLiteral("PRAGMA journal_mode");
    QTest::newRow("no sync") << QStringLiteral("pragma synchronous = OFF") << kCommandFailed
                             << QStringLiteral("PRAGMA synchronous");
    QTest::newRow("writable schema") << QStringLiteral("PRAGMA writable_schema=ON") << kCommandFailed
                                     << QStringLiteral("PRAGMA writable_schema");
    QTest::newRow("copy elsewhere") << QStringLiteral("VACUUM INTO '%1'") << kCommandFailed
                                    << QStringLiteral("VACUUM INTO");
    QTest::newRow("reading a pragma") << QStringLiteral("PRAGMA journal_mode") << 0 << QString();
}

// As an ADO provider, Execute runs one statement; statements that would undo crash safety, the
// exclusive lock or the schema's protection are refused. Refused texts run nothing at all.
void ScriptConnectionTest::oneStatementPerCall()
{
    QFETCH(QString, sql);
    QFETCH(int, error);
    QFETCH(QString, says);
    QTemporaryDir dir;
    data::db::Connection connection;
    connection.open(makeDatabase(dir, kSmallTable));
    script::ScriptHost host;
    scriptdb::addConnection(host, connection);
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    if (sql.contains(QStringLiteral("%1")))
        sql = sql.arg(copy);

    // The SQL is placed inside a VBScript string literal; none of the rows contain double quotes,
    // which would need doubling there.
    QCOMPARE(run(host, QStringLiteral("Set rs = connection.Execute(\"") + sql + QStringLiteral("\")")), error);
    if (error)
        QVERIFY2(host.Error().Description.contains(says), qPrintable(host.Error().Description));
    QCOMPARE(scalar(connection, QStringLiteral("select count(*) from t")).toInt(), 2);
    QCOMPARE(scalar(connection, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QVERIFY(!QFileInfo::exists(copy));
}

void ScriptConnectionTest::parameterSize_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("value"); // VBScript literal
    QTest::addColumn<int>("error");
    // Worked rows: "abcd" is 4 characters against Size 3, so it is refused with length 4, while
    // Size 4 is accepted. 12345 passed with the text type and Size 2 is refused as 5 characters.
    // Size 0 accepts 30 characters.
    QTest::addColumn<int>("length"); // of the refused text
    const int overflow = int(0x80040E57u);
    QTest::newRow("longer than Size") << 202 << 3 << QStringLiteral("\"abcd\"") << overflow << 4;
    QTest::newRow("exactly Size") << 202 << 4 << QStringLiteral("\"abcd\"") << 0 << 0;
    QTest::newRow("no Size") << 200 << 0 << QStringLiteral("String(30, \"x\")") << 0 << 0;
    QTest::newRow("number as text") << 202 << 2 << QStringLiteral("12345") << overflow << 5;
    QTest::newRow("number type") << 3 << 1 << QStringLiteral("12345") << 0 << 0;
}

// A text longer than its input parameter's Size is refused when the command runs, never cut.
void ScriptConnectionTest::parameterSize()
{
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QString, value);
    QFETCH(int, error);
    QFETCH(int, length);
    QTemporaryDir dir;
    data::db::Connection connection;
    connection.open(makeDatabase(dir, kSmallTable));
    script::ScriptHost host;
    scriptdb::addConnection(host, connection);
    // The value is inserted unquoted, so the row's literal is evaluated as a VBScript expression;
    // String(30, "x") builds the 30-character text.
    const QString code = QStringLiteral("Set cmd = CreateObject(\"ADODB.Command\")\n"
                                        "cmd.CommandText = \"insert into t (name) values (?)\"\n"
                                        "cmd.Parameters.Append cmd.CreateParameter(\"name\", %1, 1, %2, %3)\n"
                                        "cmd.Execute")
                             .arg(type)
                             .arg(size)
                             .arg(value);
    QCOMPARE(run(host, code), error);
    // A refused parameter leaves the table at 2 rows, showing nothing was inserted, not even a cut
    // value.
    QCOMPARE(scalar(connection, QStringLiteral("select count(*) from t")).toInt(), error ? 2 : 3);
    if (error)
        QCOMPARE(host.Error().Description,
                 QStringLiteral("String data, right truncation: the value of parameter \"name\" is %1 characters long, "
                                "its Size is %2.")
                     .arg(length)
                     .arg(size));
}

// The stop check is asked while a script's statement runs and stops it with a clear error; it is
// not installed for the program's own statements, and the connection goes on working.
void ScriptConnectionTest::longStatementIsStopped()
{
    QTemporaryDir dir;
    data::db::Connection connection;
    connection.open(makeDatabase(dir, kSmallTable));
    script::ScriptHost host;
    // The object is built by hand rather than through addConnection, so a counting stop check can
    // be installed before the script sees it. registerClasses lets the script's CreateObject
    // Recordset use the same check.
    const script::ObjectRef object = scriptdb::makeConnectionObject(connection);
    int asked = 0;
    bool stop = true;
    static_cast<scriptdb::ConnectionObject *>(object.get())->setShouldStop([&] {
        ++asked;
        return stop;
    });
    host.AddObject(QStringLiteral("connection"), object, true);
    scriptdb::registerClasses(host.engine(), object);
    // The recursive query never ends on its own, so only the stop check can end it.
    const QString endless =
        QStringLiteral("with recursive r(n) as (select 1 union all select n+1 from r) select count(*) from r");

    QCOMPARE(run(host, QStringLiteral("Set rs = connection.Execute(\"%1\")").arg(endless)), kCommandFailed);
    QCOMPARE(host.Error().Description, QString::fromUtf8("Выполнение оператора SQL прервано."));
    QVERIFY(asked > 0);
    const int byExecute = asked;
    QCOMPARE(run(host, QStringLiteral("Set r = CreateObject(\"ADODB.Recordset\")\nr.Open \"%1\"").arg(endless)),
             kCommandFailed);
    QVERIFY(asked > byExecute);

    const int byScripts = asked;
    const QString counted = QStringLiteral("with recursive r(n) as (select 1 union all select n+1 from r limit 100000) "
                                           "select count(*) from r");
    // The same bounded query run by the program finishes with 100000 rows and leaves asked
    // unchanged, so its own statements run without the check.
    QCOMPARE(scalar(connection, counted).toInt(), 100000);
    QCOMPARE(asked, byScripts);

    stop = false;
    // With stop false, the check is still asked during the script's statement, but it runs to
    // completion.
    QCOMPARE(run(host, QStringLiteral("Set rs = connection.Execute(\"%1\")\nx = rs(0).Value").arg(counted)), 0);
    QCOMPARE(host.Eval(QStringLiteral("x")).integral(), 100000);
    QVERIFY(asked > byScripts);
}

// The macro defines main; the slot defined after it is declared in the class and is still
// registered with QtTest.
QTEST_GUILESS_MAIN(ScriptConnectionTest)
// As the program wires it: a script's statement that runs past the time-out asks the user, goes on
// after No, and is interrupted after Yes; the program's connection keeps working.
void ScriptConnectionTest::longStatementAsksTheTimeOutQuestion()
{
    QTemporaryDir dir;
    data::db::Connection connection;
    connection.open(makeDatabase(dir, kSmallTable));
    core::ScriptedDialogService dialogs;
    core::setDialogService(&dialogs);
    std::uint32_t now = 1000;
    // Time moves only when the clock is read, by 1 ms per read, so the 500 ms time-out passes
    // after roughly 500 reads.
    core::setTickSource([&] { return now += 1; });
    script::ScriptHost host;
    host.setTimeout(500);
    scriptdb::addConnection(host, connection);
    // The first question is answered No, letting the statement run another period; the second is
    // answered Yes, which interrupts it.
    dialogs.queueYesNo(false);
    dialogs.queueYesNo(true);
    const int number = run(host, QStringLiteral("Set rs = connection.Execute(\"with recursive r(n) as "
                                                "(select 1 union all select n+1 from r) select count(*) from r\")"));
    // The global tick source and dialog service are restored before any check, so a failing
    // QVERIFY, which returns early, cannot leave them installed for later tests.
    core::setTickSource({});
    core::setDialogService(nullptr);
    QVERIFY(number != 0);
    QCOMPARE(dialogs.count(QStringLiteral("ask")), 2);
    QCOMPARE(dialogs.lastText(), script::ScriptHost::timeoutQuestion());
    // The interrupted statement left the program's connection working and the table at its 2 rows.
    QCOMPARE(scalar(connection, QStringLiteral("select count(*) from t")).toInt(), 2);
}

#include "test_script_connection.moc"
