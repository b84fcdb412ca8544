/*
 * Runs the data module. Construction binds the metadata datasets to one connection and routes the
 * field-definition editing events to the host. OpenDatabase finds or creates the database file and
 * opens it. GetBizObject builds business objects on demand from orvel_objects rows and their field
 * definitions, and those builds also create user-command actions, which the module owns beside the
 * object registry. Destruction marks the module as ending before anything is freed, so objects
 * still being edited drop their changes without asking.
 */
#include "data/data_module.h"

#include "core/dialog_service.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/utils.h"
#include "data/db/driver.h"
#include "data/duration.h"
#include "data/user_func_action.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace data {

namespace {
// Passed unchanged as the key to the host's decodeTemplate when a first-run database is made from
// the template.
const QString kTemplateKey = QStringLiteral("TundraFoxel");
}

QString &DataFileName()
{
    // A function-local static gives the whole program one shared name, which stays empty until
    // DataModuleCreate sets it.
    static QString name;
    return name;
}

bool AskYesNo(const QString &caption, const QString &text)
{
    // Every question from the data module uses the Information icon.
    return core::dialogs().askYesNo(caption, text, core::MessageIcon::Information);
}

void ErrorBox(const QString &caption, const QString &text)
{
    core::dialogs().showMessage(caption, text, core::MessageIcon::Error);
}

TDM::TDM(DataModuleHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    setObjectName(QStringLiteral("DM"));
    // Wiring happens in the constructor, so the datasets are bound to Conn before any call to
    // OpenDatabase.
    DataModuleCreate();
}

TDM::~TDM() { DataModuleDestroy(); }

void TDM::DataModuleCreate()
{
    const QFileInfo program(core::programFilePath());
    // completeBaseName drops only the last suffix: "app.exe" gives "app.dat", "my.tool.exe" gives
    // "my.tool.dat", and a name with no suffix simply gains ".dat".
    DataFileName() = program.completeBaseName() + QStringLiteral(".dat");

    for (db::Dataset *ds : {&ADSObjects, &ADSFieldDefs, &ADOQobjects, &ADOTFieldDefs, &ADODataSetCmd})
        ds->setConnection(&Conn);
    ADOEditDataCommand.setConnection(&Conn);

    ADSObjects.setObjectName(QStringLiteral("ADSObjects"));
    ADSObjects.setSql(QStringLiteral("select * from orvel_objects"));
    ADSFieldDefs.setObjectName(QStringLiteral("ADSFieldDefs"));
    ADSFieldDefs.setSql(QStringLiteral("select * from orvel_objects_fields"));
    // Links ADSFieldDefs to the current ADSObjects row through id = obj_id. LoadBizObject may
    // change this link and always restores it.
    ADSFieldDefs.setMasterFields(&ADSObjects, QStringLiteral("id"), QStringLiteral("obj_id"));
    ADOQobjects.setObjectName(QStringLiteral("ADOQobjects"));
    ADOQobjects.setSql(QStringLiteral("select * from orvel_objects where flags<100"));
    ADOTFieldDefs.setObjectName(QStringLiteral("ADOTFieldDefs"));
    // The :id parameter comes from the master source ADOQobjects set below, so this dataset
    // follows the selected object.
    ADOTFieldDefs.setSql(QStringLiteral("select * from orvel_objects_fields where (flags<128) and obj_id=:id"));
    ADOTFieldDefs.setMasterSource(&ADOQobjects);
    ADODataSetCmd.setObjectName(QStringLiteral("ADODataSetCmd"));

    // Around an insert the host leaves card-grid mode and returns to it before the post. Every
    // scroll reapplies the data-type rows.
    ADOTFieldDefs.beforeInsert = [this](db::Dataset &) { m_host.setCardGridMode(false); };
    ADOTFieldDefs.onNewRecord = [this](db::Dataset &) { ADOTFieldDefsNewRecord(); };
    ADOTFieldDefs.beforePost = [this](db::Dataset &) { m_host.setCardGridMode(true); };
    ADOTFieldDefs.afterPost = [this](db::Dataset &) { ADOTFieldDefsAfterPost(); };
    ADOTFieldDefs.afterCancel = [this](db::Dataset &) { ADOTFieldDefsAfterCancel(); };
    ADOTFieldDefs.beforeDelete = [this](db::Dataset &) { RemoveRow(); };
    ADOTFieldDefs.afterScroll = [this](db::Dataset &) { m_host.applyDataTypeRows(); };
}

void TDM::DataModuleDestroy()
{
    // The host closes every object view while it still exists. No save question is asked at
    // program end: a record still being edited is dropped.
    m_ending = true;
    // m_ending is set first, so each TBizObject destroyed by the host or by the clear below
    // cancels its edit instead of asking. The host closes its views before the objects they bind
    // to are freed, and the connection is closed only after the objects and actions are gone.
    core::guard([this] { m_host.CloseObjects(QString()); });
    FObjects.clear();
    m_actions.clear();
    Conn.close();
}

