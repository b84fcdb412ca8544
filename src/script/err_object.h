#pragma once
// The Err object: the last error caught under On Error Resume Next, and Err.Raise.

#include "script/host_object.h"

namespace script {

class ScriptError;

class ErrObject final : public HostObject {
public:
    QString typeName() const override { return QStringLiteral("ErrObject"); }
    int memberId(const QString &name) const override;
    Value invoke(int id, InvokeKind kind, std::span<Value> args) override;

    void set(const ScriptError &e);
    void clear();
    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }

private:
    int m_number = 0;
    QString m_description;
    QString m_source;
    QString m_helpFile;
    int m_helpContext = 0;
};

} // namespace script
