#pragma once
// The data module TDM: owner of the connection, the metadata datasets, the registry of business
// objects and the user-command actions. It lives from the main window's creation to the end of
// the program and is destroyed before the main window. It never shows a widget: questions go
// through the dialog service (AskYesNo, ErrorBox) and the calls it makes into the main window
// (CloseObjects, LockTypeRows) are callbacks the window sets.

#include "data/db/command.h"
#include "data/db/connection.h"
#include "data/db/dataset.h"

#include <QObject>
#include <QStringList>
#include <QString>
#include <functional>

namespace data {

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

    QString FDatabaseFile;
    bool FNewFieldDef = false;
};

} // namespace data
