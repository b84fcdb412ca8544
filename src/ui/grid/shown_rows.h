#pragma once
// The rows a grid shows, in order, and how they change. Shown rows are:
//   - the new-item row (when enabled): its info text, or the record being added through it;
//   - data rows (dataset rows passing the filter, in sort order), interleaved with group rows and
//     group footer rows when grouping is on; a collapsed group hides its rows.
// Each shown row is held as one code: a dataset row (>= 0) or a negative code for the new-item row,
// a group row, a group footer row or a record deleted a moment ago.
//
// Every change is returned as a RowScript: edits (remove, insert, move, or a reset) that turn the
// rows shown now into the new ones, plus the groups whose members changed. The caller tells its
// views about each edit and calls apply() for it in turn, in between (an item model's begin and end
// calls); queries see the rows as edited so far. A script must be applied whole before the next
// one is made.
//
// Changes of single records are followed row by row, not by rebuilding the order: a posted or
// cancelled record is taken out and put back at its sorted place (binary search with the sort's own
// comparison), into or out of the filtered rows, into its group (groups appear and vanish as their
// first record arrives or their last one leaves). A record inserted while sorting, filtering or
// grouping is in effect stays where it was inserted until it is posted. Only a change of the
// settings themselves, a re-read of the dataset, or many records at once rebuild everything.
//
// Uses Qt Core only. Nothing here throws except std::bad_alloc and what Spec's text functions
// throw (those only while a script is made, never inside apply()).

#include "ui/grid/group_footers_mode.h"
#include "ui/grid/row_order.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace data::db {
class Dataset;
}

namespace ui::grid {

class FilterMatcher;
class RowComparer;

// One step of a RowScript, in the numbering of the rows as the steps before it left them.
struct RowEdit {
    enum class Op {
        Remove, // rows first..last
        Insert, // codes, in front of row first
        Move,   // row first, in front of row `to` (as numbered before the move)
        Reset,  // every row replaced by codes
    };
    Op op = Op::Reset;
    int first = 0;
    int last = 0;
    int to = 0;
    std::vector<int> codes;
};

struct RowScript {
    std::vector<RowEdit> edits;
    // Groups whose members changed: their rows and footers show other counts and summaries.
    std::vector<int> touchedGroups;
    bool isReset() const { return edits.size() == 1 && edits.front().op == RowEdit::Op::Reset; }
};

class ShownRows {
public:
    enum class Kind { Data, Group, GroupFooter, NewItem };

    struct Spec {
        std::vector<SortKey> groups; // grouping fields, outermost first
        std::vector<SortKey> sorts;  // ordering inside the groups
        std::shared_ptr<const FilterMatcher> filter;
        // The text a record shows in a field: the caption of its group. Required when grouping.
        std::function<QString(int datasetRow, int field)> cellText;
        // The text a field ranks by instead of its values (lookups); empty function: none.
        std::function<RankText(int field)> rankText;
    };

    // Beyond this many changed records at once a rebuild is cheaper than placing each one.
    static constexpr std::size_t kMaxPlacedRows = 256;

    ShownRows();
    ~ShownRows();

    // Takes effect at the next rebuild().
    void setSpec(Spec spec);
    const Spec &spec() const { return m_spec; }
    // True when filter, sort or grouping decides the shown rows.
    bool hasSpec() const;

    // ---- settings (scripts to apply)
    // Orders, filters and groups every record again; a null or closed dataset shows none.
    RowScript rebuild(const data::db::Dataset *dataset);
    RowScript setNewItemRowVisible(bool visible);
    RowScript setFootersMode(GroupFootersMode mode);
    GroupFootersMode footersMode() const { return m_footers; }
    RowScript setAllExpanded(bool expanded);
    // Expands or collapses the group of a group row (nothing for other rows).
    RowScript setExpanded(int row, bool expanded);
    // Forgets which groups were expanded or collapsed by hand.
    void clearExpandState() { m_expandToggled.clear(); }
    // Forgets the record of the new-item row and an inserted record not yet placed (the dataset
    // re-reads its rows); takes effect at the next rebuild().
    void forgetRecords();

    // ---- records (scripts to apply)
    // A record whose values were stored (posted or cancelled) is placed again at placePending().
    void queue(int datasetRow);
    bool hasPending() const { return !m_pending.empty(); }
    RowScript placePending(const data::db::Dataset &dataset);
    // A record the dataset inserted at row; forNewItem: it is the record of the new-item row.
    RowScript recordInserted(int row, bool forNewItem);
    RowScript recordRemoved(int row);
    // The dataset went back to browsing: the record of the new-item row, or an inserted one, was
    // posted (a cancelled insert has removed its row already); it is queued or shown in its place.
    RowScript recordsPosted();

    void apply(RowEdit &edit);

