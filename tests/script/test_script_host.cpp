// The script host as the program uses it: definitions persisting across AddCode calls, named
// objects with global members, the error event and error box, the time-out, MsgBox through the
// dialog service.

#include "core/clock.h"
#include "core/scripted_dialog_service.h"
#include "script/error_box.h"
#include "script/host_object.h"
#include "script/script_error.h"
#include "script/script_failure.h"
#include "script/script_host.h"
#include "script_file.h"

#include <QtTest>

using script::Value;

namespace {

// Records every call; member "total" (id 7) is the default member, "add" (id 8) adds to it.
class Recorder final : public script::HostObject {
public:
    QStringList calls;
    int total = 0;
    QString typeName() const override { return QStringLiteral("Recorder"); }
    int memberId(const QString &name) const override
    {
        static const script::MemberTable table{{"total", 0}, {"add", 8}, {"label", 9}};
        return table.find(name);
    }
    Value invoke(int id, script::InvokeKind kind, std::span<Value> args) override
    {
        calls << QStringLiteral("%1:%2:%3").arg(id).arg(int(kind)).arg(args.size());
        if (id == 8) {
            script::expectArgs(args, 1, 1);
            total += args[0].deref().integral();
            return Value();
        }
        if (id == 9)
            throw core::Error(QStringLiteral("label is broken"));
        return Value::longValue(total);
    }
};

QString run(script::ScriptHost &host, const QString &code)
{
    try {
        host.AddCode(code);
        return QString();
    } catch (const script::ScriptFailure &f) {
        return QString::number(f.info().Number);
    }
}

} // namespace

class ScriptHostTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        core::setDialogService(&m_dialogs);
        m_dialogs.clear();
    }
    void cleanup()
    {
        core::setDialogService(nullptr);
        core::setTickSource({});
    }

    void definitionsPersistAcrossCalls();
    void namedObjectsWithGlobalMembers();
    void errorEventAndBox_data();
    void errorEventAndBox();
    void errorBoxWithoutLineText();
    void scriptFilesDecode_data();
    void scriptFilesDecode();
    void timeoutAsksWhetherToStop();
    void extremeScriptsEndCleanly_data();
    void extremeScriptsEndCleanly();
    void nativeWorkPollsTheTimeout();
    void dialogTimeDoesNotCount();
    void msgBoxGoesToTheDialogService();

private:
    core::ScriptedDialogService m_dialogs;
};

void ScriptHostTest::definitionsPersistAcrossCalls()
{
    script::ScriptHost host;
    QCOMPARE(
        run(host,
            QStringLiteral(
                "Dim counter\ncounter = 1\nFunction Bump(n)\n  counter = counter + n\n  Bump = counter\nEnd Function\n"
                "Class Box\n  Public v\nEnd Class\n")),
        QString());
    // A later call sees the function, the class and the global's value.
    QCOMPARE(run(host, QStringLiteral("Set b = New Box : b.v = Bump(10)")), QString());
    QCOMPARE(host.Eval(QStringLiteral("counter")).longVal(), 11);
    QCOMPARE(host.Eval(QStringLiteral("b.v")).longVal(), 11);
    // The same command text run again (as a user command is) redefines without complaint.
    QCOMPARE(run(host, QStringLiteral("Dim counter\nFunction Bump(n)\n  Bump = -n\nEnd Function\n")), QString());
    QCOMPARE(host.Eval(QStringLiteral("Bump(3)")).intValue(), std::int16_t(-3));
    // A failing call leaves earlier definitions in place.
    QCOMPARE(run(host, QStringLiteral("x = 1 / 0")), QStringLiteral("11"));
    QCOMPARE(host.Eval(QStringLiteral("Bump(2)")).intValue(), std::int16_t(-2));
    // Another host knows nothing of them.
    script::ScriptHost other;
    QCOMPARE(run(other, QStringLiteral("Option Explicit\nx = Bump(1)")), QStringLiteral("500"));
}

