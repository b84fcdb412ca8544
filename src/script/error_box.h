#pragma once
// The message box that reports a failing script command.

#include "script/script_error_info.h"

#include <QString>

namespace script {

// "Ошибка выполнения команды"
QString errorBoxCaption();
// Source, line number, the line's text (only when there is one) and description, one per line,
// separated by a lone CR.
QString errorBoxText(const ScriptErrorInfo &error);

} // namespace script