    // ---- queries
    int rowCount() const { return int(m_rows.size()); }
    Kind kind(int row) const;             // Data outside the rows
    int datasetRow(int row) const;        // -1 for rows that show no dataset row
    int displayRow(int datasetRow) const; // -1 when not shown (filtered out, collapsed)
    bool newItemRowVisible() const { return m_newItemRow; }
    int newItemRecord() const { return m_newItemDsRow; } // -1: none
    bool hasGroups() const { return !m_topGroups.empty(); }
    // The group of a group or group footer row, -1 for other rows.
    int groupOfRow(int row) const;
    int groupLevel(int group) const { return m_groups[std::size_t(group)].level; }
    int groupField(int group) const { return m_groupFields[std::size_t(groupLevel(group))]; }
    const QString &groupText(int group) const { return m_groups[std::size_t(group)].text; }
    bool groupExpanded(int group) const { return m_groups[std::size_t(group)].expanded; }
    // The records of a group: order()[begin..end).
    std::uint32_t groupBegin(int group) const { return m_groups[std::size_t(group)].begin; }
    std::uint32_t groupEnd(int group) const { return m_groups[std::size_t(group)].end; }
    // The level data rows stand at: the number of grouping fields while grouped, else 0.
    int dataLevel() const { return m_topGroups.empty() ? 0 : int(m_groupFields.size()); }
    // Every dataset row that passes the filter, in shown order, collapsed groups included.
    const std::vector<int> &order() const { return m_order; }
    // The shown rows of the group rows and footers of these groups (emptied groups left out).
    std::vector<int> rowsOfGroups(const std::vector<int> &groups) const;

    // Empty when the rows agree with the reverse map, the groups with their members and the
    // order, and the shown rows with what the groups and their states show; else what is wrong.
    // Only between scripts.
    QString checkConsistency() const;

private:
    struct Group {
        int level;
        int parent;
        std::uint32_t begin, end; // range in m_order
        QString text;
        QString key;
        bool expanded;
        std::vector<int> children;
        bool dead = false; // emptied by a row-by-row change; its index stays until the next rebuild
    };

    static constexpr int kNewItemCode = -1;
    // A shown row whose record has just been deleted, until the row is removed.
    static constexpr int kGoneCode = std::numeric_limits<int>::min();
    static int groupCode(int g) { return -(2 + g * 2); }
    static int footerCode(int g) { return -(3 + g * 2); }
    static int groupOfCode(int code) { return (-code - 2) / 2; } // group or footer code
    static bool isGroupCode(int code) { return code < kNewItemCode && code != kGoneCode; }

    void buildOrder(const data::db::Dataset &dataset);
    void buildDisplayInto(std::vector<int> &out) const;
    void appendGroupRows(int g, std::vector<int> &out) const;
    void appendGroupContent(int g, std::vector<int> &out) const;
    bool groupExpandedByKey(const QString &key) const;
    std::vector<SortKey> orderKeys(const data::db::Dataset &dataset, std::size_t &groupCount) const;
    RankText rankTextOf(int field) const;
    QString cellText(int dsRow, int field) const;
    void shiftRows(int from, int delta);
    void markReverseDirty() { m_reverseDirty = true; }
    RowScript resetScript();

    bool detachRow(int dsRow, std::vector<int> &touched);
    void attachRow(int dsRow, const RowComparer &comparer, const std::vector<SortKey> &keys, std::size_t groupCount,
                   std::vector<int> &touched);
    int siblingContaining(const std::vector<int> &siblings, std::uint32_t pos) const;
    void settleGroups(const std::vector<int> &touched);
    RowScript diffTo(std::vector<int> candidates, int oldGroupCount, std::vector<int> touched);

    Spec m_spec;
    std::vector<int> m_order;
    std::vector<Group> m_groups;
    std::vector<int> m_topGroups;
    std::vector<int> m_groupFields; // the fields grouped by at the last rebuild (those the dataset has)
    std::vector<int> m_rows;        // >= 0 dataset row, < 0 codes above
    mutable std::vector<int> m_reverse;
    mutable bool m_reverseDirty = true;
    int m_recordCount = 0;
    QSet<QString> m_expandToggled; // groups whose state differs from m_expandedByDefault
    bool m_expandedByDefault = false;
    bool m_newItemRow = false;
    GroupFootersMode m_footers = GroupFootersMode::Invisible;
    int m_newItemDsRow = -1;
    // The record being inserted while sorting, filtering or grouping is in effect: shown in front
    // of the record it was inserted before (m_floatingAnchor, -1 = last) and outside m_order until
    // it is posted.
    int m_floatingDsRow = -1;
    int m_floatingAnchor = -1;
    std::vector<int> m_pending; // records to place at placePending()
    // While a diff script is applied: the edits left, and the stretch whose reverse entries are
    // patched after its last edit (rows from m_patchHead up to the common tail of m_patchTail rows).
    std::size_t m_editsLeft = 0;
    std::size_t m_patchHead = 0;
    std::size_t m_patchTail = 0;
    std::size_t m_patchOldSize = 0;
};

} // namespace ui::grid
