/*
 * Implements the shared helpers: string rewriting, data-folder paths built on platform roots, a
 * size walk over matching entries, flag tests and Russian plural selection. Both folder functions
 * share one private joiner. ShowError reports through the dialog service rather than through a
 * widget.
 */
#include "core/utils.h"

#include "core/dialog_service.h"
#include "core/platform.h"

#include <QDir>
#include <QFileInfo>

namespace core {

QString MakeSafeName(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('.'), QLatin1Char('_'));
    result.replace(QLatin1Char(' '), QLatin1Char('_'));
    return result;
}

namespace {
// Both public folder functions come here. subFolder's separators are converted before the join.
// The folder is created only when create is set and it is absent, so an existing folder is left as
// it is.
QString dataFolder(const QString &root, const QString &subFolder, bool create)
{
    const QString joined = root + QLatin1Char('/') + toNativeSeparators(subFolder);
    if (create && !QFileInfo(joined).isDir())
        QDir().mkpath(joined);
    return AddBackslash(joined);
}

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }
} // namespace

QString GetUserDataFolder(const QString &subFolder, bool create)
{
    return dataFolder(userDataRoot(), subFolder, create);
}

QString GetCommonDataFolder(const QString &subFolder, bool create)
{
    return dataFolder(commonDataRoot(), subFolder, create);
}

bool ShellOpen(const QString &fileName, const QString &parameters, int showCommand)
{
    if (fileName.isEmpty())
        return false;
    return shellOpen(fileName, parameters, showCommand);
}

std::int32_t GetFilesSize(const QString &pathPattern, bool recurse)
{
    const QString path = toNativeSeparators(pathPattern);
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut >= 0 ? path.left(cut) : QStringLiteral(".");
    const QString pattern = cut >= 0 ? path.mid(cut + 1) : path;

    // Wrapping 32-bit arithmetic, as the total is a signed 32-bit value.
    std::uint32_t total = static_cast<std::uint32_t>(-1);
    QDir dir(folder.isEmpty() ? QStringLiteral("/") : folder);
    if (!dir.exists())
        return -1;
    const QFileInfoList entries =
        dir.entryInfoList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const bool dotEntry = name == QStringLiteral(".") || name == QStringLiteral("..");
        // Sub-folders are entered only with recurse set; without it a matching folder adds
        // nothing. "." and ".." are skipped so the walk never climbs back up or loops.
        if (recurse && entry.isDir() && !dotEntry) {
            total += static_cast<std::uint32_t>(
                GetFilesSize(folder + QLatin1Char('/') + name + QLatin1Char('/') + pattern, true));
        } else if (!entry.isDir()) {
            total += static_cast<std::uint32_t>(entry.size());
        }
    }
    if (!entries.isEmpty())
        total += 1;
    return static_cast<std::int32_t>(total);
}

bool HasFlags(std::int32_t value, std::int32_t mask) { return (value & mask) == mask; }

std::int32_t AddFlags(std::int32_t value, std::int32_t mask) { return value | mask; }

QString AddBackslash(const QString &path)
{
    // An empty path becomes "/".
    if (!path.isEmpty() && isSeparator(path.back()))
        return path;
    return path + QLatin1Char('/');
}

QString PluralForm(std::int64_t count, const QString &one, const QString &few, const QString &many)
{
    // For example, 112 gives r100 12, so "many"; 122 gives r10 2, so "few"; -1 keeps r10 at -1 and
    // falls to "many".
    const std::int64_t r100 = count % 100; // sign of the count, so negatives fall to "many"
    if (r100 >= 11 && r100 <= 20)
        return many;
    const std::int64_t r10 = r100 % 10;
    if (r10 == 1)
        return one;
    if (r10 >= 2 && r10 <= 4)
        return few;
    return many;
}

void ShowError(const QString &message) { dialogs().showMessage(kApplicationTitle, message, MessageIcon::Error); }

} // namespace core
