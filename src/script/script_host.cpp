/*
 * Wraps the interpreter for the program: it sets up the time-out prompt and forwards objects,
 * code, expressions and settings to the engine. It turns each ScriptError or allocation failure
 * from AddCode and Eval into a recorded ScriptErrorInfo, then a call of the error handler, then a
 * thrown ScriptFailure, in that order.
 */
#include "script/script_host.h"

#include "core/dialog_service.h"
#include "script/interpreter.h"

#include <QCoreApplication>
#include "script/script_failure.h"

namespace script {

ScriptHost::ScriptHost() : m_engine(std::make_unique<Interpreter>())
{
    m_engine->setTimeout(10000);
    // The handler asks the user through the dialog service, with the application name as title,
    // and hands the yes/no answer back to the engine.
    m_engine->setTimeoutHandler([] {
        return core::dialogs().askYesNo(QCoreApplication::applicationName(), timeoutQuestion(),
                                        core::MessageIcon::Question);
    });
}

QString ScriptHost::timeoutQuestion()
{
    return QString::fromUtf8("Сценарий выполняется дольше обычного. Прервать его?");
}

bool ScriptHost::shouldStop() noexcept { return m_engine->pollTimeOut(); }

ScriptHost::~ScriptHost() = default;

void ScriptHost::AddObject(const QString &name, const ObjectRef &object, bool membersGlobal)
{
    m_engine->addObject(name, object, membersGlobal);
}

void ScriptHost::fail(const ScriptError &e)
{
    // Reset first so that no field of an earlier error survives into this one.
    m_error = ScriptErrorInfo();
    m_error.Number = e.number();
    m_error.Source = e.source();
    m_error.Line = e.line();
    m_error.Column = e.column();
    m_error.Text = e.lineText();
    m_error.Description = e.fullDescription();
    if (m_onError)
        m_onError(m_error);
    throw ScriptFailure(m_error);
}

void ScriptHost::AddCode(const QString &code)
{
    try {
        m_engine->addCode(code);
    } catch (const ScriptError &e) {
        fail(e);
    } catch (const std::bad_alloc &) {
        // An allocation failure is reported as error 7, so it reaches Error() and the handler like
        // any script error.
        fail(ScriptError(err::OutOfMemory));
    }
}

Value ScriptHost::Eval(const QString &expression)
{
    try {
        return m_engine->evaluate(expression);
    } catch (const ScriptError &e) {
        fail(e);
    } catch (const std::bad_alloc &) {
        fail(ScriptError(err::OutOfMemory));
    }
}

int ScriptHost::Timeout() const { return m_engine->timeout(); }
void ScriptHost::setTimeout(int ms) { m_engine->setTimeout(ms); }
void ScriptHost::setLocale(const ScriptLocale &locale) { m_engine->setLocale(locale); }
const ScriptLocale &ScriptHost::locale() const { return m_engine->locale(); }

} // namespace script
