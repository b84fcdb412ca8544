/*
 * Gives the text ADO uses for each known error number and throws such errors as script errors
 * carrying a Source. Numbers without a case here take the interpreter's general text from
 * script::errorDescription. The two-argument raiseAdo looks the text up and hands it to the
 * three-argument form.
 */
#include "scriptdb/ado_error.h"

#include "script/script_error.h"

namespace scriptdb {

QString adoDescription(int number)
{
    switch (number) {
    case ado::WrongArguments:
        return QStringLiteral(
            "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
    case ado::NoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                              "requires a current record.");
    case ado::NotAllowed: return QStringLiteral("Operation is not allowed in this context.");
    case ado::ReadOnly:
        return QStringLiteral("Current Recordset does not support updating. This may be a limitation of the provider, "
                              "or of the selected locktype.");
    case ado::ItemNotFound:
        return QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");
    case ado::ObjectClosed: return QStringLiteral("Operation is not allowed when the object is closed.");
    case ado::ObjectOpen: return QStringLiteral("Operation is not allowed when the object is open.");
    case ado::ConnectionInvalid:
        return QStringLiteral(
            "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
    case ado::CommandTextNotSet: return QStringLiteral("Command text was not set for the command object.");
    case ado::MissingParameter: return QStringLiteral("No value given for one or more required parameters.");
    case ado::NoTransaction: return QStringLiteral("No transaction is active.");
    case ado::DataOverflow: return QStringLiteral("String data, right truncation.");
    // CommandFailed has no case, so callers such as ConnectionObject pass the database's message
    // through the three-argument raiseAdo.
    default: return script::errorDescription(number);
    }
}

void raiseAdo(int number, const QString &source) { raiseAdo(number, source, adoDescription(number)); }

// The error is built, given its source, and then thrown by value.
void raiseAdo(int number, const QString &source, const QString &description)
{
    script::ScriptError e(number, description);
    e.setSource(source);
    throw e;
}

} // namespace scriptdb
