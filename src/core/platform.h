#pragma once
// The platform layer: where the program file is, the special folders, the "DataDir" setting,
// opening documents through the desktop, and asking the application to end.
// Stored names may use backslashes ("ORVEL\plenarix"); they become '/' here and only here.

#include <QLocale>
#include <QString>
#include <functional>

namespace core {

inline const QString kOrganisation = QStringLiteral("ORVEL");
inline const QString kApplicationName = QStringLiteral("plenarix");
inline const QString kApplicationTitle = QStringLiteral("ORVEL\u2122 Plenarix");
inline const QString kSplashTitle = QStringLiteral("ORVEL");

// Full path of the program file. Tests may play a program living elsewhere.
QString programFilePath();
void setProgramFilePath(const QString &path); // empty restores the real one
QString programFolder();                      // with a trailing separator

// The per-user and the all-users application-data folders (no trailing separator).
QString userDataRoot();
QString commonDataRoot();

// "DataDir" from the system-scope settings of ORVEL/plenarix; empty when missing.
QString readDataDirSetting();

// Backslashes of stored names turned into this platform's separators.
QString toNativeSeparators(const QString &path);

// Opens a document or address with the desktop; the widgets layer installs the handler.
using ShellOpenHandler = std::function<bool(const QString &target, const QString &parameters, int showCommand)>;
void setShellOpenHandler(ShellOpenHandler handler);
bool shellOpen(const QString &target, const QString &parameters, int showCommand);

// Asks the application to end once control returns to the event loop (or before it starts).
void requestQuit();
bool quitRequested();
void resetQuitRequest();

// The locale the program formats dates and numbers in: the system's, unless the system has none
// set ("C" or "POSIX"), where Russian formats stand in, as for the program's own texts.
QLocale programLocale(const QLocale &system);

} // namespace core
