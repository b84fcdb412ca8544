#include "script/err_object.h"

#include "script/script_error.h"

namespace script {

namespace {
enum { Number = 0, Description, Source, HelpFile, HelpContext, Raise, Clear };
const MemberTable &members()
{
    static const MemberTable table{{"number", Number},     {"description", Description}, {"source", Source},
                                   {"helpfile", HelpFile}, {"helpcontext", HelpContext}, {"raise", Raise},
                                   {"clear", Clear}};
    return table;
}
QString text(const Value &v) { return v.kind() == Value::String ? v.str() : QString(); }
} // namespace

int ErrObject::memberId(const QString &name) const { return members().find(name); }

void ErrObject::set(const ScriptError &e)
{
    m_number = e.number();
    m_description = e.description();
    m_source = e.source();
    m_helpFile = e.helpFile();
    m_helpContext = e.helpContext();
}

void ErrObject::clear()
{
    m_number = 0;
    m_description.clear();
    m_source.clear();
    m_helpFile.clear();
    m_helpContext = 0;
}

Value ErrObject::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    // Property writes arrive with the value last; numbers and texts come already reduced.
    const bool put = kind != InvokeKind::Call;
    switch (id) {
    case Number:
        if (put) {
            expectArgs(args, 1, 1);
            m_number = args[0].isIntegral() ? args[0].integral() : int(args[0].kind() == Value::Double ? args[0].doubleValue() : 0);
            m_description = errorDescription(m_number);
            return Value();
        }
        expectArgs(args, 0, 0);
        return Value::longValue(m_number);
    case Description:
        if (put) {
            expectArgs(args, 1, 1);
            m_description = text(args[0]);
            return Value();
        }
        return Value::string(m_description);
    case Source:
        if (put) {
            expectArgs(args, 1, 1);
            m_source = text(args[0]);
            return Value();
        }
        return Value::string(m_source);
    case HelpFile:
        if (put) {
            m_helpFile = args.empty() ? QString() : text(args.back());
            return Value();
        }
        return Value::string(m_helpFile);
    case HelpContext:
        if (put) {
            m_helpContext = args.empty() || !args.back().isIntegral() ? 0 : args.back().integral();
            return Value();
        }
        return Value::longValue(m_helpContext);
    case Clear:
        clear();
        return Value();
    case Raise: {
        expectArgs(args, 1, 5);
        // The interpreter converts the number before it gets here (see Interpreter::invokeHost).
        int number = args[0].isIntegral() ? args[0].integral() : int(args[0].doubleValue());
        // 0 is no error to raise; the engine's own errors given as HRESULTs are their numbers.
        if (number == 0)
            number = err::InvalidCall;
        else if ((quint32(number) & 0xFFFF0000u) == 0x800A0000u)
            number = int(quint32(number) & 0xFFFFu);
        QString description;
        if (args.size() > 2 && args[2].kind() == Value::String)
            description = args[2].str();
        ScriptError e(number, description.isNull() ? QString() : description);
        if (number > 0 && number < 65536 && description.isNull())
            e = ScriptError(number);
        if (args.size() > 1 && args[1].kind() == Value::String)
            e.setSource(args[1].str());
        const QString helpFile = args.size() > 3 && args[3].kind() == Value::String ? args[3].str() : QString();
        const int helpContext = args.size() > 4 && args[4].isNumericKind() ? int(args[4].isIntegral() ? args[4].integral() : args[4].doubleValue()) : 0;
        e.setHelp(helpFile, helpContext);
        throw e;
    }
    default:
        raise(err::NotSupported);
    }
}

} // namespace script
