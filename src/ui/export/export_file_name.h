#pragma once
// The name an export writes for a name chosen in the save dialog: whatever extension the chosen
// name has is replaced by the format's own, and a name without one gets it ("a.txt" -> "a.xls",
// "a" -> "a.xls"). Only the file name's own dot counts, not one in a folder name.

#include <QString>

namespace ui::report {

QString exportFileName(const QString &chosen, const QString &extension);

} // namespace ui::report
