/*
 * Turns a text into a key by Unicode case folding with ё mapped to е, and compares texts by key
 * first and exact characters second.
 */
#include "ui/grid/text_collation.h"

namespace ui::grid {

QString collationKey(QStringView text)
{
    QString key = text.toString().toCaseFolded();
    for (QChar &c : key) {
        // Case folding has already turned "Ё" into "ё", so this one check covers both cases.
        if (c == QChar(0x0451)) // ё
            c = QChar(0x0435);  // е
    }
    return key;
}

int compareKeyed(const QString &keyA, QStringView a, const QString &keyB, QStringView b)
{
    const int k = keyA.compare(keyB);
    if (k != 0)
        return k;
    // Tie-break example: "Ёж" and "ёж" both get the key "еж", so their exact characters decide the
    // order.
    return a.compare(b);
}

int compareText(QStringView a, QStringView b) { return compareKeyed(collationKey(a), a, collationKey(b), b); }

} // namespace ui::grid
