#include "ui/grid/row_comparer.h"

#include "data/db/column_store.h"
#include "data/db/dataset.h"
#include "ui/grid/text_collation.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace ui::grid {

using data::db::ColumnStore;

namespace {

template <typename T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The same substitutions rankRows() makes for values a column keeps on the side.
double realOf(const ColumnStore &s, int row)
{
    double v;
    if (s.hasOddValue(row)) {
        bool ok = false;
        v = s.value(row).toDouble(&ok);
        if (!ok)
            v = std::numeric_limits<double>::infinity();
    } else {
        v = s.realAt(row);
    }
    return std::isnan(v) ? std::numeric_limits<double>::infinity() : v;
}

std::int64_t intOf(const ColumnStore &s, int row)
{
    if (!s.hasOddValue(row))
        return s.intAt(row);
    bool ok = false;
    const std::int64_t v = s.value(row).toLongLong(&ok);
    return ok ? v : std::numeric_limits<std::int64_t>::max();
}

std::string utf8Of(const ColumnStore &s, int row)
{
    if (s.hasOddValue(row))
        return s.value(row).toString().toStdString();
    const std::string_view v = s.textAt(row);
    return std::string(v);
}

} // namespace

RowComparer::RowComparer(const data::db::Dataset &dataset, std::vector<SortKey> keys, std::vector<RankText> rankTexts)
    : m_dataset(dataset), m_keys(std::move(keys)), m_rankTexts(std::move(rankTexts))
{
    m_rankTexts.resize(m_keys.size());
}

int RowComparer::compareKey(int a, int b, std::size_t k) const
{
    const SortKey &key = m_keys[k];
    if (a == b || key.field < 0 || key.field >= m_dataset.fieldCount())
        return 0;
    const ColumnStore &s = m_dataset.column(key.field);
    const bool nullA = s.isNull(a), nullB = s.isNull(b);
    int c = 0;
    if (nullA || nullB) {
        c = int(nullB) - int(nullA); // empty values rank first
    } else if (m_rankTexts[k]) {
        const QString ta = m_rankTexts[k](s.value(a));
        const QString tb = m_rankTexts[k](s.value(b));
        c = compareKeyed(collationKey(ta), ta, collationKey(tb), tb);
    } else {
        switch (s.slot()) {
        case ColumnStore::Slot::Text: {
            const std::string ua = utf8Of(s, a), ub = utf8Of(s, b);
            if (ua == ub) {
                c = 0;
                break;
            }
            const int kc = collationKey(QString::fromStdString(ua)).compare(collationKey(QString::fromStdString(ub)));
            c = kc != 0 ? kc : threeWay(std::string_view(ua), std::string_view(ub));
            break;
        }
        case ColumnStore::Slot::Real:
            c = threeWay(realOf(s, a), realOf(s, b));
            break;
        case ColumnStore::Slot::Int:
        case ColumnStore::Slot::Date:
            c = threeWay(intOf(s, a), intOf(s, b));
            break;
        }
    }
    c = (c > 0) - (c < 0);
    return key.descending ? -c : c;
}

int RowComparer::compare(int a, int b) const
{
    for (std::size_t k = 0; k < m_keys.size(); ++k)
        if (const int c = compareKey(a, b, k))
            return c;
    return threeWay(a, b);
}

} // namespace ui::grid
