#pragma once
// The pattern language of script regular expressions (the one of browsers' scripts: \d \w \s \b,
// classes, groups, lazy quantifiers, look-ahead, back references) translated onto the library's
// own (PCRE2 through QRegularExpression). Where the two read the same text differently the
// translation spells out the script meaning: "." stops at any line terminator, "$" without
// Multiline matches only at the very end, \v is the vertical tab, \uXXXX a code unit, an escaped
// letter without a meaning is the letter itself, [] matches nothing and [^] anything.

#include <QString>

namespace script::regexp {

// The translated pattern. Errors are left to the library's compiler, which reports them with the
// translated text (see errorNumber).
QString translatePattern(const QString &pattern, bool multiline);

// The script error number for a pattern the library refused, from its error text: 5017 syntax
// error, 5018 unexpected quantifier, 5019 expected ']', 5020 expected ')', 5021 invalid range.
int errorNumber(const QString &libraryError);

} // namespace script::regexp
