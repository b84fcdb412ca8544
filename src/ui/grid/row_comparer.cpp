/*
 * Orders dataset rows one pair at a time by the same rules as rankRows() and orderPositions(), so
 * a changed record can be binary-searched into rows already ordered. compareKey() handles one key;
 * compare() walks the keys and breaks ties by row number.
 */
#include "ui/grid/row_comparer.h"

#include "data/db/column_store.h"
#include "data/db/dataset.h"
#include "ui/grid/cell_key.h"
#include "ui/grid/text_collation.h"

#include <string>
#include <string_view>

namespace ui::grid {

using data::db::ColumnStore;

namespace {

template <typename T> int threeWay(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

RowComparer::RowComparer(const data::db::Dataset &dataset, std::vector<SortKey> keys, std::vector<RankText> rankTexts)
    : m_dataset(dataset), m_keys(std::move(keys)), m_rankTexts(std::move(rankTexts))
{
    // Missing rank texts become empty functions, so m_rankTexts[k] can be tested for every key.
    m_rankTexts.resize(m_keys.size());
}

int RowComparer::compareKey(int a, int b, std::size_t k) const
{
    const SortKey &key = m_keys[k];
    // Equal rows, and keys naming no field, compare equal on that key.
    if (a == b || key.field < 0 || key.field >= m_dataset.fieldCount())
        return 0;
    const ColumnStore &s = m_dataset.column(key.field);
    const bool nullA = s.isNull(a), nullB = s.isNull(b);
    int c = 0;
    if (nullA || nullB) {
        // Empty values rank first: a null a against a value b gives 0 - 1 = -1.
        c = int(nullB) - int(nullA); // empty values rank first
    } else if (m_rankTexts[k]) {
        const QString ta = m_rankTexts[k](s.value(a));
        const QString tb = m_rankTexts[k](s.value(b));
        c = compareKeyed(collationKey(ta), ta, collationKey(tb), tb);
    } else {
        switch (s.slot()) {
        case ColumnStore::Slot::Text: {
            std::string holdA, holdB;
            const std::string_view ua = textKeyAt(s, a, holdA), ub = textKeyAt(s, b, holdB);
            // Equal bytes settle the key without building collation keys.
            if (ua == ub) {
                c = 0;
                break;
            }
            const auto text = [](std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); };
            const int kc = collationKey(text(ua)).compare(collationKey(text(ub)));
            // Texts equal under collation fall back to byte order, as the distinct-text sort in
            // rankRows() does.
            c = kc != 0 ? kc : threeWay(ua, ub);
            break;
        }
        case ColumnStore::Slot::Real: c = threeWay(realKeyAt(s, a), realKeyAt(s, b)); break;
        case ColumnStore::Slot::Int:
        case ColumnStore::Slot::Date: c = threeWay(intKeyAt(s, a), intKeyAt(s, b)); break;
        }
    }
    // The result is reduced to -1, 0 or 1 before the direction is applied.
    c = (c > 0) - (c < 0);
    return key.descending ? -c : c;
}

int RowComparer::compare(int a, int b) const
{
    for (std::size_t k = 0; k < m_keys.size(); ++k)
        if (const int c = compareKey(a, b, k))
            return c;
    // Using the row number as the last key makes the order total, matching the stable sort over
    // rows kept in dataset order.
    return threeWay(a, b);
}

} // namespace ui::grid
