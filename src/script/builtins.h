#pragma once
// VBScript's built-in functions and named constants (vbCrLf, vbTextCompare, ...).

#include "script/value.h"

#include <QString>
#include <span>

namespace script {

class Interpreter;

struct Builtin {
    const char *name;
    int minArgs;
    int maxArgs;
    // Arguments come as evaluated (objects not reduced); omitted ones are Missing.
    Value (*fn)(Interpreter &, std::span<Value>);
    // A procedure without a result: it may only be called as a statement.
    bool statementOnly = false;
};

// key is lower case; null when there is no such function.
const Builtin *findBuiltin(const QString &key);
bool findConstant(const QString &key, Value &out);

} // namespace script
