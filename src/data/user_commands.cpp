// User commands: SQL statements and scripts stored with an object and run on its current record.

#include "core/errors.h"
#include "data/data_module.h"
#include "data/user_func_action.h"

namespace data {

void TDM::UserSQLActionExecute(TBOUserFuncAction &sender)
{
    TBizObject *object = GetBizObject(sender.ObjectName);
    const QString sql = object->GetFieldParam(sender.FieldName, QStringLiteral("sql")).toString();
    if (sql.isEmpty())
        return;
    object->RunHookSQL(sql);
    object->Query.refresh();
}

void TDM::UserScriptActionExecute(TBOUserFuncAction &sender)
{
    TBizObject *object = GetBizObject(sender.ObjectName);
    const QString text = object->GetFieldParam(sender.FieldName, QStringLiteral("scripttext")).toString();
    m_host.setBusyCursor(true);
    try {
        m_host.runScript(text);
    } catch (...) {
        // The script host has shown its own error box; the command ends here without more.
    }
    m_host.setBusyCursor(false);
    // A transaction the script left open would swallow every later edit of the program (and be
    // lost at exit): what the script did not commit is rolled back here.
    if (Conn.inTransaction())
        core::guard([this] { Conn.rollback(); });
    object->Query.refresh();
    m_host.resetProgress();
}

} // namespace data