void TDM::LockTypeRows(bool locked) { m_host.LockTypeRows(locked); }

void TDM::OpenDatabase(const QString &path)
{
    // Closing first lets a later call reopen on another file.
    Conn.close();
    if (!path.isEmpty()) {
        FDatabaseFile = path;
    } else {
        QString folder = core::readDataDirSetting();
        if (folder.isEmpty())
            folder = core::GetCommonDataFolder(core::kOrganisation + QLatin1Char('\\') + core::kApplicationName, true);
        QString bare = folder;
        // Trailing separators are stripped for the directory test, keeping at least one character
        // so a root such as "/" survives. For example, "D:\Data\" is tested as "D:\Data".
        while (bare.size() > 1 && (bare.endsWith(QLatin1Char('/')) || bare.endsWith(QLatin1Char('\\'))))
            bare.chop(1);
        // If the folder neither exists nor can be made, the user is told, the application is asked
        // to quit and the connection stays closed.
        if (!QFileInfo(bare).isDir() && !QDir().mkpath(bare)) {
            core::ShowError(QStringLiteral("Папка с данными не найдена."));
            core::requestQuit();
            return;
        }
        // AddBackslash works on the unstripped folder, so a folder that already ends in a
        // separator gets no second one.
        FDatabaseFile = core::AddBackslash(folder) + DataFileName();
        const QString templateFile = core::programFolder() + DataFileName();
        // Only a missing database file starts the first-run path; an existing file is opened as it
        // is.
        if (!QFileInfo::exists(FDatabaseFile)) {
            if (!AskYesNo(core::kApplicationTitle, QStringLiteral("База данных не найдена. Создать пустую?"))) {
                core::requestQuit();
                return;
            }
            if (!QFileInfo::exists(templateFile))
                throw core::Error(QStringLiteral("File \"%1\" not found").arg(templateFile));
            try {
                m_host.decodeTemplate(templateFile, FDatabaseFile, kTemplateKey);
            } catch (...) {
                // A half-written database would fail every later start; without it the next start
                // asks again.
                QFile::remove(FDatabaseFile);
                throw;
            }
        }
    }
    try {
        // Only DatabaseInUse is handled here; every other open error reaches the caller.
        Conn.open(FDatabaseFile);
    } catch (const db::DatabaseInUse &e) {
        // Nothing can be done here while another program holds the file: say so and end.
        core::ShowError(e.message());
        core::requestQuit();
        return;
    }
    // Reached only after a successful open: no new field definition is pending, and the host's
    // type rows are locked.
    FNewFieldDef = false;
    LockTypeRows(true);
}

TBizObject *TDM::GetBizObject(const QString &name)
{
    if (name.isEmpty())
        throw core::Error(QStringLiteral("Попытка доступа к неименованному объекту"));
    // Keys are upper-cased, so "orders" and "ORDERS" share one entry.
    const QString key = name.toUpper();
    if (auto it = FObjects.find(key); it != FObjects.end())
        return it->second.get();
    // When the build throws, nothing is added, and a later call tries again.
    std::unique_ptr<TBizObject> object = LoadBizObject(key);
    TBizObject *result = object.get();
    FObjects.emplace(key, std::move(object));
    return result;
}

void TDM::ClearBizObjects()
{
    // Each object may ask its save question while it goes.
    while (!FObjects.empty()) {
        // Each object is taken out of the registry before it is destroyed, so the map no longer
        // holds it while its destructor asks and posts. Taking begin() each time frees the objects
        // in key order.
        auto node = FObjects.extract(FObjects.begin());
        node.mapped().reset();
    }
}

TBOUserFuncAction *TDM::findAction(const QString &name) const
{
    // A linear, case-insensitive search in which the first match wins.
    for (const auto &a : m_actions)
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a.get();
    return nullptr;
}

void TDM::freeUserActions() { m_actions.clear(); }

namespace {
// Integer of a metadata column: null is 0 unless the build needs a value (then it fails as a
// conversion of Null would).
std::int32_t intOf(const db::Field *f) { return f && !f->isNull() ? std::int32_t(f->value().toLongLong()) : 0; }

// Used for the object row's id and flags: a null in either stops the build with a conversion
// error.
std::int32_t requiredIntOf(const db::Field *f)
{
    if (!f || f->isNull())
        throw core::Error(QStringLiteral("Could not convert variant of type (Null) into type (Integer)"));
    return std::int32_t(f->value().toLongLong());
}

QString textOf(const db::Field *f) { return f && !f->isNull() ? f->value().toString() : QString(); }

bool isValidComponentName(const QString &name)
{
    // The first character must be a letter or underscore, and every character an ASCII letter,
    // digit or underscore. A field name holding a space or a Cyrillic letter therefore makes the
    // action name invalid.
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            return false;
    return true;
}
} // namespace

