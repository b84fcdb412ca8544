#pragma once
// Runs one script the way vbsrun does: "WScript" and "display" bound, output lines to a writer,
// errors as the error box text followed by the error number. Shared by the tool and its tests.

#include "script/script_locale.h"

#include <QString>
#include <functional>

namespace script {
class ScriptHost;
}

namespace vbsrun {

struct RunResult {
    int exitCode = 0;
    int errorNumber = 0;  // 0 when the script ran to its end or quit
    QString errorText;    // error box text with lines separated by '\n', then the number line
};

struct RunOptions {
    QString localeName;   // empty: the user's locale
    int timeoutMs = 10000;
    QString scriptName;
    // Called after the standard objects are added, before the script runs (e.g. "connection").
    std::function<void(script::ScriptHost &)> setup;
};

RunResult runScript(const QString &source, const RunOptions &options,
                    const std::function<void(const QString &line)> &out);

} // namespace vbsrun
