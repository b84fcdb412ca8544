#pragma once
// Compares single dataset rows exactly as rankRows()/orderPositions() order them: per key, empty
// values first (last when descending), numbers and dates by value, texts under the grid's
// collation with the exact text as tie-breaker (UTF-8 byte order for stored texts, the shown text
// for columns that rank by another text); rows equal on every key keep dataset order. With it a
// single changed row finds its place in an ordered view by binary search instead of a re-sort.

#include "ui/grid/row_order.h"

#include <vector>

namespace data::db {
class Dataset;
}

namespace ui::grid {

class RowComparer {
public:
    // rankTexts[k], when set, replaces the values of keys[k] by a text (missing entries: none).
    RowComparer(const data::db::Dataset &dataset, std::vector<SortKey> keys, std::vector<RankText> rankTexts);

    std::size_t keyCount() const { return m_keys.size(); }
    // <0, 0, >0: row a before, with, after row b on key k, in the key's direction.
    int compareKey(int a, int b, std::size_t k) const;
    // All keys in turn, then the dataset row number; 0 only for a == b.
    int compare(int a, int b) const;

private:
    const data::db::Dataset &m_dataset;
    std::vector<SortKey> m_keys;
    std::vector<RankText> m_rankTexts;
};

} // namespace ui::grid
