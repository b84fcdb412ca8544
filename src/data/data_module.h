#pragma once
// The data module TDM: owner of the connection, the metadata datasets, the registry of business
// objects and the user-command actions. It lives from the main window's creation to the end of
// the program and is destroyed before the main window. It never shows a widget: questions go
// through the dialog service (AskYesNo, ErrorBox), and everything else it needs of the program
// goes through its DataModuleHost.

#include "data/biz_object.h"
#include "data/data_module_host.h"
#include "data/db/command.h"
#include "data/db/connection.h"
#include "data/db/dataset.h"

#include <QObject>
#include <QStringList>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace data {

class TBOUserFuncAction;

// Program file name with its extension replaced by ".dat" (set by the data module's creation).
QString &DataFileName();

// The data module's question and error boxes.
bool AskYesNo(const QString &caption, const QString &text);
void ErrorBox(const QString &caption, const QString &text);

class TDM : public QObject {
    Q_OBJECT
public:
    // Runs DataModuleCreate. host must outlive the module (see DataModuleHost).
    explicit TDM(DataModuleHost &host, QObject *parent = nullptr);
    // Runs DataModuleDestroy.
    ~TDM() override;

    // An empty path means the stored or default location with first-run creation from the
    // template beside the program; otherwise the named file is opened unchanged. After a refusal
    // (no data folder, or the user declined to create a database) the connection stays closed and
    // the application has been asked to end. Errors of decoding and opening are thrown.
    void OpenDatabase(const QString &path);

    db::Connection Conn;
    db::Dataset ADSObjects;
    db::Dataset ADSFieldDefs;
    db::Dataset ADOQobjects;
    db::Dataset ADOTFieldDefs;
    db::Command ADOEditDataCommand;
    db::Dataset ADODataSetCmd;

    const QString &databaseFile() const { return FDatabaseFile; }
    // True while the module is being destroyed: business objects then drop pending edits silently.
    bool isEnding() const { return m_ending; }

    // The business object of a name (compared without regard to case), built on first use.
    // Errors: "Попытка доступа к неименованному объекту", "Объект с именем "%s" не найден!",
    // "Ошибка структуры данных.Данные объекта "%s" не найдены."; a failed build adds nothing.
    TBizObject *GetBizObject(const QString &name);
    // Frees every registered object (each may ask its save question) and empties the registry.
    void ClearBizObjects();
    // Registered objects by upper-cased name.
    const std::map<QString, std::unique_ptr<TBizObject>> &objects() const { return FObjects; }

    // User-command actions (owned here), in the order the builds made them.
    const std::vector<std::unique_ptr<TBOUserFuncAction>> &ALUserFinctions() const { return m_actions; }
    TBOUserFuncAction *findAction(const QString &name) const;
    // Frees every user-command action (the main window does this when it closes all objects).
    void freeUserActions();
    void UserSQLActionExecute(TBOUserFuncAction &sender);
    void UserScriptActionExecute(TBOUserFuncAction &sender);

    // Field-definition editing events of ADOTFieldDefs.
    void ADOTFieldDefsNewRecord();
    void ADOTFieldDefsAfterPost();
    void ADOTFieldDefsAfterCancel();
    void RemoveRow();
    bool newFieldDefPending() const { return FNewFieldDef; }

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    std::unique_ptr<TBizObject> LoadBizObject(const QString &name);
    void LockTypeRows(bool locked);

    DataModuleHost &m_host;
    std::map<QString, std::unique_ptr<TBizObject>> FObjects;
    std::vector<std::unique_ptr<TBOUserFuncAction>> m_actions;
    bool m_ending = false;

    QString FDatabaseFile;
    bool FNewFieldDef = false;
};

} // namespace data
