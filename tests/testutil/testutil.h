#pragma once
// Shared fixtures: a sandbox of temporary folders standing in for the program folder, the data
// folders and the system settings, with a scripted dialog service installed.

#include "core/scripted_dialog_service.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testutil {

class Sandbox {
public:
    // programName is the program file's name inside the program folder (e.g. "zep").
    explicit Sandbox(const QString &programName = QStringLiteral("zep"));
    ~Sandbox();

    QString root() const { return m_dir.path(); }
    QString programFolder() const; // with trailing '/'
    QString programFile() const;
    QString commonData() const;            // stand-in for the all-users data root
    QString userData() const;              // stand-in for the per-user data root
    QString configDir() const;             // $XDG_CONFIG_DIRS
    void setDataDir(const QString &value); // writes DataDir into the system settings file
    core::ScriptedDialogService &dialogs() { return m_dialogs; }

private:
    QTemporaryDir m_dir;
    QString m_programName;
    core::ScriptedDialogService m_dialogs;
    QByteArray m_oldData, m_oldConfig, m_oldConfigDirs;
};

// Writes bytes to a file, creating folders; returns false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace testutil
