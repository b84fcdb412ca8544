#pragma once
// The order in which the grid sorts, groups and compares texts: without regard to case (Unicode
// case folding, Cyrillic included) and with "ё" ranked as "е", as a Russian reader expects; texts
// equal under that rule are ordered by their exact characters so that sorting is deterministic.

#include <QString>
#include <QStringView>

namespace ui::grid {

// A key whose plain comparison gives the collation order of the first rule.
QString collationKey(QStringView text);
// Full comparison (<0, 0, >0) of two texts under the collation.
int compareText(QStringView a, QStringView b);
// Key comparison with the exact text as tie-breaker; keys made by collationKey.
int compareKeyed(const QString &keyA, QStringView a, const QString &keyB, QStringView b);

} // namespace ui::grid
