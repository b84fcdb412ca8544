/*
 * Implements the WScript object. memberId maps a name through a static table to an id, and invoke
 * dispatches on that id. Echo sends one joined line to the writer, Quit leaves the script by
 * throwing QuitRequest, and Sleep blocks the thread. The other members return the script name or
 * fixed values. The locale pointer is read on every call and must stay valid while the object
 * lives.
 */
#include "wscript_object.h"

#include "script/conversions.h"
#include "script/script_error.h"

#include <QThread>

namespace vbsrun {

using script::Value;

namespace {
enum { Echo = 1, Quit, Sleep, ScriptName, ScriptFullName, Name, Version, Interactive };
const script::MemberTable &members()
{
    static const script::MemberTable table{{"echo", Echo},
                                           {"quit", Quit},
                                           {"sleep", Sleep},
                                           {"scriptname", ScriptName},
                                           {"scriptfullname", ScriptFullName},
                                           {"name", Name},
                                           {"version", Version},
                                           {"interactive", Interactive}};
    return table;
}
} // namespace

WScriptObject::WScriptObject(const script::ScriptLocale *locale, Writer writer, QString scriptName)
    : m_locale(locale), m_writer(std::move(writer)), m_scriptName(std::move(scriptName))
{ }

int WScriptObject::memberId(const QString &name) const { return members().find(name); }

QString WScriptObject::echoText(const Value &in, const script::ScriptLocale &locale)
{
    const Value v = script::plainValue(in);
    switch (v.kind()) {
    case Value::Boolean: return v.boolValue() ? QStringLiteral("-1") : QStringLiteral("0");
    case Value::Null: return QStringLiteral("Null");
    // A Missing value adds an empty part, so the spaces around it stay in the joined line.
    case Value::Missing: return QString();
    default: return script::conv::toString(v, locale);
    }
}

Value WScriptObject::invoke(int id, script::InvokeKind kind, std::span<Value> args)
{
    // Every member, including ScriptName and Version, must be reached as a call; any other invoke
    // kind raises NotSupported.
    if (kind != script::InvokeKind::Call)
        script::raise(script::err::NotSupported);
    switch (id) {
    case Echo: {
        QStringList parts;
        for (const Value &a : args)
            parts << echoText(a, *m_locale);
        m_writer(parts.join(QLatin1Char(' ')));
        return Value();
    }
    // With no argument the exit code is 0. The exception carries the code out to runScript, which
    // returns it as the exit code.
    case Quit: throw QuitRequest{args.empty() ? 0 : script::conv::toLong(args[0].deref(), *m_locale)};
    case Sleep:
        script::expectArgs(args, 1, 1);
        // Negative durations are clamped to 0, e.g. Sleep -5 returns at once.
        QThread::msleep(std::max(0, script::conv::toLong(args[0].deref(), *m_locale)));
        return Value();
    // The part after the last '/', e.g. "dir/a.vbs" gives "a.vbs". A name with no '/' is returned
    // whole.
    case ScriptName: return Value::string(m_scriptName.section(QLatin1Char('/'), -1));
    case ScriptFullName: return Value::string(m_scriptName);
    case Name: return Value::string(QStringLiteral("vbsrun"));
    case Version: return Value::string(QStringLiteral("5.8"));
    case Interactive: return Value::boolean(false);
    default: script::raise(script::err::NotSupported);
    }
}

} // namespace vbsrun
