/*
 * Cuts off an extension only when its dot follows the last separator of either kind, then appends
 * the format's extension.
 */
#include "ui/export/export_file_name.h"

namespace ui::report {

QString exportFileName(const QString &chosen, const QString &extension)
{
    const qsizetype slash = std::max(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? chosen.left(dot) : chosen;
    return base + QLatin1Char('.') + extension;
}

} // namespace ui::report
