/*
 * Answers platform questions from environment variables, Qt and process-wide statics. These cover
 * an overridable program path, XDG-based data folders, the DataDir setting, a replaceable
 * desktop-open handler and a quit flag.
 */
#include "core/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QSettings>
#include <QStandardPaths>
#include <QtGlobal>

namespace core {

namespace {
QString &programOverride()
{
    static QString path;
    return path;
}
ShellOpenHandler &shellSlot()
{
    static ShellOpenHandler handler;
    return handler;
}
bool g_quitRequested = false;

// An empty variable counts as unset, so XDG_CONFIG_HOME set to an empty string still falls back to
// the home-folder default.
QString envOr(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}
} // namespace

QString programFilePath()
{
    if (!programOverride().isEmpty())
        return programOverride();
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

void setProgramFilePath(const QString &path) { programOverride() = path; }

QString programFolder()
{
    QString folder = QFileInfo(programFilePath()).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString userDataRoot() { return envOr("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")); }

QString commonDataRoot() { return envOr("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")); }

QString readDataDirSetting()
{
    const QString dirs = envOr("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    // Folders are tried in list order, and the first file with a non-empty DataDir wins. With the
    // default list, the file read is /etc/xdg/ORVEL/plenarix.conf.
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString file =
            dir + QLatin1Char('/') + kOrganisation + QLatin1Char('/') + kApplicationName + QStringLiteral(".conf");
        if (!QFileInfo::exists(file))
            continue;
        QSettings settings(file, QSettings::IniFormat);
        const QString value = settings.value(QStringLiteral("DataDir")).toString();
        if (!value.isEmpty())
            return toNativeSeparators(value);
    }
    return {};
}

QString toNativeSeparators(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

void setShellOpenHandler(ShellOpenHandler handler) { shellSlot() = std::move(handler); }

bool shellOpen(const QString &target, const QString &parameters, int showCommand)
{
    // Without an installed handler, nothing is opened and the call returns false.
    return shellSlot() ? shellSlot()(target, parameters, showCommand) : false;
}

void requestQuit()
{
    // The flag is set first, so quitRequested() answers true even when no application exists yet.
    // The quit itself is queued and runs only once the event loop handles it.
    g_quitRequested = true;
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool quitRequested() { return g_quitRequested; }
void resetQuitRequest() { g_quitRequested = false; }

QLocale programLocale(const QLocale &system)
{
    // A C locale, as under LANG=C or POSIX, becomes Russian (Russia); any other system locale is
    // returned unchanged.
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Russian, QLocale::Russia);
    return system;
}

} // namespace core
