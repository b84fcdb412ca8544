#include "data/data_module.h"

#include "core/dialog_service.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/utils.h"

#include <QDir>
#include <QFileInfo>

namespace data {

namespace {
const QString kTemplateKey = QStringLiteral("TundraFoxel");
}

QString &DataFileName()
{
    static QString name;
    return name;
}

bool AskYesNo(const QString &caption, const QString &text)
{
    return core::dialogs().askYesNo(caption, text, core::MessageIcon::Information);
}

void ErrorBox(const QString &caption, const QString &text)
{
    core::dialogs().showMessage(caption, text, core::MessageIcon::Error);
}

TDM::TDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    DataModuleCreate();
}

TDM::~TDM() { DataModuleDestroy(); }

void TDM::DataModuleCreate()
{
    const QFileInfo program(core::programFilePath());
    DataFileName() = program.completeBaseName() + QStringLiteral(".dat");

    for (db::Dataset *ds : {&ADSObjects, &ADSFieldDefs, &ADOQobjects, &ADOTFieldDefs, &ADODataSetCmd})
        ds->setConnection(&Conn);
    ADOEditDataCommand.setConnection(&Conn);

    ADSObjects.setObjectName(QStringLiteral("ADSObjects"));
    ADSObjects.setSql(QStringLiteral("select * from orvel_objects"));
    ADSFieldDefs.setObjectName(QStringLiteral("ADSFieldDefs"));
    ADSFieldDefs.setSql(QStringLiteral("select * from orvel_objects_fields order by obj_id, id"));
    ADSFieldDefs.setMasterFields(&ADSObjects, QStringLiteral("id"), QStringLiteral("obj_id"));
    ADOQobjects.setObjectName(QStringLiteral("ADOQobjects"));
    ADOQobjects.setSql(QStringLiteral("select * from orvel_objects where flags<100"));
    ADOTFieldDefs.setObjectName(QStringLiteral("ADOTFieldDefs"));
    ADOTFieldDefs.setSql(QStringLiteral("select * from orvel_objects_fields where (flags<128) and obj_id=:id"));
    ADOTFieldDefs.setMasterSource(&ADOQobjects);
    ADODataSetCmd.setObjectName(QStringLiteral("ADODataSetCmd"));
}

void TDM::DataModuleDestroy()
{
    // The main window closes every object view while it still exists; the business objects
    // themselves are not destroyed here, so no save question is asked at program end.
    if (closeObjects)
        core::guard([this] { closeObjects(QString()); });
}

void TDM::OpenDatabase(const QString &path)
{
    Conn.close();
    if (!path.isEmpty()) {
        FDatabaseFile = path;
    } else {
        QString folder = core::readDataDirSetting();
        if (folder.isEmpty())
            folder = core::GetCommonDataFolder(core::kOrganisation + QLatin1Char('\\') + core::kApplicationName, true);
        QString bare = folder;
        while (bare.size() > 1 && (bare.endsWith(QLatin1Char('/')) || bare.endsWith(QLatin1Char('\\'))))
            bare.chop(1);
        if (!QFileInfo(bare).isDir() && !QDir().mkpath(bare)) {
            core::ShowError(QStringLiteral("Папка с данными не найдена."));
            core::requestQuit();
            return;
        }
        FDatabaseFile = core::AddBackslash(folder) + DataFileName();
        const QString templateFile = core::programFolder() + DataFileName();
        if (!QFileInfo::exists(FDatabaseFile)) {
            if (!AskYesNo(core::kApplicationTitle, QStringLiteral("База данных не найдена. Создать пустую?"))) {
                core::requestQuit();
                return;
            }
            if (!decodeTemplate)
                throw core::Error(QStringLiteral("File \"%1\" not found").arg(templateFile));
            decodeTemplate(templateFile, FDatabaseFile, kTemplateKey);
        }
    }
    Conn.open(FDatabaseFile);
    FNewFieldDef = false;
    if (lockTypeRows)
        lockTypeRows(true);
}

} // namespace data