void ScriptHostTest::namedObjectsWithGlobalMembers()
{
    script::ScriptHost host;
    auto *global = new Recorder;
    auto *named = new Recorder;
    script::ObjectRef keepGlobal(global), keepNamed(named);
    host.AddObject(QStringLiteral("acc"), keepGlobal, true);
    host.AddObject(QStringLiteral("other"), keepNamed, false);
    QCOMPARE(run(host, QStringLiteral("acc.add 2 : Add 3 : ADD(4)\nother.add 5\nx = acc + other")), QString());
    QCOMPARE(global->total, 9);
    QCOMPARE(named->total, 5);
    QCOMPARE(host.Eval(QStringLiteral("x")).longVal(), 14);
    // Members of a named object without global members are not global.
    QCOMPARE(run(host, QStringLiteral("Option Explicit\ntotal2 = 1")), QStringLiteral("500"));
    // A failure inside a host member becomes a script error carrying its message.
    QCOMPARE(run(host, QStringLiteral("x = label")), QString::number(script::err::HostFailure));
    QCOMPARE(host.Error().Description, QStringLiteral("label is broken"));
    QCOMPARE(run(host, QStringLiteral("acc.nosuch")), QStringLiteral("438"));
}

void ScriptHostTest::errorEventAndBox_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("box");
    QTest::newRow("run-time") << QStringLiteral("x = 1\r\n  y = x / 0\r\n")
                              << QString::fromUtf8("Источник ошибки: VBScript runtime error\r№ строки: 2\r"
                                                   "Текст:   y = x / 0\rОписание: Division by zero");
    QTest::newRow("compile") << QStringLiteral("x = 1\ny = (2\n")
                             << QString::fromUtf8("Источник ошибки: VBScript compilation error\r№ строки: 2\r"
                                                  "Текст: y = (2\rОписание: Expected ')'");
    QTest::newRow("raised") << QStringLiteral("Err.Raise 1001, \"Orders\", \"No order\"")
                            << QString::fromUtf8("Источник ошибки: Orders\r№ строки: 1\r"
                                                 "Текст: Err.Raise 1001, \"Orders\", \"No order\"\rОписание: No order");
    QTest::newRow("undefined name") << QStringLiteral("Option Explicit\nfoo = 1")
                                    << QString::fromUtf8("Источник ошибки: VBScript runtime error\r№ строки: 2\r"
                                                         "Текст: foo = 1\rОписание: Variable is undefined: 'foo'");
}

void ScriptHostTest::errorEventAndBox()
{
    QFETCH(QString, code);
    QFETCH(QString, box);
    script::ScriptHost host;
    int events = 0;
    QString shown;
    host.setErrorHandler([&](const script::ScriptErrorInfo &e) {
        ++events;
        shown = script::errorBoxText(e);
    });
    bool threw = false;
    try {
        host.AddCode(code);
    } catch (const script::ScriptFailure &) {
        threw = true;
    }
    QVERIFY(threw);
    QCOMPARE(events, 1);
    QCOMPARE(shown, box);
    QCOMPARE(script::errorBoxText(host.Error()), box);
    QCOMPARE(script::errorBoxCaption(), QString::fromUtf8("Ошибка выполнения команды"));
}

void ScriptHostTest::errorBoxWithoutLineText()
{
    script::ScriptErrorInfo e;
    e.Source = QStringLiteral("src");
    e.Line = 0;
    e.Description = QStringLiteral("what");
    QCOMPARE(script::errorBoxText(e), QString::fromUtf8("Источник ошибки: src\r№ строки: 0\rОписание: what"));
}

