#pragma once
// The data module TDM: owner of the connection, the metadata datasets, the registry of business
// objects and the user-command actions. It lives from the main window's creation to the end of
// the program and is destroyed before the main window. It never shows a widget: questions go
// through the dialog service (AskYesNo, ErrorBox) and the calls it makes into the main window
// (CloseObjects, LockTypeRows) are callbacks the window sets.

#include "data/biz_object.h"
#include "data/db/command.h"
#include "data/db/connection.h"
#include "data/db/dataset.h"

#include <QObject>
#include <QStringList>
#include <QString>
#include <functional>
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
    // Runs DataModuleCreate.
    explicit TDM(QObject *parent = nullptr);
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

    // The program's side of running a script command: the script host's AddCode (which shows its
    // own error box and then throws), the hourglass, and the progress bar reset.
    std::function<void(const QString &code)> runScript;
    std::function<void(bool busy)> setBusyCursor;
    std::function<void()> resetProgress;
    // The parameter editor's property card: grid mode off while a definition is inserted, and the
    // rows of the current definition's data type.
    std::function<void(bool gridMode)> setCardGridMode;
    std::function<void()> applyDataTypeRows;

    // Field-definition editing events of ADOTFieldDefs.
    void ADOTFieldDefsNewRecord();
    void ADOTFieldDefsAfterPost();
    void ADOTFieldDefsAfterCancel();
    void RemoveRow();
    bool newFieldDefPending() const { return FNewFieldDef; }

    // Set by the main window: CloseObjects(name) closes the views of one object (all for "").
    std::function<void(const QString &name)> closeObjects;
    // Set by the parameter editor: LockTypeRows(lock).
    std::function<void(bool lock)> lockTypeRows;
    // Decodes the template into a new database (source, target, key text); set by the program
    // (the codec sits beside this library, not below it). Without it a missing database fails.
    std::function<void(const QString &source, const QString &target, const QString &key)> decodeTemplate;

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    std::unique_ptr<TBizObject> LoadBizObject(const QString &name);
    void LockTypeRows(bool locked);

    std::map<QString, std::unique_ptr<TBizObject>> FObjects;
    std::vector<std::unique_ptr<TBOUserFuncAction>> m_actions;
    bool m_ending = false;

    QString FDatabaseFile;
    bool FNewFieldDef = false;
};

} // namespace data
