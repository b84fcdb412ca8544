/*
 * rankRows() turns one field of the chosen rows into dense ranks. It picks a path by store slot
 * and by whether a rank text is given. Stored texts are deduplicated and only the distinct ones
 * are sorted. Rank texts are computed once per distinct stored value. Numbers and dates are sorted
 * as values paired with their positions. orderPositions() then orders positions by their rank
 * tuples, packing each tuple into one 64-bit integer when it fits and counting-sorting when the
 * range is small.
 */
#include "ui/grid/row_order.h"

#include "data/db/column_store.h"
#include "data/db/dataset.h"
#include "ui/grid/cell_key.h"
#include "ui/grid/text_collation.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace ui::grid {

using data::db::ColumnStore;

namespace {

// Id given to a position whose value is empty.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Ranks distinct texts: ids[i] is the distinct text of position i (kNone = empty value).
void rankDistinctTexts(const std::vector<QString> &texts, const std::vector<std::uint32_t> &ids, ColumnRanks &out)
{
    // Collation keys are computed once per text, not once per comparison.
    std::vector<QString> keys(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        keys[i] = collationKey(texts[i]);
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return compareKeyed(keys[a], texts[a], keys[b], texts[b]) < 0; });
    std::vector<std::uint32_t> rankOf(texts.size());
    std::uint32_t r = 0;
    // Texts that compare equal share a rank, and ranks start at 1 so that 0 stays free for empty
    // values. Three texts of which two are equal get ranks 1, 1, 2 and a count of 3.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || compareKeyed(keys[order[i - 1]], texts[order[i - 1]], keys[order[i]], texts[order[i]]) != 0)
            ++r;
        rankOf[order[i]] = r;
    }
    out.count = r + 1;
    out.rank.resize(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        out.rank[i] = ids[i] == kNone ? 0 : rankOf[ids[i]];
}

template <typename T>
void rankValues(std::vector<std::pair<T, std::uint32_t>> &values, std::size_t count, ColumnRanks &out)
{
    std::sort(values.begin(), values.end());
    // Positions missing from values (empty ones) keep rank 0.
    out.rank.assign(count, 0);
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i == 0 || values[i - 1].first != values[i].first)
            ++r;
        out.rank[values[i].second] = r;
    }
    // count is one more than the highest rank, since rank 0 is reserved for empty values even when
    // none occurs.
    out.count = r + 1;
}

} // namespace

ColumnRanks rankRows(const data::db::Dataset &dataset, int field, const std::vector<int> &rows,
                     const RankText &rankText)
{
    ColumnRanks out;
    const std::size_t n = rows.size();
    // A field out of range ranks every row 0, so it orders nothing and forms a single group.
    if (field < 0 || field >= dataset.fieldCount()) {
        out.rank.assign(n, 0);
        out.count = 1;
        return out;
    }
    const ColumnStore &s = dataset.column(field);
    std::vector<std::uint32_t> ids(n, kNone);
    std::vector<QString> texts;

    if (s.slot() == ColumnStore::Slot::Text && !rankText) {
        // Distinct texts first (a million rows often hold far fewer), then only those are sorted.
        std::unordered_map<std::string_view, std::uint32_t> index;
        // The reservation is capped so a huge row count does not reserve a map far larger than its
        // distinct texts.
        index.reserve(std::min<std::size_t>(n, 1u << 20));
        // A deque keeps earlier elements in place as it grows, so the string views held in index
        // and distinct stay valid.
        std::deque<std::string> oddTexts; // storage for texts that are not in the arena
        std::vector<std::string_view> distinct;
        for (std::size_t i = 0; i < n; ++i) {
            const int row = rows[i];
            if (s.isNull(row))
                continue;
            std::string_view v;
            if (s.hasOddValue(row)) {
                oddTexts.emplace_back();
                v = textKeyAt(s, row, oddTexts.back());
            } else {
                v = s.textAt(row);
            }
            auto [it, added] = index.try_emplace(v, std::uint32_t(distinct.size()));
            if (added)
                distinct.push_back(v);
            ids[i] = it->second;
        }
        std::vector<std::pair<QString, std::uint32_t>> keyed(distinct.size());
        for (std::size_t i = 0; i < distinct.size(); ++i)
            keyed[i] = {collationKey(QString::fromUtf8(distinct[i].data(), qsizetype(distinct[i].size()))),
                        std::uint32_t(i)};
        // Equal keys fall back to the exact text; UTF-8 bytes order as code points do.
        auto less = [&](const auto &a, const auto &b) {
            const int c = a.first.compare(b.first);
            return c != 0 ? c < 0 : distinct[a.second] < distinct[b.second];
        };
        std::sort(keyed.begin(), keyed.end(), less);
        std::vector<std::uint32_t> rankOf(distinct.size());
        for (std::size_t i = 0; i < keyed.size(); ++i)
            rankOf[keyed[i].second] = std::uint32_t(i + 1);
        out.count = std::uint32_t(distinct.size() + 1);
        out.rank.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            out.rank[i] = ids[i] == kNone ? 0 : rankOf[ids[i]];
        return out;
    }

    if (rankText) {
        // Values shown through another text (lookups): rank the distinct stored values' texts.
        std::unordered_map<std::uint64_t, std::uint32_t> byNumber;
        std::unordered_map<QString, std::uint32_t> byText;
        std::vector<QVariant> distinct;
        for (std::size_t i = 0; i < n; ++i) {
            const int row = rows[i];
            if (s.isNull(row))
                continue;
            std::uint32_t id;
            // Texts and values off the typed store are keyed by their string form; other values
            // are keyed by the store's integer at that row.
            if (s.hasOddValue(row) || s.slot() == ColumnStore::Slot::Text) {
                const QVariant v = s.value(row);
                auto [it, added] = byText.try_emplace(v.toString(), std::uint32_t(distinct.size()));
                if (added)
                    distinct.push_back(v);
                id = it->second;
            } else {
                auto [it, added] = byNumber.try_emplace(std::uint64_t(s.intAt(row)), std::uint32_t(distinct.size()));
                if (added)
                    distinct.push_back(s.value(row));
                id = it->second;
            }
            ids[i] = id;
        }
        // The rank text is called once per distinct stored value, not once per row.
        texts.resize(distinct.size());
        for (std::size_t i = 0; i < distinct.size(); ++i)
            texts[i] = rankText(distinct[i]);
        rankDistinctTexts(texts, ids, out);
        return out;
    }

    if (s.slot() == ColumnStore::Slot::Real) {
        std::vector<std::pair<double, std::uint32_t>> values;
        values.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const int row = rows[i];
            if (s.isNull(row))
                continue;
            values.emplace_back(realKeyAt(s, row), std::uint32_t(i));
        }
        rankValues(values, n, out);
        return out;
    }

    std::vector<std::pair<std::int64_t, std::uint32_t>> values;
    values.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int row = rows[i];
        if (s.isNull(row))
            continue;
        values.emplace_back(intKeyAt(s, row), std::uint32_t(i));
    }
    rankValues(values, n, out);
    return out;
}

