#include "ui/shell/desktop_shell_open.h"

#include "core/platform.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace ui {

QUrl shellOpenUrl(const QString &target)
{
    const QUrl url(target, QUrl::StrictMode);
    // A one-letter scheme is a drive letter ("C:\help.chm"), not an address.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(core::toNativeSeparators(target)).absoluteFilePath());
}

bool desktopShellOpen(const QString &target, const QString &, int)
{
    return QDesktopServices::openUrl(shellOpenUrl(target));
}

} // namespace ui
