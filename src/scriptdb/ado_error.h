#pragma once
// Errors of the ADO-like objects. Scripts written for ADO test the numbers they know (3021 when
// there is no current record, 3265 for an unknown field), so these keep ADO's numbers and texts;
// the Source names the object that failed ("ADODB.Recordset"), as ADO does.

#include <QString>

namespace scriptdb {

namespace ado {
constexpr int WrongArguments = 3001;
constexpr int NoCurrentRecord = 3021;
constexpr int NotAllowed = 3219;
constexpr int ReadOnly = 3251;
constexpr int ItemNotFound = 3265;
constexpr int ObjectClosed = 3704;
constexpr int ObjectOpen = 3705;
constexpr int ConnectionInvalid = 3709;
constexpr int CommandTextNotSet = int(0x80040E0Cu);
constexpr int MissingParameter = int(0x80040E10u);
constexpr int CommandFailed = int(0x80040E14u); // the database refused the statement
constexpr int DataOverflow = int(0x80040E57u);  // a parameter's value is longer than its Size
constexpr int NoTransaction = int(0x8004D00Eu);
} // namespace ado

// ADO's text for one of the numbers above.
QString adoDescription(int number);

// Throws script::ScriptError with the number, source and ADO's text (or the given description).
[[noreturn]] void raiseAdo(int number, const QString &source);
[[noreturn]] void raiseAdo(int number, const QString &source, const QString &description);

} // namespace scriptdb
