#pragma once
// VBScript's operators on plain values (objects already reduced to their default values): the
// result kinds follow VBScript's promotion order Byte < Integer < Long < Single < Double < Currency,
// integer results that overflow widen (Integer to Long to Double), Null propagates, and Date
// arithmetic keeps dates.

#include "script/script_locale.h"
#include "script/value.h"

namespace script::ops {

Value add(const Value &a, const Value &b, const ScriptLocale &loc);
Value subtract(const Value &a, const Value &b, const ScriptLocale &loc);
Value multiply(const Value &a, const Value &b, const ScriptLocale &loc);
Value divide(const Value &a, const Value &b, const ScriptLocale &loc);
Value intDivide(const Value &a, const Value &b, const ScriptLocale &loc);
Value modulo(const Value &a, const Value &b, const ScriptLocale &loc);
Value power(const Value &a, const Value &b, const ScriptLocale &loc);
Value negate(const Value &a, const ScriptLocale &loc);
Value concat(const Value &a, const Value &b, const ScriptLocale &loc);

// -1, 0 or 1; sets isNull (and returns 0) when either side is Null.
int compare(const Value &a, const Value &b, const ScriptLocale &loc, bool textCompare, bool &isNull);

enum class Logic { And, Or, Xor, Eqv, Imp };
Value logical(Logic op, const Value &a, const Value &b, const ScriptLocale &loc);
Value logicalNot(const Value &a, const ScriptLocale &loc);

} // namespace script::ops
