#pragma once
// Sorting and grouping of dataset rows for the grid. Each sort column is first turned into dense
// ranks (equal values get the same rank, empty values rank first), computed once per column from
// its typed store; rows are then ordered by their rank tuples. A text column is ranked by sorting
// its distinct texts only, which is what keeps sorting and grouping a million rows quick.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

namespace data::db {
class Dataset;
}

namespace ui::grid {

struct SortKey {
    int field = -1;
    bool descending = false;
};

// Replaces a value by the text to rank by (a lookup column ranks by the text it shows).
using RankText = std::function<QString(const QVariant &value)>;

struct ColumnRanks {
    std::vector<std::uint32_t> rank; // per position in the ranked rows; 0 = empty value
    std::uint32_t count = 0;         // ranks in use are 0..count-1
};

// Ranks of rows[i] by one field; rankText, when set, replaces each distinct value by a text.
ColumnRanks rankRows(const data::db::Dataset &dataset, int field, const std::vector<int> &rows,
                     const RankText &rankText = RankText());

// The positions 0..count-1 in the order of the keys (stable); ranks[k] belongs to keys[k].
std::vector<std::uint32_t> orderPositions(std::size_t count, const std::vector<const ColumnRanks *> &ranks,
                                          const std::vector<SortKey> &keys);

} // namespace ui::grid
