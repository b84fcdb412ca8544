#pragma once
// The last error of a script host, as the host reports it.

#include <QString>

namespace script {

struct ScriptErrorInfo {
    int Number = 0;      // VBScript error number (compile errors 1001..1099)
    QString Source;      // "VBScript runtime error", "VBScript compilation error", or Err.Raise's source
    int Line = 0;        // 1-based line within the code added by the failing call; 0 when unknown
    int Column = 0;      // compile errors only
    QString Text;        // the text of that line; empty when unknown
    QString Description; // with the offending name where VBScript gives one ("...: 'x'")

    bool isEmpty() const { return Number == 0 && Description.isEmpty(); }
};

} // namespace script
