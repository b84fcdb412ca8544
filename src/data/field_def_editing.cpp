// Field-definition editing: the events of ADOTFieldDefs keep an object's table in step with its
// definitions (a saved new definition adds its column, a deleted one drops it).

#include "core/errors.h"
#include "core/utils.h"
#include "data/data_module.h"

namespace data {

namespace {
// Returns the text before the first carriage return. A list with no carriage return at all yields
// an empty string, not the whole list.
QString firstLine(const QString &list)
{
    const int cr = list.indexOf(QLatin1Char('\r'));
    return cr < 0 ? QString() : list.left(cr);
}

// Returns table_name of the objects dataset's current row, or an empty string when that field is
// absent.
QString currentTableName(const db::Dataset &objects)
{
    const db::Field *f = objects.fieldByName(QStringLiteral("table_name"));
    return f ? f->value().toString() : QString();
}
} // namespace

void TDM::ADOTFieldDefsNewRecord()
{
    ADODataSetCmd.close();
    ADODataSetCmd.setSql(QStringLiteral("select max(id) from orvel_objects_fields"));
    ADODataSetCmd.open();
    // When the table is empty, max(id) may come back null, and toLongLong then gives 0, so the
    // name becomes fld_1. With a maximum of 41 the name is fld_42.
    const qlonglong next = ADODataSetCmd.field(0)->value().toLongLong() + 1;
    ADODataSetCmd.close();

    // Fields that the definitions dataset lacks are skipped silently, with no error.
    auto set = [this](const char *name, const QVariant &value) {
        if (db::Field *f = ADOTFieldDefs.fieldByName(QString::fromLatin1(name)))
            ADOTFieldDefs.setFieldValue(f->index(), value);
    };
    set("fld_name", QStringLiteral("fld_%1").arg(next));
    set("data_type", 1);
    set("fld_type", 0);
    set("obj_id", ADOQobjects.fieldByName(QStringLiteral("id")) ? ADOQobjects.fieldByName(QStringLiteral("id"))->value()
                                                                : QVariant());
    set("flags", 0);
    set("precession", 0);
    set("min_value", 0);
    set("max_value", 0);
    set("displaywidth", 30);
    // The flag tells the next post to add a column. Both AfterPost and AfterCancel clear it again
    // and call LockTypeRows(true).
    FNewFieldDef = true;
    LockTypeRows(false);
}

void TDM::ADOTFieldDefsAfterPost()
{
    // Stage 2 runs whatever stage 1 does.
    struct Reset {
        TDM *dm;
        // The destructor runs on every way out of AfterPost: the early return for an edited row, a
        // normal end, or an exception thrown by a command. The flag is cleared and the rows are
        // relocked before the dataset is reopened.
        ~Reset()
        {
            dm->FNewFieldDef = false;
            dm->LockTypeRows(true);
            core::guard([this] {
                dm->ADOTFieldDefs.close();
                dm->ADOTFieldDefs.open();
            });
        }
    } reset{this};
    // Posting an existing definition changes no column.
    if (!FNewFieldDef)
        return;
    db::Dataset &defs = ADOTFieldDefs;
    auto text = [&defs](const char *n) {
        const db::Field *f = defs.fieldByName(QString::fromLatin1(n));
        return f && !f->isNull() ? f->value().toString() : QString();
    };
    auto integer = [&defs](const char *n) {
        const db::Field *f = defs.fieldByName(QString::fromLatin1(n));
        return f && !f->isNull() ? f->value().toInt() : 0;
    };
    const QString table = currentTableName(ADOQobjects);
    const QString fldName = text("fld_name");
    const int dataType = integer("data_type");
    // For example, table T, fld_name fld_42, data_type 3 and precession 2 give "alter table T Add
    // column fld_42 float". With precession 0 the column type is integer instead.
    QString sql = QStringLiteral("alter table ") + table + QStringLiteral(" Add column ") + fldName;
    // A data type other than 1, 3 or 4 adds the column with no declared type.
    switch (dataType) {
    case 1: sql += QStringLiteral(" varchar(255)"); break;
    case 3: sql += integer("precession") == 0 ? QStringLiteral(" integer") : QStringLiteral(" float"); break;
    case 4: sql += QStringLiteral(" datetime"); break;
    default: break;
    }
    ADOEditDataCommand.setText(sql);
    ADOEditDataCommand.execute();

    // Only text definitions marked "requied" = 1 get the existing rows filled in.
    if (dataType == 1 && integer("requied") == 1) {
        const QString list = text("hist_list");
        QString value;
        // When bit 1 of edit_control_flags is set and the list has text, its first line wins over
        // default_value. For example, a list "A\r\nB" gives "A".
        if (core::HasFlags(integer("edit_control_flags"), 1) && !list.isEmpty())
            value = firstLine(list);
        if (value.isEmpty())
            value = text("default_value");
        // The first line of the list is also the fallback when default_value is empty, even with
        // the flag clear.
        if (value.isEmpty())
            value = firstLine(list);
        if (!value.isEmpty()) {
            ADOEditDataCommand.setText(QStringLiteral("update ") + table + QStringLiteral(" set ") + fldName
                                       + QStringLiteral("=:DEFVALUE"));
            // The value goes in as the :DEFVALUE parameter, not as part of the SQL text.
            ADOEditDataCommand.setParameter(0, value);
            ADOEditDataCommand.execute();
        }
    }
}

// Undoes the state set up by NewRecord without touching any table. A failure while reopening the
// dataset reaches the caller.
void TDM::ADOTFieldDefsAfterCancel()
{
    FNewFieldDef = false;
    LockTypeRows(true);
    ADOTFieldDefs.close();
    ADOTFieldDefs.open();
}

void TDM::RemoveRow()
{
    const db::Field *flags = ADOTFieldDefs.fieldByName(QStringLiteral("flags"));
    // This is a threshold, not a bit test: any flags value of 128 or more blocks deletion. For
    // example, 130 is refused and 127 is allowed.
    if (flags && flags->value().toInt() >= 128) {
        ErrorBox(QStringLiteral("Параметры"), QStringLiteral("Этот параметр удалять нельзя. Только редактировать!"));
        throw core::SilentAbort();
    }
    // Both a refusal and a No answer end with core::SilentAbort, so the column is not dropped.
    if (!AskYesNo(QStringLiteral("Параметры"),
                  QStringLiteral("Удаление параметра приведет к удалению всех связанных с ним данных. Удалять?")))
        throw core::SilentAbort();
    const db::Field *name = ADOTFieldDefs.fieldByName(QStringLiteral("fld_name"));
    ADOEditDataCommand.setText(QStringLiteral("alter table ") + currentTableName(ADOQobjects)
                               + QStringLiteral(" drop column ") + (name ? name->value().toString() : QString()));
    // A failure to drop the column is swallowed, so the removal goes on.
    try {
        ADOEditDataCommand.execute();
    } catch (const core::Error &) {
        // Hooks and commands have no column to drop.
    }
}

} // namespace data