std::unique_ptr<TBizObject> TDM::LoadBizObject(const QString &name)
{
    // 1. Remember the definitions' text; read the object rows afresh.
    ADSFieldDefs.close();
    // Restore puts this text back, since step 5 may extend it with a where clause.
    const QString fieldDefsSql = ADSFieldDefs.sql();
    std::vector<TBOUserFuncAction *> madeActions;
    // 10. Whatever happens, the metadata datasets are closed and restored.
    struct Restore {
        TDM *dm;
        QString sql;
        // Runs on return and on throw alike. It closes both metadata datasets and restores the
        // text and the id/obj_id master link; the built object's own Query stays open.
        ~Restore()
        {
            dm->ADSFieldDefs.close();
            dm->ADSObjects.close();
            dm->ADSFieldDefs.setSql(sql);
            dm->ADSFieldDefs.setMasterFields(&dm->ADSObjects, QStringLiteral("id"), QStringLiteral("obj_id"));
        }
    } restore{this, fieldDefsSql};
    try {
        ADSObjects.close();
        ADSObjects.open();

        // 2. The object row.
        const int row = ADSObjects.findRow(QStringLiteral("obj_name"), name);
        // With no matching row, the not-found error is thrown before any object exists.
        if (row < 0)
            throw core::Error(QStringLiteral("Объект с именем \"%1\" не найден!").arg(name));
        ADSObjects.moveTo(row);

        // 3, 4. The object.
        auto object = std::make_unique<TBizObject>(this);
        object->Name = name;
        object->Caption = textOf(ADSObjects.fieldByName(QStringLiteral("caption")));
        object->ID = requiredIntOf(ADSObjects.fieldByName(QStringLiteral("id")));
        object->Flags = requiredIntOf(ADSObjects.fieldByName(QStringLiteral("flags")));
        object->Query.setConnection(&Conn);
        object->Command.setConnection(&Conn);

        // 5. A query object takes the plain-column definitions of every object.
        const QString tableName = textOf(ADSObjects.fieldByName(QStringLiteral("table_name")));
        // With flag 128, table_name holds the whole SQL text of a query object. The master link is
        // dropped, so the fld_type 0 definitions of every object are read.
        if (core::HasFlags(object->Flags, 128)) {
            ADSFieldDefs.clearMaster();
            ADSFieldDefs.setSql(fieldDefsSql + QStringLiteral(" where fld_type=0"));
            object->Query.setSql(tableName);
        } else {
            object->Query.setSql(QStringLiteral("select * from ") + tableName);
        }

        // 6. The definitions.
        ADSFieldDefs.open();

        // 7. The records.
        try {
            object->Query.open();
        } catch (...) {
            // Any failure to open is reported as a data-structure error naming the object, and the
            // original error is not passed on.
            throw core::Error(QStringLiteral("Ошибка структуры данных.Данные объекта \"%1\" не найдены.").arg(name));
        }

        // 8. Every field hidden; read-only with the object.
        const bool readOnlyObject = core::HasFlags(object->Flags, 1);
        // Fields start hidden; only those with a definition row of the same name are shown in step
        // d.
        for (int i = 0; i < object->Query.fieldCount(); ++i) {
            object->Query.field(i)->setVisible(false);
            object->Query.field(i)->setReadOnly(readOnlyObject);
        }

        // 9. Each definition row.
        db::Dataset &defs = ADSFieldDefs;
        auto col = [&defs](const char *n) { return defs.fieldByName(QString::fromLatin1(n)); };
        for (defs.first(); !defs.eof(); defs.next()) {
            const QString fldName = textOf(col("fld_name"));
            const std::int32_t fldType = intOf(col("fld_type"));
            const std::int32_t dataType = intOf(col("data_type"));
            const std::int32_t displayWidth = intOf(col("displaywidth"));
            const std::int32_t precession = intOf(col("precession"));
            const std::int32_t controlFlags = intOf(col("edit_control_flags"));
            const std::int32_t required = intOf(col("requied"));
            const std::int32_t defFlags = intOf(col("flags"));
            const QString properties = textOf(col("fld_properties"));
            const QString description = textOf(col("description"));

            // a. Parameters.
            object->SetFieldParam(fldName, QStringLiteral("id"), intOf(col("id")));
            object->SetFieldParam(fldName, QStringLiteral("fieldtype"), fldType);
            object->SetFieldParam(fldName, QStringLiteral("datatype"), dataType);
            object->SetFieldParam(fldName, QStringLiteral("displaylabel"), textOf(col("displaylabel")));
            // A plain column (fld_type 0) with no width gets 40.
            object->SetFieldParam(fldName, QStringLiteral("displaywidth"),
                                  fldType == 0 && displayWidth == 0 ? 40 : displayWidth);
            object->SetFieldParam(fldName, QStringLiteral("linkobject"), textOf(col("linkobject")));
            object->SetFieldParam(fldName, QStringLiteral("linkfield"), textOf(col("linkfield")));
            object->SetFieldParam(fldName, QStringLiteral("precession"), precession);
            object->SetFieldParam(fldName, QStringLiteral("controlflags"), controlFlags);
            object->SetFieldParam(fldName, QStringLiteral("required"), required);
            object->SetFieldParam(fldName, QStringLiteral("histlist"), textOf(col("hist_list")));
            // defaultvalue is stored only for a non-null column; otherwise GetFieldParam returns
            // an invalid QVariant and new records leave the field alone.
            if (db::Field *def = col("default_value"); def && !def->isNull())
                object->SetFieldParam(fldName, QStringLiteral("defaultvalue"), def->value().toString());

            // b. Hooks.
            if (fldType == 2 && dataType == 1) {
                object->DeleteQuestion = description;
                object->DeleteSQL = properties;
            } else if (fldType == 2 && dataType == 2) {
                object->PostSQL = properties;
            }

            // c. Commands.
            if (fldType == 3 && (dataType == 1 || dataType == 2)) {
                // Object ORDERS and field print give "useraction_ORDERS_print". The name is
                // checked against every registered action, of all objects.
                const QString actionName = QStringLiteral("useraction_") + name + QLatin1Char('_') + fldName;
                if (!isValidComponentName(actionName))
                    throw core::Error(
                        QStringLiteral("\"%1\" не является допустимым именем компонента.").arg(actionName));
                if (findAction(actionName))
                    throw core::Error(QStringLiteral("Компонент с именем %1 уже существует.").arg(actionName));
                auto action = std::make_unique<TBOUserFuncAction>(this);
                action->setObjectName(actionName);
                action->ObjectName = name;
                action->Kind = dataType;
                action->FieldName = fldName;
                action->setCaption(object->GetFieldParam(fldName, QStringLiteral("displaylabel")).toString());
                action->setHint(description);
                if (dataType == 1)
                    action->onExecute = [this](TBOUserFuncAction &a) { UserSQLActionExecute(a); };
                else
                    action->onExecute = [this](TBOUserFuncAction &a) { UserScriptActionExecute(a); };
                // The action goes into m_actions at once, and madeActions records it so a later
                // failure in this build can remove it.
                madeActions.push_back(action.get());
                m_actions.push_back(std::move(action));
                object->SetFieldParam(fldName, QStringLiteral("action_name"), actionName);
                // The command text is stored as "sql" for dataType 1 and as "scripttext" for
                // dataType 2.
                object->SetFieldParam(fldName, dataType == 1 ? QStringLiteral("sql") : QStringLiteral("scripttext"),
                                      properties);
            }

            // d. The field of the same name.
            db::Field *field = object->Query.fieldByName(fldName);
            // Definitions with no column of that name, such as hooks and commands, stop here.
            if (!field)
                continue;
            // Object ORDERS and column "unit price" give "fld_ORDERSunit_price".
            field->setName(core::MakeSafeName(QStringLiteral("fld_") + name + field->fieldName()));
            field->setVisible(true);
            field->setDisplayLabel(object->GetFieldParam(fldName, QStringLiteral("displaylabel")).toString());
            field->setDisplayWidth(object->GetFieldParam(fldName, QStringLiteral("displaywidth")).toInt());
            field->setRequired(required == 1);
            // Bit 1 of the definition's flags sets read-only, replacing the object-wide setting
            // from step 8.
            field->setReadOnly(core::HasFlags(defFlags, 1));
            if (dataType == 3 && core::HasFlags(controlFlags, 2))
                field->setOnGetText(LengthFieldGetText);
            if (fldType == 0 && dataType == 3) {
                // A plain column of data type 3 must have a numeric field kind, or the build fails
                // with "Invalid class typecast".
                if (!db::isNumericKind(field->kind()))
                    throw core::Error(QStringLiteral("Invalid class typecast"));
                // A precession of 2 gives ",0.00"; zero or less clears the format.
                field->setDisplayFormat(
                    precession <= 0 ? QString() : QStringLiteral(",0.") + QString(precession, QLatin1Char('0')));
            }
        }
        return object;
    } catch (...) {
        // A failed build leaves nothing behind: no object and none of the actions it made.
        std::erase_if(m_actions, [&](const auto &a) {
            return std::find(madeActions.begin(), madeActions.end(), a.get()) != madeActions.end();
        });
        throw;
    }
}

} // namespace data
