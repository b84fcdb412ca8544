/*
 * Replays scripted answers to dialog calls. Each call first appends a Request tagged "ask",
 * "message", "save" or "input", then takes the next answer from its own queue. An empty queue
 * gives a fallback instead: the default answer for questions, an empty string for file names, and
 * false for text input with value left untouched.
 */
#include "core/scripted_dialog_service.h"

namespace core {

int ScriptedDialogService::count(const QString &kind) const
{
    int n = 0;
    for (const auto &r : m_requests)
        n += r.kind == kind;
    return n;
}

bool ScriptedDialogService::askYesNo(const QString &caption, const QString &text, MessageIcon icon)
{
    m_requests.append({QStringLiteral("ask"), caption, text, icon});
    return m_answers.isEmpty() ? m_default : m_answers.dequeue();
}

void ScriptedDialogService::showMessage(const QString &caption, const QString &text, MessageIcon icon)
{
    m_requests.append({QStringLiteral("message"), caption, text, icon});
}

QString ScriptedDialogService::saveFileName(const QString &caption, const QString &suggestedPath, const QString &)
{
    m_requests.append({QStringLiteral("save"), caption, suggestedPath, MessageIcon::None});
    return m_fileNames.isEmpty() ? QString() : m_fileNames.dequeue();
}

bool ScriptedDialogService::inputText(const QString &caption, const QString &prompt, QString &value)
{
    m_requests.append({QStringLiteral("input"), caption, prompt, MessageIcon::None});
    if (m_inputs.isEmpty())
        return false;
    value = m_inputs.dequeue();
    return true;
}

} // namespace core