// vbsrun's reading of script files: one encoding per file, a warning naming the first line that
// was evidently written in another.
void ScriptHostTest::scriptFilesDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    const QString privet = QString::fromUtf8("привет");
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    const QString plain = QStringLiteral("x=") + privet;
    for (QChar c : plain) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("UTF-16 LE") << le << QStringLiteral("x=") + privet << QString();
    QTest::newRow("UTF-16 BE") << be << QStringLiteral("x=") + privet << QString();
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFx=") + privet.toUtf8() << QStringLiteral("x=") + privet
                                     << QString();
    const QByteArray cp1251("\xEF\xF0\xE8\xE2\xE5\xF2");
    QTest::newRow("Windows-1251") << QByteArray("x=") + cp1251 << QStringLiteral("x=") + privet << QString();
    QTest::newRow("Windows-1251 with a UTF-8 line")
        << QByteArray("a=") + cp1251 + "\r\nb=1\r\nc=" + privet.toUtf8() + "\r\n"
        << QString() << QStringLiteral("line 3 is UTF-8 but the file is read as Windows-1251");
}

void ScriptHostTest::scriptFilesDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    QString note;
    const QString decoded = vbsrun::decodeScript(bytes, &note);
    if (!text.isNull())
        QCOMPARE(decoded, text);
    else
        QVERIFY(decoded.startsWith(QString::fromUtf8("a=привет\r\n")));
    QCOMPARE(note, warning);
}

void ScriptHostTest::timeoutAsksWhetherToStop()
{
    std::uint32_t now = 1000;
    core::setTickSource([&] { return now += 1; });
    script::ScriptHost host;
    QCOMPARE(host.Timeout(), 10000);
    host.setTimeout(500);
    // No lets the script run another period, Yes stops it; Resume Next does not keep it going.
    m_dialogs.queueYesNo(false);
    m_dialogs.queueYesNo(false);
    m_dialogs.queueYesNo(true);
    QCOMPARE(run(host, QStringLiteral("On Error Resume Next\nDo\n  n = n + 1\nLoop")),
             QString::number(script::err::Timeout));
    QCOMPARE(m_dialogs.count(QStringLiteral("ask")), 3);
    QCOMPARE(m_dialogs.lastText(), script::ScriptHost::timeoutQuestion());
    QCOMPARE(host.Error().Line, 2); // the loop statement
    // Two periods ran before the stop: the loop went on after each No.
    QVERIFY(host.Eval(QStringLiteral("n")).longVal() > 0 || host.Eval(QStringLiteral("n")).intValue() > 0);
    // The host is usable afterwards, with a fresh time budget.
    QCOMPARE(run(host, QStringLiteral("m = 2")), QString());
    QCOMPARE(host.Eval(QStringLiteral("m")).intValue(), std::int16_t(2));
}

// A native operation working for a script polls shouldStop(): it asks once the period has passed,
// once per period, and keeps saying stop after a Yes.
class PollingObject final : public script::HostObject {
public:
    explicit PollingObject(script::ScriptHost &host) : m_host(host) { }
    QString typeName() const override { return QStringLiteral("Poller"); }
    int memberId(const QString &) const override { return 1; }
    script::Value invoke(int, script::InvokeKind, std::span<script::Value> args) override
    {
        // Runs "native work" for as many polls as asked, reports the poll at which it stopped.
        const int polls = args[0].integral();
        for (int i = 1; i <= polls; ++i) {
            if (m_host.shouldStop())
                return script::Value::longValue(i);
        }
        return script::Value::longValue(0);
    }

private:
    script::ScriptHost &m_host;
};

void ScriptHostTest::nativeWorkPollsTheTimeout()
{
    std::uint32_t now = 0;
    core::setTickSource([&] { return now += 100; });
    script::ScriptHost host;
    host.setTimeout(1000);
    QVERIFY(!host.shouldStop()); // no script running
    host.AddObject(QStringLiteral("native"), script::ObjectRef(new PollingObject(host)), false);
    m_dialogs.queueYesNo(false);
    m_dialogs.queueYesNo(true);
    // Each poll advances the clock by 100 ms: the first question comes after about ten polls, the
    // second a period later; the Yes stops the native work, and the script at its next statement.
    QCOMPARE(run(host, QStringLiteral("r = native.Work(1000)\nreached = True")), QString::number(script::err::Timeout));
    QCOMPARE(m_dialogs.count(QStringLiteral("ask")), 2);
    QVERIFY(host.Eval(QStringLiteral("IsEmpty(reached)")).boolValue());
}

