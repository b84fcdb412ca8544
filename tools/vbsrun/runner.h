#pragma once
// Runs one script the way vbsrun does: "WScript" and "display" bound (and "connection" when a
// database is given), output lines to a writer, errors as the error box text followed by the
// error number. Shared by the tool and its tests.

#include "script/script_locale.h"

#include <QString>
#include <functional>

namespace script {
class ScriptHost;
}

namespace vbsrun {

struct RunResult {
    int exitCode = 0;    // 0 ran, 1 script error, 2 the database could not be opened
    int errorNumber = 0; // 0 when the script ran to its end or quit (or never started)
    QString errorText;   // error box text with lines separated by '\n', then the number line;
                         // or why the database could not be opened
};

struct RunOptions {
    QString localeName;    // empty: the user's locale
    int timeoutMs = 10000; // then the script stops with an error (the tool has nobody to ask)
    QString scriptName;
    // A database file opened (exclusively, as the program opens its own) for "connection", which
    // is bound with its members global, and for CreateObject("ADODB.Recordset"/"ADODB.Command").
    // Empty: no connection object at all.
    QString dbPath;
    // Called after the standard objects are added, before the script runs (e.g. "connection").
    std::function<void(script::ScriptHost &)> setup;
};

RunResult runScript(const QString &source, const RunOptions &options,
                    const std::function<void(const QString &line)> &out);

} // namespace vbsrun
