/*
 * Builds a throwaway environment for tests. Sandbox makes program, common, user and config folders
 * inside one temporary folder, points the three XDG variables at them, and installs its dialog
 * service and program path in core. Its destructor puts the saved variables and the core settings
 * back. writeFile and readFile report failure as false or as an empty array.
 */
#include "testutil/testutil.h"

#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testutil {

Sandbox::Sandbox(const QString &programName) : m_programName(programName)
{
    // The old values are saved before anything changes so that the destructor can restore them; an
    // unset variable is saved as an empty array.
    m_oldData = qgetenv("XDG_DATA_HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_oldConfigDirs = qgetenv("XDG_CONFIG_DIRS");
    QDir().mkpath(programFolder());
    QDir().mkpath(commonData());
    QDir().mkpath(userData());
    QDir().mkpath(configDir());
    qputenv("XDG_DATA_HOME", commonData().toUtf8());
    qputenv("XDG_CONFIG_HOME", userData().toUtf8());
    qputenv("XDG_CONFIG_DIRS", configDir().toUtf8());
    core::setProgramFilePath(programFile());
    core::setDialogService(&m_dialogs);
    core::resetQuitRequest();
}

Sandbox::~Sandbox()
{
    core::setDialogService(nullptr);
    core::setProgramFilePath(QString());
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
    qputenv("XDG_CONFIG_DIRS", m_oldConfigDirs);
}

QString Sandbox::programFolder() const { return m_dir.path() + QStringLiteral("/program/"); }
QString Sandbox::programFile() const { return programFolder() + m_programName; }
QString Sandbox::commonData() const { return m_dir.path() + QStringLiteral("/common"); }
QString Sandbox::userData() const { return m_dir.path() + QStringLiteral("/user"); }
QString Sandbox::configDir() const { return m_dir.path() + QStringLiteral("/etc"); }

void Sandbox::setDataDir(const QString &value)
{
    // The file lies under configDir, the folder that XDG_CONFIG_DIRS names, which is where code
    // reading system settings looks for it.
    const QString file = configDir() + QStringLiteral("/ORVEL/plenarix.conf");
    writeFile(file, "[General]\nDataDir=" + value.toUtf8() + "\n");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testutil
