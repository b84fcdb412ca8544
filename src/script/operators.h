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

// What a comparison knows of how its operands were written: a text compared with a number
// depends on it (see compare).
enum Literal : unsigned {
    LeftNumber = 1, // a numeric or date literal in the source
    RightNumber = 2,
    LeftText = 4, // a text literal
    RightText = 8,
    LeftBoolean = 16, // True or False written as such
    RightBoolean = 32,
};

// -1, 0 or 1; sets isNull (and returns 0) when either side is Null.
// A text against a number or Boolean: when the number is a literal ("42" = 42) the text is read
// as a number (Type mismatch when it is none); when the text or a Boolean is a literal ("5" =
// CInt(5), "True" = True) the text is compared with the other side as text; when neither is
// written as a literal, the text is the greater.
int compare(const Value &a, const Value &b, const ScriptLocale &loc, bool textCompare, bool &isNull,
            unsigned literals = 0);

enum class Logic { And, Or, Xor, Eqv, Imp };
Value logical(Logic op, const Value &a, const Value &b, const ScriptLocale &loc);
Value logicalNot(const Value &a, const ScriptLocale &loc);

} // namespace script::ops
