/*
 * Implements the Err object as a host object. set copies a caught ScriptError's number,
 * description, source and help fields, clear resets them, and invoke exposes them as script
 * properties next to Raise and Clear. Raise builds a new ScriptError from its arguments and throws
 * it, using the stored fields for any argument that is left out. The interpreter turns Raise's
 * first argument into an Integer or Long before invoke sees it, and under On Error Resume Next it
 * feeds the thrown error back through set.
 */
#include "script/err_object.h"

#include "script/script_error.h"

namespace script {

namespace {
// Number is id 0, so Err used as a plain value reads Err.Number.
enum { Number = 0, Description, Source, HelpFile, HelpContext, Raise, Clear };
const MemberTable &members()
{
    static const MemberTable table{{"number", Number},     {"description", Description}, {"source", Source},
                                   {"helpfile", HelpFile}, {"helpcontext", HelpContext}, {"raise", Raise},
                                   {"clear", Clear}};
    return table;
}
// Values that are not text become empty text, so Err.Description = 5 stores an empty description.
QString text(const Value &v) { return v.kind() == Value::String ? v.str() : QString(); }
} // namespace

int ErrObject::memberId(const QString &name) const { return members().find(name); }

// Called by the interpreter when a trappable error is caught under Resume Next, and for a loop
// header that could not run.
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
            // An integral value is used as it is. A Double is truncated by the int conversion, so
            // 3.9 gives 3, and any other kind gives 0. Setting the number also replaces the
            // description with the standard text for that number.
            m_number = args[0].isIntegral() ? args[0].integral()
                                            : int(args[0].kind() == Value::Double ? args[0].doubleValue() : 0);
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
            // With no argument the field is reset. Otherwise the last argument, which is the new
            // value for a write, is used.
            m_helpFile = args.empty() ? QString() : text(args.back());
            return Value();
        }
        return Value::string(m_helpFile);
    case HelpContext:
        if (put) {
            // Values that are not integral, Doubles included, store 0.
            m_helpContext = args.empty() || !args.back().isIntegral() ? 0 : args.back().integral();
            return Value();
        }
        return Value::longValue(m_helpContext);
    case Clear: clear(); return Value();
    case Raise: {
        // Takes the number followed by up to four optional arguments: source, description, help
        // file and help context. Err.Raise &H800A000D arrives as a negative Long and is reduced to
        // 13, while Err.Raise 70000 is over 0xFFFF and becomes InvalidCall.
        expectArgs(args, 1, 5);
        // The interpreter converts the number before it gets here (see Interpreter::invokeHost).
        int number = args[0].isIntegral() ? args[0].integral() : int(args[0].doubleValue());
        // 0 is no error to raise; the engine's own errors given as HRESULTs are their numbers, as
        // is the platform's "out of memory"; other positive numbers beyond 16 bits are invalid.
        if (number == 0)
            number = err::InvalidCall;
        else if ((quint32(number) & 0xFFFF0000u) == 0x800A0000u)
            number = int(quint32(number) & 0xFFFFu);
        else if (quint32(number) == 0x8007000Eu)
            number = err::OutOfMemory;
        else if (number > 0xFFFF)
            number = err::InvalidCall;
        // An argument counts as given when it is present and not a missing placeholder. In
        // Err.Raise 5, , "x" the source keeps the stored value.
        auto given = [&](std::size_t i) { return args.size() > i && !args[i].isMissing(); };
        // Renders an optional argument as text: strings unchanged, integral values in decimal,
        // Doubles through QString::number, and anything else as "0".
        auto textArg = [&](std::size_t i) {
            const Value &v = args[i];
            if (v.kind() == Value::String)
                return v.str();
            return v.isIntegral() ? QString::number(v.integral())
                                  : QString::number(v.kind() == Value::Double ? v.doubleValue() : 0.0);
        };
        // What is not given stays as the Err object has it (from an earlier Raise), else the defaults.
        const QString description = given(2) ? textArg(2) : m_description;
        ScriptError e(number, description.isEmpty() ? QString() : description);
        const QString source = given(1) ? textArg(1) : m_source;
        // An empty source leaves the ScriptError's source unset.
        if (!source.isEmpty())
            e.setSource(source);
        const QString helpFile = given(3) ? textArg(3) : m_helpFile;
        const int helpContext =
            given(4) ? (args[4].isIntegral() ? args[4].integral()
                                             : int(args[4].kind() == Value::Double ? args[4].doubleValue() : 0))
                     : m_helpContext;
        e.setHelp(helpFile, helpContext);
        // The error leaves invoke as a C++ exception. invokeHost rethrows a ScriptError unchanged,
        // and execBlock stores it back into this object when Resume Next is on.
        throw e;
    }
    default: raise(err::NotSupported);
    }
}

} // namespace script