// Inputs that once overflowed the stack: long chains of values freed at once, and texts nested or
// chained deeper than any recursion can follow. Each ends with its result or "Out of stack space".
void ScriptHostTest::extremeScriptsEndCleanly_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("result");
    QTest::newRow("list of 100000 instances")
        << QStringLiteral("Class N : Public n : End Class\nSet h = Nothing\n"
                          "For i = 1 To 100000 : Set x = New N : Set x.n = h : Set h = x : Next\n"
                          "Set x = Nothing : Set h = Nothing")
        << QString();
    QTest::newRow("300000 nested arrays")
        << QStringLiteral("For i = 1 To 300000 : a = Array(a) : Next\na = Empty") << QString();
    QTest::newRow("100000 nested dictionaries")
        << QStringLiteral("Set d = Nothing\nFor i = 1 To 100000\n Set e = CreateObject(\"Scripting.Dictionary\")\n"
                          " e.Add 1, d : Set d = e\nNext\nSet e = Nothing : Set d = Nothing")
        << QString();
    QTest::newRow("expression of 200000 terms")
        << QStringLiteral("x = 1") + QStringLiteral("+1").repeated(200000) << QStringLiteral("28");
    QTest::newRow("200000 members in a chain")
        << QStringLiteral("x = a") + QStringLiteral(".b").repeated(200000) << QStringLiteral("28");
    QTest::newRow("20000 nested For loops")
        << QStringLiteral("For i = 1 To 1\n").repeated(20000) + QStringLiteral("Next\n").repeated(20000)
        << QStringLiteral("28");
}

void ScriptHostTest::extremeScriptsEndCleanly()
{
    QFETCH(QString, code);
    QFETCH(QString, result);
    script::ScriptHost host;
    host.setTimeout(0);
    QCOMPARE(run(host, code), result);
    // The host goes on working.
    QCOMPARE(run(host, QStringLiteral("y = 1 + 1")), QString());
}

void ScriptHostTest::dialogTimeDoesNotCount()
{
    // Each tick jumps 1000 ms, as if the user took long to answer.
    std::uint32_t now = 0;
    core::setTickSource([&] { return now += 1000; });
    script::ScriptHost host;
    host.setTimeout(5000);
    QCOMPARE(run(host, QStringLiteral("For i = 1 To 3 : MsgBox \"wait\" : Next")), QString());
    QCOMPARE(m_dialogs.count(QStringLiteral("message")), 3);
}

void ScriptHostTest::msgBoxGoesToTheDialogService()
{
    script::ScriptHost host;
    m_dialogs.queueYesNo(true);
    m_dialogs.queueYesNo(false);
    QCOMPARE(run(host, QStringLiteral("a = MsgBox(\"Delete?\", vbYesNo + vbQuestion, \"Title\")\n"
                                      "b = MsgBox(\"Again?\", vbOKCancel)\nMsgBox \"Done\"")),
             QString());
    QCOMPARE(host.Eval(QStringLiteral("a")).intValue(), std::int16_t(6));
    QCOMPARE(host.Eval(QStringLiteral("b")).intValue(), std::int16_t(2));
    QCOMPARE(m_dialogs.requests().size(), 3);
    QCOMPARE(m_dialogs.requests()[0].caption, QStringLiteral("Title"));
    QCOMPARE(m_dialogs.requests()[0].text, QStringLiteral("Delete?"));
    QCOMPARE(m_dialogs.requests()[0].icon, core::MessageIcon::Question);
    QCOMPARE(m_dialogs.requests()[2].kind, QStringLiteral("message"));
}

QTEST_GUILESS_MAIN(ScriptHostTest)
#include "test_script_host.moc"
