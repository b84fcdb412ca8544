#pragma once
// A dialog service for tests and tools: answers come from queues, every request is recorded.
// A question with no queued answer gets the default answer (No) and is still recorded.

#include "core/dialog_service.h"

#include <QList>
#include <QQueue>

namespace core {

class ScriptedDialogService final : public DialogService {
public:
    struct Request {
        QString kind; // "ask", "message", "save", "input"
        QString caption;
        QString text;
        MessageIcon icon = MessageIcon::None;
    };

    void queueYesNo(bool answer) { m_answers.enqueue(answer); }
    void queueFileName(const QString &name) { m_fileNames.enqueue(name); }
    void queueInput(const QString &text) { m_inputs.enqueue(text); }
    void setDefaultAnswer(bool yes) { m_default = yes; }

    const QList<Request> &requests() const { return m_requests; }
    int count(const QString &kind) const;
    QString lastText() const { return m_requests.isEmpty() ? QString() : m_requests.last().text; }
    void clear()
    {
        m_requests.clear();
        m_answers.clear();
        m_fileNames.clear();
        m_inputs.clear();
    }

    bool askYesNo(const QString &caption, const QString &text, MessageIcon icon) override;
    void showMessage(const QString &caption, const QString &text, MessageIcon icon) override;
    QString saveFileName(const QString &caption, const QString &suggestedPath, const QString &filter) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value) override;

private:
    QList<Request> m_requests;
    QQueue<bool> m_answers;
    QQueue<QString> m_fileNames;
    QQueue<QString> m_inputs;
    bool m_default = false;
};

} // namespace core
