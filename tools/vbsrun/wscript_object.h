#pragma once
// "WScript" of the command-line runner: Echo prints its arguments joined by one space, one line per
// call; Quit ends the script; Sleep waits.

#include "script/host_object.h"
#include "script/script_locale.h"

#include <functional>

namespace vbsrun {

// Thrown by WScript.Quit; not an error, so On Error Resume Next does not stop it.
struct QuitRequest {
    int code = 0;
};

class WScriptObject final : public script::HostObject {
public:
    using Writer = std::function<void(const QString &line)>;
    WScriptObject(const script::ScriptLocale *locale, Writer writer, QString scriptName);

    QString typeName() const override { return QStringLiteral("Object"); }
    int memberId(const QString &name) const override;
    script::Value invoke(int id, script::InvokeKind kind, std::span<script::Value> args) override;

    // Text of one Echo argument: booleans as -1 and 0 (what the host's conversion gives).
    static QString echoText(const script::Value &v, const script::ScriptLocale &locale);

private:
    const script::ScriptLocale *m_locale;
    Writer m_writer;
    QString m_scriptName;
};

} // namespace vbsrun
