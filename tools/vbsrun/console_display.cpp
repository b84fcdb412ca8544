/*
 * Maps the display object's member names to fixed ids and carries out each member by writing one
 * tagged line through the writer it was given. A caller first resolves a name with memberId, then
 * passes that id to invoke. showmessage, initprogress and updateprogress accept only a call with
 * exactly one argument, and statustext accepts only an assignment. Text is converted with the
 * stored locale, and progress values are converted to whole numbers.
 */
#include "console_display.h"

#include "script/conversions.h"
#include "script/script_error.h"

namespace vbsrun {

using script::Value;

namespace {
// These ids are both what memberId returns and what invoke switches on, so a change here must keep
// the table and the switch in step.
enum { ShowMessage = 201, StatusText = 202, InitProgress = 203, UpdateProgress = 204 };
const script::MemberTable &members()
{
    // Built once on first use and shared by every ConsoleDisplay.
    static const script::MemberTable table{{"showmessage", ShowMessage},
                                           {"statustext", StatusText},
                                           {"initprogress", InitProgress},
                                           {"updateprogress", UpdateProgress}};
    return table;
}
} // namespace

ConsoleDisplay::ConsoleDisplay(const script::ScriptLocale *locale, Writer writer)
    : m_locale(locale), m_writer(std::move(writer))
{ }

int ConsoleDisplay::memberId(const QString &name) const { return members().find(name); }

Value ConsoleDisplay::invoke(int id, script::InvokeKind kind, std::span<Value> args)
{
    using script::InvokeKind;
    // Both helpers unwrap the argument with plainValue and then convert it with the locale given
    // at construction, so m_locale must stay valid for as long as invoke can run.
    auto text = [&](const Value &v) { return script::conv::toString(script::plainValue(v), *m_locale); };
    auto number = [&](const Value &v) { return script::conv::toLong(script::plainValue(v), *m_locale); };
    switch (id) {
    case ShowMessage:
        // Any other kind of access, such as reading the member, raises NotSupported with the
        // member's name.
        if (kind != InvokeKind::Call)
            script::raise(script::err::NotSupported, QStringLiteral("showmessage"));
        script::expectArgs(args, 1, 1);
        // A call to showmessage "Done" writes the line [showmessage] Done.
        m_writer(QStringLiteral("[showmessage] ") + text(args[0]));
        return Value();
    case StatusText:
        // write-only: reading it is an error
        if (kind != InvokeKind::Let)
            script::raise(script::err::NotSupported, QStringLiteral("statustext"));
        script::expectArgs(args, 1, 1);
        m_writer(QStringLiteral("[statustext] ") + text(args[0]));
        return Value();
    case InitProgress:
        if (kind != InvokeKind::Call)
            script::raise(script::err::NotSupported, QStringLiteral("initprogress"));
        script::expectArgs(args, 1, 1);
        // A value of 40 prints as [initprogress] 40.
        m_writer(QStringLiteral("[initprogress] ") + QString::number(number(args[0])));
        return Value();
    case UpdateProgress:
        if (kind != InvokeKind::Call)
            script::raise(script::err::NotSupported, QStringLiteral("updateprogress"));
        script::expectArgs(args, 1, 1);
        m_writer(QStringLiteral("[updateprogress] ") + QString::number(number(args[0])));
        return Value();
    // An id that is not in the table raises NotSupported without a member name.
    default: script::raise(script::err::NotSupported);
    }
}

} // namespace vbsrun