std::vector<std::uint32_t> orderPositions(std::size_t count, const std::vector<const ColumnRanks *> &ranks,
                                          const std::vector<SortKey> &keys)
{
    std::vector<std::uint32_t> pos(count);
    std::iota(pos.begin(), pos.end(), 0u);
    // With no keys, or fewer than two positions, the identity order is already the answer.
    if (keys.empty() || count < 2)
        return pos;

    // Bits needed for the whole tuple: bit_width(count) per key, since ranks run from 0 to
    // count-1.
    int bits = 0;
    for (const ColumnRanks *r : ranks)
        bits += std::bit_width(std::max<std::uint32_t>(r->count, 1u));
    // More than 63 bits cannot be packed into one integer, so tuples are compared key by key in a
    // stable sort.
    if (bits > 63) {
        std::stable_sort(pos.begin(), pos.end(), [&](std::uint32_t a, std::uint32_t b) {
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const std::uint32_t ra = ranks[k]->rank[a], rb = ranks[k]->rank[b];
                if (ra != rb)
                    return keys[k].descending ? ra > rb : ra < rb;
            }
            return false;
        });
        return pos;
    }

    // One integer per position holds the whole rank tuple.
    std::vector<std::uint64_t> composite(count, 0);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const ColumnRanks &r = *ranks[k];
        const int w = std::bit_width(std::max<std::uint32_t>(r.count, 1u));
        const std::uint32_t top = r.count ? r.count - 1 : 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Descending keys are flipped within their range: with count 3, ranks 0, 1, 2 become
            // 2, 1, 0, so empty values go last.
            const std::uint32_t v = keys[k].descending ? top - r.rank[i] : r.rank[i];
            // Earlier keys end up in higher bits. Two keys of widths 2 and 3 give (first << 3) |
            // second, so the first key decides and the second breaks ties.
            composite[i] = composite[i] << w | v;
        }
    }
    const std::uint64_t maxKey = *std::max_element(composite.begin(), composite.end());
    // A counting sort is used only while its bucket array stays small: at most four buckets per
    // position plus a constant.
    if (maxKey <= 4 * std::uint64_t(count) + 1024) {
        // Counting sort: linear and stable.
        std::vector<std::uint32_t> start(std::size_t(maxKey) + 2, 0);
        for (std::size_t i = 0; i < count; ++i)
            ++start[std::size_t(composite[i]) + 1];
        for (std::size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        // Positions are visited in order, so equal keys keep their order and the sort is stable.
        for (std::size_t i = 0; i < count; ++i)
            pos[start[std::size_t(composite[i])]++] = std::uint32_t(i);
        return pos;
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> pairs(count);
    for (std::size_t i = 0; i < count; ++i)
        pairs[i] = {composite[i], std::uint32_t(i)};
    // Sorting pairs breaks equal composites by position, which keeps this path stable too.
    std::sort(pairs.begin(), pairs.end());
    for (std::size_t i = 0; i < count; ++i)
        pos[i] = pairs[i].second;
    return pos;
}

} // namespace ui::grid
