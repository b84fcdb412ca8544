#pragma once
// Small stateless routines used across the program: names, folders, shell, flags, plural forms.
// None keeps state or raises its own errors; only ShowError shows anything.

#include <QString>
#include <cstdint>

namespace core {

// Every "." and then every " " replaced by "_"; nothing else changes.
QString MakeSafeName(const QString &text);

// The per-user / all-users application-data folder joined with subFolder (which may hold several
// levels separated by "\" or "/"), with a trailing separator. With create set a missing folder is
// created with all its levels; the path is returned either way.
QString GetUserDataFolder(const QString &subFolder, bool create);
QString GetCommonDataFolder(const QString &subFolder, bool create);

// Opens a document with the desktop; false at once for an empty name.
bool ShellOpen(const QString &fileName, const QString &parameters, int showCommand);

// Total size of the entries matching pathPattern (folder + name pattern with wildcards), or -1
// when nothing matches. Starts at -1 and adds 1 once anything matched; with recurse set every
// sub-folder adds its own total, which is -1 when nothing in it matches. 32-bit signed.
std::int32_t GetFilesSize(const QString &pathPattern, bool recurse);

bool HasFlags(std::int32_t value, std::int32_t mask);
std::int32_t AddFlags(std::int32_t value, std::int32_t mask);

// The path with a trailing separator ensured.
QString AddBackslash(const QString &path);

// The Russian form of a counted noun: one (1, 21), few (2-4, 22-24), many (0, 5-20, negatives).
QString PluralForm(std::int64_t count, const QString &one, const QString &few, const QString &many);

// Modal error box with the application title.
void ShowError(const QString &message);

} // namespace core
