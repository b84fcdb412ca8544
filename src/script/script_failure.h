#pragma once
// Thrown by ScriptHost::AddCode (and Eval) after a script failed and the host's error event has
// run. Callers that showed the error box already drop it without a further message.

#include "core/errors.h"
#include "script/script_error_info.h"

namespace script {

class ScriptFailure : public core::Error {
public:
    explicit ScriptFailure(const ScriptErrorInfo &info) : core::Error(info.Description), m_info(info) { }
    const ScriptErrorInfo &info() const { return m_info; }

private:
    ScriptErrorInfo m_info;
};

} // namespace script
