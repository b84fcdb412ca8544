#pragma once
// Opening a document or a web page with the desktop, the handler behind core::shellOpen.
// An address with a scheme ("https://...", "mailto:...") is opened as it is; anything else is a
// file name, relative names taken from the current folder. Parameters and the show command have
// no counterpart on the desktop services and are ignored. True when the desktop accepted it.

#include <QString>
#include <QUrl>

namespace ui {

QUrl shellOpenUrl(const QString &target);
bool desktopShellOpen(const QString &target, const QString &parameters, int showCommand);

} // namespace ui
