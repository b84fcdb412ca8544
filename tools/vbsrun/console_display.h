#pragma once
// The "display" object for the command line: the members of the program's display object
// (showmessage 201, statustext 202 write-only, initprogress 203, updateprogress 204), printing what
// they would show.

#include "script/host_object.h"
#include "script/script_locale.h"

#include <functional>

namespace vbsrun {

class ConsoleDisplay final : public script::HostObject {
public:
    using Writer = std::function<void(const QString &line)>;
    ConsoleDisplay(const script::ScriptLocale *locale, Writer writer);

    QString typeName() const override { return QStringLiteral("display"); }
    int memberId(const QString &name) const override;
    script::Value invoke(int id, script::InvokeKind kind, std::span<script::Value> args) override;

private:
    const script::ScriptLocale *m_locale;
    Writer m_writer;
};

} // namespace vbsrun
