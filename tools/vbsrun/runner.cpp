/*
 * Runs one script source in a fresh script host and turns the outcome into a RunResult. An
 * optional database is opened first. The host then gets its time-out, locale, the WScript and
 * display objects, the connection and the caller's setup hook, and only then the code. A script
 * failure gives exit code 1 with console text and the error number. A Quit gives its own code. A
 * database that cannot open returns 2 before any host exists.
 */
#include "runner.h"

#include "console_display.h"
#include "core/errors.h"
#include "data/db/connection.h"
#include "script/error_box.h"
#include "script/interpreter.h"
#include "script/script_failure.h"
#include "script/script_host.h"
#include "scriptdb/scriptdb.h"
#include "wscript_object.h"

namespace vbsrun {

namespace {

// The error box's text on the console: the program's own (Russian) labels under a Russian locale,
// English labels otherwise; lines end in '\n'.
QString consoleErrorText(const script::ScriptErrorInfo &info, const script::ScriptLocale &locale)
{
    QString text;
    // Under the Russian locale the shared error-box text is reused, with its CR separators turned
    // into LF for the console.
    if (locale.lcid == script::ScriptLocale::russian().lcid) {
        text = script::errorBoxText(info);
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text;
    }
    text = QStringLiteral("Error source: ") + info.Source + QStringLiteral("\nLine: ") + QString::number(info.Line);
    if (!info.Text.isEmpty())
        text += QStringLiteral("\nText: ") + info.Text;
    text += QStringLiteral("\nDescription: ") + info.Description;
    return text;
}

} // namespace

RunResult runScript(const QString &source, const RunOptions &options,
                    const std::function<void(const QString &line)> &out)
{
    RunResult result;
    // Declared before the host: the connection outlives every object scripts hold.
    data::db::Connection connection;
    if (!options.dbPath.isEmpty()) {
        try {
            connection.open(options.dbPath);
        } catch (const core::Error &e) {
            result.exitCode = 2;
            result.errorText = e.message();
            return result;
        }
    }
    script::ScriptHost host;
    host.setTimeout(options.timeoutMs);
    // Nobody to ask: the tool stops a script at its first time-out.
    host.engine().setTimeoutHandler({});
    host.setLocale(options.localeName.isEmpty() ? script::ScriptLocale::system()
                                                : script::ScriptLocale::fromName(options.localeName));
    // Both objects read the locale stored in the host through this pointer, so they see the one
    // chosen above.
    const script::ScriptLocale *locale = &host.locale();
    host.AddObject(QStringLiteral("WScript"), script::ObjectRef(new WScriptObject(locale, out, options.scriptName)),
                   false);
    host.AddObject(QStringLiteral("display"), script::ObjectRef(new ConsoleDisplay(locale, out)), true);
    if (!options.dbPath.isEmpty())
        scriptdb::addConnection(host, connection);
    if (options.setup)
        options.setup(host);
    try {
        host.AddCode(source);
    } catch (const script::ScriptFailure &f) {
        QString text = consoleErrorText(f.info(), host.locale());
        // Numbers 1 to 65535 go into the 0x800A range, e.g. 13 gives 800A000D. Zero, negative and
        // larger numbers print as their own 32-bit pattern, e.g. -1 as FFFFFFFF.
        const quint32 hresult = f.info().Number > 0 && f.info().Number < 65536 ? 0x800A0000u | quint32(f.info().Number)
                                                                               : quint32(f.info().Number);
        text += QStringLiteral("\nError number: %1 (0x%2)")
                    .arg(f.info().Number)
                    .arg(QString::number(hresult, 16).toUpper().rightJustified(8, QLatin1Char('0')));
        result.exitCode = 1;
        result.errorNumber = f.info().Number;
        result.errorText = text;
    } catch (const QuitRequest &q) {
        result.exitCode = q.code;
    }
    return result;
}

} // namespace vbsrun
