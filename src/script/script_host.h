#pragma once
// The script host the program uses: named objects, one global module that code is added to (its
// top-level statements run at once; procedures, functions, classes and globals stay defined for
// later calls), the last error, and a time-out after which a running script stops with an error.

#include "script/host_object.h"
#include "script/script_error_info.h"
#include "script/script_locale.h"

#include <functional>
#include <memory>

namespace script {

class Interpreter;

class ScriptHost {
public:
    ScriptHost();
    ~ScriptHost();
    ScriptHost(const ScriptHost &) = delete;
    ScriptHost &operator=(const ScriptHost &) = delete;

    // The object becomes visible to every script run later under name; with membersGlobal its
    // members can also be called without the name. The host keeps a reference until it dies.
    void AddObject(const QString &name, const ObjectRef &object, bool membersGlobal);

    // Adds code to the global module and runs its top-level statements; returns when they have
    // finished. On a compile or run-time error: Error() describes it, the error handler runs, and
    // ScriptFailure is thrown.
    void AddCode(const QString &code);

    // Value of an expression in the global module; errors as for AddCode.
    Value Eval(const QString &expression);

    // The last error; kept until the next failure (the program never clears it).
    const ScriptErrorInfo &Error() const { return m_error; }

    // Milliseconds; -1 or 0 = no limit. Default 10000. When a script has run that long the user is
    // asked through the dialog service whether to stop it (timeoutQuestion()); Yes stops it with
    // error 0x80004004 (the error event runs and AddCode fails), No lets it run another period.
    int Timeout() const;
    void setTimeout(int ms);
    static QString timeoutQuestion();
    // For native code that works for the running script (an SQL statement of its "connection"):
    // true when the script is to stop, asking the user as above once its time has run out. Call it
    // now and then during a long operation and abandon the operation on true. Never throws.
    bool shouldStop() noexcept;

    void setLocale(const ScriptLocale &locale);
    const ScriptLocale &locale() const;

    // The error event: called with the error before AddCode/Eval throw.
    void setErrorHandler(std::function<void(const ScriptErrorInfo &)> handler) { m_onError = std::move(handler); }

    Interpreter &engine() { return *m_engine; }

private:
    [[noreturn]] void fail(const class ScriptError &e);

    std::unique_ptr<Interpreter> m_engine;
    ScriptErrorInfo m_error;
    std::function<void(const ScriptErrorInfo &)> m_onError;
};

} // namespace script
