/*
 * Keeps the rows a grid shows over a dataset, each as a code. A record's code is its dataset row
 * number; the new-item row, a group row, a group footer and a just-deleted record have negative
 * codes. rebuild() filters, sorts and groups records into m_order and a tree of groups whose
 * begin..end ranges index m_order; buildDisplayInto() flattens that tree by expanded state. Later
 * changes return a RowScript of edits instead, and the caller replays each one through apply(),
 * which keeps m_rows and the lazy dataset-to-row map in step. While a diffTo() script is applied,
 * m_editsLeft counts its remaining edits.
 */
#include "ui/grid/shown_rows.h"

#include "data/db/dataset.h"
#include "ui/grid/filter_matcher.h"
#include "ui/grid/row_comparer.h"

#include <algorithm>
#include <numeric>

namespace ui::grid {

using data::db::Dataset;

ShownRows::ShownRows() = default;
ShownRows::~ShownRows() = default;

// Only stores the spec; m_order, the groups and the rows follow it at the next rebuild().
void ShownRows::setSpec(Spec spec) { m_spec = std::move(spec); }

bool ShownRows::hasSpec() const
{
    // An empty filter counts as no filter.
    return !m_spec.groups.empty() || !m_spec.sorts.empty() || (m_spec.filter && !m_spec.filter->isEmpty());
}

void ShownRows::forgetRecords()
{
    // Dropping these numbers makes the next rebuild treat every record as an ordinary one.
    m_newItemDsRow = -1;
    m_floatingDsRow = -1;
    m_floatingAnchor = -1;
}

QString ShownRows::cellText(int dsRow, int field) const
{
    Q_ASSERT(m_spec.cellText); // grouping asks for captions
    return m_spec.cellText(dsRow, field);
}

// With no rankText function in the spec, every field ranks by its own values.
RankText ShownRows::rankTextOf(int field) const { return m_spec.rankText ? m_spec.rankText(field) : RankText(); }

std::vector<SortKey> ShownRows::orderKeys(const Dataset &dataset, std::size_t &groupCount) const
{
    std::vector<SortKey> keys;
    groupCount = 0;
    if (!dataset.isOpen())
        return keys;
    const int fields = dataset.fieldCount();
    // Group keys come first, so the first groupCount keys decide the groups and the sort keys
    // order records within them. Keys naming no field are dropped, and groupCount counts only the
    // group keys kept.
    for (const SortKey &k : m_spec.groups)
        if (k.field >= 0 && k.field < fields)
            keys.push_back(k);
    groupCount = keys.size();
    for (const SortKey &k : m_spec.sorts)
        if (k.field >= 0 && k.field < fields)
            keys.push_back(k);
    return keys;
}

// ---- building

RowScript ShownRows::resetScript()
{
    // A Reset edit is not counted in m_editsLeft; apply() treats it as a whole replacement.
    Q_ASSERT(m_editsLeft == 0);
    RowScript script;
    RowEdit e;
    e.op = RowEdit::Op::Reset;
    buildDisplayInto(e.codes);
    script.edits.push_back(std::move(e));
    return script;
}

RowScript ShownRows::rebuild(const Dataset *dataset)
{
    m_pending.clear();
    const bool open = dataset && dataset->isOpen();
    m_recordCount = open ? dataset->recordCount() : 0;
    // The inserted record keeps its row beside its anchor only while a spec is set, the dataset is
    // open and its number still names a record.
    if (!hasSpec() || !open || m_floatingDsRow >= m_recordCount) {
        // Without a spec a record being inserted is simply in its place.
        m_floatingDsRow = -1;
        m_floatingAnchor = -1;
    }
    m_order.clear();
    m_groups.clear();
    m_topGroups.clear();
    m_groupFields.clear();
    if (open)
        buildOrder(*dataset);
    return resetScript();
}

void ShownRows::buildOrder(const Dataset &ds)
{
    const int n = ds.recordCount();
    if (m_spec.filter && !m_spec.filter->isEmpty()) {
        m_order = m_spec.filter->select(n, m_newItemDsRow);
    } else {
        m_order.resize(std::size_t(n));
        std::iota(m_order.begin(), m_order.end(), 0);
        // The new-item record is shown only as the new-item row, so it is left out of m_order.
        if (m_newItemDsRow >= 0 && m_newItemDsRow < n)
            m_order.erase(m_order.begin() + m_newItemDsRow);
    }
    // The inserted record is shown beside its anchor by buildDisplayInto(), not by its values, so
    // it is left out of m_order too.
    if (m_floatingDsRow >= 0) {
        // Rows are ascending here, so the record is found by bisection.
        auto it = std::lower_bound(m_order.begin(), m_order.end(), m_floatingDsRow);
        if (it != m_order.end() && *it == m_floatingDsRow)
            m_order.erase(it);
    }

    std::size_t groupCount = 0;
    const std::vector<SortKey> keys = orderKeys(ds, groupCount);
    if (keys.empty())
        return;

    // Each key is ranked over the rows in their current m_order, so orderPositions() returns
    // positions into m_order.
    std::vector<ColumnRanks> ranks;
    ranks.reserve(keys.size());
    for (const SortKey &k : keys)
        ranks.push_back(rankRows(ds, k.field, m_order, rankTextOf(k.field)));
    std::vector<const ColumnRanks *> rankPtrs;
    for (const ColumnRanks &r : ranks)
        rankPtrs.push_back(&r);
    const std::vector<std::uint32_t> pos = orderPositions(m_order.size(), rankPtrs, keys);
    std::vector<int> ordered(m_order.size());
    for (std::size_t i = 0; i < pos.size(); ++i)
        ordered[i] = m_order[pos[i]];
    if (groupCount == 0) {
        m_order.swap(ordered);
        return;
    }
    for (std::size_t k = 0; k < groupCount; ++k)
        m_groupFields.push_back(keys[k].field);
    // Group ranks are copied into display order, so each group is a run of equal ranks in the
    // ordered m_order.
    std::vector<std::vector<std::uint32_t>> groupRank(groupCount);
    for (std::size_t k = 0; k < groupCount; ++k) {
        groupRank[k].resize(pos.size());
        for (std::size_t i = 0; i < pos.size(); ++i)
            groupRank[k][i] = ranks[k].rank[pos[i]];
    }
    m_order.swap(ordered);

    // Groups: runs of equal ranks, level by level.
    std::function<void(std::size_t, std::uint32_t, std::uint32_t, int, const QString &)> build =
        [&](std::size_t level, std::uint32_t begin, std::uint32_t end, int parent, const QString &parentKey) {
            const std::vector<std::uint32_t> &r = groupRank[level];
            std::uint32_t i = begin;
            while (i < end) {
                std::uint32_t j = i + 1;
                while (j < end && r[j] == r[i])
                    ++j;
                Group g;
                g.level = int(level);
                g.parent = parent;
                g.begin = i;
                g.end = j;
                g.text = cellText(m_order[i], keys[level].field);
                // The key joins the parent's key, the level and the caption with separator
                // characters. Because it survives rebuilds, a group toggled open or shut keeps
                // that state while its caption path stays the same; a level-1 group B under a
                // level-0 group A holds 0 and A, then 1 and B.
                g.key = parentKey + QChar(0x1e) + QString::number(level) + QChar(0x1f) + g.text;
                g.expanded = groupExpandedByKey(g.key);
                // A group is numbered by its index in m_groups, and its row codes are made from
                // that index.
                const int gi = int(m_groups.size());
                m_groups.push_back(std::move(g));
                if (parent < 0)
                    m_topGroups.push_back(gi);
                else
                    m_groups[std::size_t(parent)].children.push_back(gi);
                if (level + 1 < groupCount) {
                    // A copy: the inner levels add groups, and m_groups may move its elements.
                    const QString key = m_groups[std::size_t(gi)].key;
                    build(level + 1, i, j, gi, key);
                }
                i = j;
            }
        };
    build(0, 0, std::uint32_t(m_order.size()), -1, QString());
}

bool ShownRows::groupExpandedByKey(const QString &key) const
{
    // A key in m_expandToggled has the opposite of the default state: with groups expanded by
    // default, a toggled key is collapsed.
    return m_expandedByDefault != m_expandToggled.contains(key);
}

void ShownRows::appendGroupContent(int g, std::vector<int> &out) const
{
    const Group &grp = m_groups[std::size_t(g)];
    // Only groups of the last level hold records directly; the others show their child groups.
    if (!grp.children.empty()) {
        for (const int c : grp.children)
            appendGroupRows(c, out);
    } else {
        out.insert(out.end(), m_order.begin() + grp.begin, m_order.begin() + grp.end);
    }
}

void ShownRows::appendGroupRows(int g, std::vector<int> &out) const
{
    const Group &grp = m_groups[std::size_t(g)];
    out.push_back(groupCode(g));
    if (grp.expanded)
        appendGroupContent(g, out);
    // With VisibleWhenExpanded a collapsed group shows no footer; Always shows one either way.
    if (m_footers == GroupFootersMode::Always || (m_footers == GroupFootersMode::VisibleWhenExpanded && grp.expanded))
        out.push_back(footerCode(g));
}

void ShownRows::buildDisplayInto(std::vector<int> &out) const
{
    out.clear();
    // The new-item row, when shown, is always row 0.
    if (m_newItemRow)
        out.push_back(kNewItemCode);
    if (m_topGroups.empty())
        out.insert(out.end(), m_order.begin(), m_order.end());
    else
        for (const int g : m_topGroups)
            appendGroupRows(g, out);
    // The inserted record goes just before its anchor's row. When the anchor has no row (none,
    // filtered out or inside a collapsed group), it goes last.
    if (m_floatingDsRow >= 0) {
        auto at = m_floatingAnchor >= 0 ? std::find(out.begin(), out.end(), m_floatingAnchor) : out.end();
        out.insert(at, m_floatingDsRow);
    }
}

// ---- settings

RowScript ShownRows::setNewItemRowVisible(bool visible)
{
    Q_ASSERT(m_editsLeft == 0);
    RowScript script;
    // An unchanged setting yields an empty script, which leaves the rows as they are.
    if (m_newItemRow == visible)
        return script;
    m_newItemRow = visible;
    RowEdit e;
    if (visible) {
        e.op = RowEdit::Op::Insert;
        e.codes = {kNewItemCode};
    } else {
        e.op = RowEdit::Op::Remove;
    }
    script.edits.push_back(std::move(e));
    return script;
}

RowScript ShownRows::setFootersMode(GroupFootersMode mode)
{
    if (m_footers == mode)
        return {};
    m_footers = mode;
    // Footers exist only under groups, so without groups nothing shown changes.
    return m_groups.empty() ? RowScript() : resetScript();
}

RowScript ShownRows::setAllExpanded(bool expanded)
{
    m_expandedByDefault = expanded;
    // Clearing the toggles makes the new default hold for every key, including groups made later.
    m_expandToggled.clear();
    if (m_groups.empty())
        return {};
    for (Group &g : m_groups)
        g.expanded = expanded;
    return resetScript();
}

RowScript ShownRows::setExpanded(int row, bool expanded)
{
    Q_ASSERT(m_editsLeft == 0);
    RowScript script;
    if (kind(row) != Kind::Group)
        return script;
    const int g = groupOfRow(row);
    Group &grp = m_groups[std::size_t(g)];
    if (grp.expanded == expanded)
        return script;
    // Both lists start with the group row itself, which stays; only the rows after it are
    // replaced. For a group of three records with footers always on, collapsing turns [group, r1,
    // r2, r3, footer] into [group, footer]: rows row+1..row+4 are removed, then the footer is
    // inserted at row+1.
    std::vector<int> before, after;
    appendGroupRows(g, before);
    grp.expanded = expanded;
    // Flipping the key's membership records that this group now differs from the default, or no
    // longer does.
    if (m_expandToggled.contains(grp.key))
        m_expandToggled.remove(grp.key);
    else
        m_expandToggled.insert(grp.key);
    appendGroupRows(g, after);
    if (before.size() > 1) {
        RowEdit e;
        e.op = RowEdit::Op::Remove;
        e.first = row + 1;
        e.last = row + int(before.size()) - 1;
        script.edits.push_back(std::move(e));
    }
    if (after.size() > 1) {
        RowEdit e;
        e.op = RowEdit::Op::Insert;
        e.first = row + 1;
        e.codes.assign(after.begin() + 1, after.end());
        script.edits.push_back(std::move(e));
    }
    return script;
}

// ---- applying

void ShownRows::apply(RowEdit &e)
{
    switch (e.op) {
    case RowEdit::Op::Remove:
        Q_ASSERT(0 <= e.first && e.first <= e.last && std::size_t(e.last) < m_rows.size());
        // During a diffTo() script the reverse map is updated piece by piece: removed records lose
        // their entry now, and inserted or moved rows are rewritten after the last edit.
        if (m_editsLeft > 0 && !m_reverseDirty)
            for (int r = e.first; r <= e.last; ++r) {
                const int code = m_rows[std::size_t(r)];
                if (code >= 0 && std::size_t(code) < m_reverse.size())
                    m_reverse[std::size_t(code)] = -1;
            }
        m_rows.erase(m_rows.begin() + e.first, m_rows.begin() + e.last + 1);
        break;
    case RowEdit::Op::Insert:
        Q_ASSERT(0 <= e.first && std::size_t(e.first) <= m_rows.size());
        m_rows.insert(m_rows.begin() + e.first, e.codes.begin(), e.codes.end());
        break;
    case RowEdit::Op::Move: {
        Q_ASSERT(0 <= e.first && std::size_t(e.first) < m_rows.size());
        Q_ASSERT(0 <= e.to && std::size_t(e.to) <= m_rows.size());
        // A target of first or first + 1 would leave the row in place and is not allowed.
        Q_ASSERT(e.to < e.first || e.to > e.first + 1);
        const auto b = m_rows.begin();
        // A target below first puts the row at that target; a larger target puts it just before
        // the row that was there. With [a, b, c, d], first 0 and to 3 give [b, c, a, d].
        if (e.to < e.first)
            std::rotate(b + e.to, b + e.first, b + e.first + 1);
        else
            std::rotate(b + e.first, b + e.first + 1, b + e.to);
        break;
    }
    case RowEdit::Op::Reset: m_rows = std::move(e.codes); break;
    }
    // Edits outside a script, and any reset, leave the reverse map to be rebuilt at the next
    // displayRow() call.
    if (m_editsLeft == 0 || e.op == RowEdit::Op::Reset) {
        m_editsLeft = 0;
        markReverseDirty();
        return;
    }
    if (--m_editsLeft > 0 || m_reverseDirty)
        return;
    // Only the stretch that changed (and the tail, when it shifted) has to be told where its
    // records are now.
    const std::size_t last = m_rows.size() == m_patchOldSize ? m_rows.size() - m_patchTail : m_rows.size();
    for (std::size_t r = m_patchHead; r < last; ++r)
        if (m_rows[r] >= 0 && std::size_t(m_rows[r]) < m_reverse.size())
            m_reverse[std::size_t(m_rows[r])] = int(r);
}

// ---- queries

ShownRows::Kind ShownRows::kind(int row) const
{
    // Rows out of range count as data rows.
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return Kind::Data;
    const int code = m_rows[std::size_t(row)];
    if (code >= 0 || code == kGoneCode)
        return Kind::Data;
    if (code == kNewItemCode)
        return Kind::NewItem;
    // The remaining negative codes alternate between group and footer, which (-code - 2) % 2 tells
    // apart.
    return (-code - 2) % 2 == 0 ? Kind::Group : Kind::GroupFooter;
}

int ShownRows::datasetRow(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return -1;
    const int code = m_rows[std::size_t(row)];
    if (code >= 0)
        return code;
    if (code == kNewItemCode)
        return m_newItemDsRow;
    return -1; // group rows, and a record deleted a moment ago
}

int ShownRows::displayRow(int dsRow) const
{
    if (dsRow < 0)
        return -1;
    // The map from dataset row to shown row is rebuilt lazily and sized by the record count;
    // records that are not shown map to -1.
    if (m_reverseDirty) {
        m_reverse.assign(std::size_t(std::max(0, m_recordCount)), -1);
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const int code = m_rows[i];
            if (code >= 0 && std::size_t(code) < m_reverse.size())
                m_reverse[std::size_t(code)] = int(i);
        }
        // The new-item record is shown as row 0, not under its own number.
        if (m_newItemRow && m_newItemDsRow >= 0 && std::size_t(m_newItemDsRow) < m_reverse.size())
            m_reverse[std::size_t(m_newItemDsRow)] = 0;
        m_reverseDirty = false;
    }
    return std::size_t(dsRow) < m_reverse.size() ? m_reverse[std::size_t(dsRow)] : -1;
}

int ShownRows::groupOfRow(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows.size() || !isGroupCode(m_rows[std::size_t(row)]))
        return -1;
    const int g = groupOfCode(m_rows[std::size_t(row)]);
    Q_ASSERT(std::size_t(g) < m_groups.size());
    return g;
}

std::vector<int> ShownRows::rowsOfGroups(const std::vector<int> &groups) const
{
    std::vector<int> codes;
    for (const int g : groups) {
        // Dead groups have no rows left and are skipped.
        if (m_groups[std::size_t(g)].dead)
            continue;
        codes.push_back(groupCode(g));
        codes.push_back(footerCode(g));
    }
    std::vector<int> rows;
    if (codes.empty())
        return rows;
    // Codes are sorted and deduplicated for binary search; the rows found come out in ascending
    // order.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const int code = m_rows[r];
        if (isGroupCode(code) && std::binary_search(codes.begin(), codes.end(), code))
            rows.push_back(int(r));
    }
    return rows;
}

QString ShownRows::checkConsistency() const
{
    // Returns an empty string when everything agrees, otherwise a description of the first
    // mismatch. It is meaningful only between scripts.
    if (m_editsLeft != 0)
        return QStringLiteral("a script is being applied (%1 edits left)").arg(m_editsLeft);
    // Rows against the reverse map.
    std::vector<int> seen(std::size_t(std::max(0, m_recordCount)), -1);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const int code = m_rows[i];
        if (code >= m_recordCount)
            return QStringLiteral("row %1 shows record %2 of %3").arg(i).arg(code).arg(m_recordCount);
        if (code == kGoneCode)
            return QStringLiteral("row %1 still shows a deleted record").arg(i);
        if (code == kNewItemCode && (i != 0 || !m_newItemRow))
            return QStringLiteral("the new-item row stands at row %1").arg(i);
        // g is read only for group codes.
        const std::size_t g = isGroupCode(code) ? std::size_t(groupOfCode(code)) : 0;
        if (isGroupCode(code) && (g >= m_groups.size() || m_groups[g].dead))
            return QStringLiteral("row %1 shows an emptied or unknown group").arg(i);
        if (code < 0)
            continue;
        if (seen[std::size_t(code)] >= 0)
            return QStringLiteral("record %1 shown at rows %2 and %3").arg(code).arg(seen[std::size_t(code)]).arg(i);
        seen[std::size_t(code)] = int(i);
    }
    if (m_newItemRow && (m_rows.empty() || m_rows.front() != kNewItemCode))
        return QStringLiteral("the new-item row is missing");
    if (m_newItemRow && m_newItemDsRow >= 0 && m_newItemDsRow < m_recordCount)
        seen[std::size_t(m_newItemDsRow)] = 0;
    // displayRow() rebuilds the reverse map here if it is marked dirty.
    for (int r = 0; r < m_recordCount; ++r)
        if (displayRow(r) != seen[std::size_t(r)])
            return QStringLiteral("record %1 is mapped to row %2 but shown at row %3")
                .arg(r)
                .arg(displayRow(r))
                .arg(seen[std::size_t(r)]);

    // Groups against their members: siblings tile their parent's records in order, at every level.
    std::vector<char> inOrder(std::size_t(std::max(0, m_recordCount)), 0);
    for (const int r : m_order) {
        if (r < 0 || r >= m_recordCount || inOrder[std::size_t(r)])
            return QStringLiteral("record %1 is in the order twice or out of range").arg(r);
        inOrder[std::size_t(r)] = 1;
    }
    // tiles() checks that the siblings under parent cover begin..end exactly, in order and without
    // gaps, and recurses into the children.
    std::function<QString(const std::vector<int> &, int, std::uint32_t, std::uint32_t, int)> tiles =
        [&](const std::vector<int> &siblings, int parent, std::uint32_t begin, std::uint32_t end,
            int level) -> QString {
        std::uint32_t at = begin;
        for (const int gi : siblings) {
            const Group &g = m_groups[std::size_t(gi)];
            if (g.dead || g.parent != parent || g.level != level)
                return QStringLiteral("group %1 is listed under the wrong parent or level").arg(gi);
            if (g.begin != at || g.end <= g.begin || g.end > end)
                return QStringLiteral("group %1 holds %2..%3 where %4.. was expected")
                    .arg(gi)
                    .arg(g.begin)
                    .arg(g.end)
                    .arg(at);
            if (!g.children.empty()) {
                const QString why = tiles(g.children, gi, g.begin, g.end, level + 1);
                if (!why.isEmpty())
                    return why;
            } else if (level + 1 < int(m_groupFields.size())) {
                return QStringLiteral("group %1 of level %2 has no inner groups").arg(gi).arg(level);
            }
            // This check runs only when the spec supplies captions: each member's caption must
            // match its group's.
            if (m_spec.cellText) {
                for (std::uint32_t p = g.begin; p < g.end; ++p)
                    if (cellText(m_order[p], m_groupFields[std::size_t(level)]) != g.text)
                        return QStringLiteral("record %1 does not belong in group \"%2\"").arg(m_order[p]).arg(g.text);
            }
            at = g.end;
        }
        if (at != end)
            return QStringLiteral("the groups under %1 end at %2 instead of %3").arg(parent).arg(at).arg(end);
        return QString();
    };
    if (!m_topGroups.empty()) {
        const QString why = tiles(m_topGroups, -1, 0, std::uint32_t(m_order.size()), 0);
        if (!why.isEmpty())
            return why;
        // Every live group must be reachable from m_topGroups; count() counts a group together
        // with all its descendants.
        int live = 0;
        for (const Group &g : m_groups)
            live += g.dead ? 0 : 1;
        std::function<int(int)> count = [&](int gi) {
            int n = 1;
            for (const int c : m_groups[std::size_t(gi)].children)
                n += count(c);
            return n;
        };
        int listed = 0;
        for (const int g : m_topGroups)
            listed += count(g);
        if (listed != live)
            return QStringLiteral("%1 groups hold records but %2 are listed").arg(live).arg(listed);
    }

    // The shown rows against what the groups and their states show.
    std::vector<int> built;
    // Finally, the rows must equal a fresh flattening of the groups with their expanded states.
    buildDisplayInto(built);
    if (built != m_rows)
        return QStringLiteral("the shown rows differ from the groups' rows");
    return QString();
}

// ---- following the dataset

void ShownRows::shiftRows(int from, int delta)
{
    // Every stored dataset row number at or above from moves by delta, in the order, the shown
    // rows, the queue and the markers.
    for (int &r : m_order)
        if (r >= from)
            r += delta;
    for (int &r : m_rows)
        if (r >= from)
            r += delta;
    for (int &r : m_pending)
        if (r >= from)
            r += delta;
    if (m_newItemDsRow >= from)
        m_newItemDsRow += delta;
    if (m_floatingDsRow >= from)
        m_floatingDsRow += delta;
    if (m_floatingAnchor >= from)
        m_floatingAnchor += delta;
    // The reverse map is indexed by dataset row, so any shift invalidates it.
    markReverseDirty();
}

void ShownRows::queue(int dsRow)
{
    // A record is queued only once, however often it changes.
    if (std::find(m_pending.begin(), m_pending.end(), dsRow) == m_pending.end())
        m_pending.push_back(dsRow);
}

RowScript ShownRows::recordInserted(int row, bool forNewItem)
{
    Q_ASSERT(m_editsLeft == 0);
    ++m_recordCount;
    // Shifting first renumbers the records at and after row. With ten records and an insert at 5,
    // records 5..9 become 6..10 and the count becomes 11.
    shiftRows(row, 1);
    RowScript script;
    // The new-item record is already shown as the new-item row; only its number is kept.
    if (forNewItem) {
        m_newItemDsRow = row;
        return script;
    }
    RowEdit e;
    e.op = RowEdit::Op::Insert;
    e.codes = {row};
    if (hasSpec()) {
        // Shown before the record it was inserted in front of (last when that one is not shown),
        // and placed by its values once posted.
        m_floatingDsRow = row;
        // Continuing the example, the anchor is record 6, the one that was at 5. A record appended
        // at the end has no anchor and goes last.
        m_floatingAnchor = row + 1 < m_recordCount ? row + 1 : -1;
        // displayRow() rebuilds the map here, since shiftRows() marked it dirty.
        const int at = m_floatingAnchor >= 0 ? displayRow(m_floatingAnchor) : -1;
        e.first = at >= 0 ? at : int(m_rows.size());
    } else {
        // Dataset order: the record takes its place among the others.
        const auto it = std::lower_bound(m_order.begin(), m_order.end(), row);
        // Without a spec there are no groups, so m_order matches the shown rows, offset by one
        // when the new-item row is shown.
        e.first = (m_newItemRow ? 1 : 0) + int(it - m_order.begin());
        m_order.insert(it, row);
    }
    script.edits.push_back(std::move(e));
    return script;
}

RowScript ShownRows::recordRemoved(int row)
{
    Q_ASSERT(m_editsLeft == 0);
    --m_recordCount;
    // The new-item record has no row of its own, so only the numbers after it move.
    if (row == m_newItemDsRow) {
        m_newItemDsRow = -1;
        shiftRows(row + 1, -1);
        return {};
    }
    std::erase(m_pending, row);
    const int oldGroupCount = int(m_groups.size());
    std::vector<int> touched;
    detachRow(row, touched);
    settleGroups(touched);
    if (row == m_floatingDsRow) {
        m_floatingDsRow = -1;
        m_floatingAnchor = -1;
    }
    if (m_floatingAnchor == row && row >= m_recordCount)
        m_floatingAnchor = -1; // else the record that followed takes the number
    // The shown row keeps a placeholder while the rows after it take their new numbers, so that
    // nothing asked during the removal reads another record.
    for (int &code : m_rows)
        if (code == row)
            code = kGoneCode;
    shiftRows(row + 1, -1);
    // The only candidates are the placeholder and groups made or emptied here, so the script
    // removes the deleted row and any emptied group rows.
    return diffTo({}, oldGroupCount, std::move(touched));
}

RowScript ShownRows::recordsPosted()
{
    Q_ASSERT(m_editsLeft == 0);
    RowScript script;
    if (m_newItemDsRow >= 0) {
        // The record of the new-item row becomes an ordinary row.
        const int row = m_newItemDsRow;
        m_newItemDsRow = -1;
        markReverseDirty();
        // With a spec the posted record is placed by its values in placePending(); without one it
        // is appended as the last shown row.
        if (hasSpec()) {
            queue(row);
        } else {
            RowEdit e;
            e.op = RowEdit::Op::Insert;
            e.first = int(m_rows.size());
            e.codes = {row};
            m_order.push_back(row);
            script.edits.push_back(std::move(e));
        }
    }
    if (m_floatingDsRow >= 0) {
        // The inserted record stops floating and is queued, so placePending() moves it to its
        // place by value.
        queue(m_floatingDsRow);
        m_floatingDsRow = -1;
        m_floatingAnchor = -1;
    }
    // Queued records move only when placePending() runs.
    return script;
}

// ---- placing single records

RowScript ShownRows::placePending(const Dataset &dataset)
{
    Q_ASSERT(m_editsLeft == 0);
    if (m_pending.empty())
        return {};
    // A closed dataset, or more than kMaxPlacedRows queued records, falls back to a full rebuild,
    // which returns a single Reset edit.
    if (!dataset.isOpen() || m_pending.size() > kMaxPlacedRows)
        return rebuild(&dataset);
    std::vector<int> rows;
    rows.swap(m_pending);
    const int count = dataset.recordCount();
    Q_ASSERT(count == m_recordCount);
    // Numbers outside the records are dropped.
    std::erase_if(rows, [count](int r) { return r < 0 || r >= count; });
    std::sort(rows.begin(), rows.end());

    std::size_t groupCount = 0;
    const std::vector<SortKey> keys = orderKeys(dataset, groupCount);
    std::vector<RankText> rankTexts;
    for (const SortKey &k : keys)
        rankTexts.push_back(rankTextOf(k.field));
    // The comparer uses the same keys rebuild() ranks by, group keys first, so the binary search
    // agrees with the built order.
    const RowComparer comparer(dataset, keys, std::move(rankTexts));
    const FilterMatcher *filter = m_spec.filter && !m_spec.filter->isEmpty() ? m_spec.filter.get() : nullptr;

    const int oldGroupCount = int(m_groups.size());
    std::vector<int> touched;
    // All out first: a binary search must not meet a record whose values changed in place.
    for (const int r : rows)
        detachRow(r, touched);
    // Records that now fail the filter stay detached and so drop out of the view; the new-item and
    // inserted records keep their own rows.
    for (const int r : rows)
        if (r != m_newItemDsRow && r != m_floatingDsRow && (!filter || filter->matches(r)))
            attachRow(r, comparer, keys, groupCount, touched);
    settleGroups(touched);
    // The placed records become the candidates that diffTo() may move.
    return diffTo(std::move(rows), oldGroupCount, std::move(touched));
}

bool ShownRows::detachRow(int dsRow, std::vector<int> &touched)
{
    // A linear search is needed because m_order is in display order, not by row number.
    const auto it = std::find(m_order.begin(), m_order.end(), dsRow);
    if (it == m_order.end())
        return false;
    const std::uint32_t p = std::uint32_t(it - m_order.begin());
    m_order.erase(it);
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        Group &grp = m_groups[g];
        if (grp.dead)
            continue;
        // Group ranges are positions into m_order: groups holding p shrink by one, and groups
        // after it move back one. A group emptied here is removed later by settleGroups().
        if (grp.begin <= p && p < grp.end) {
            --grp.end;
            touched.push_back(int(g));
        } else if (grp.begin > p) {
            --grp.begin;
            --grp.end;
        }
    }
    return true;
}

int ShownRows::siblingContaining(const std::vector<int> &siblings, std::uint32_t pos) const
{
    // Siblings are kept sorted by begin, so upper_bound finds the first sibling starting after
    // pos, and stepping back past emptied groups finds the one that may hold pos. With siblings
    // starting at 0, 4 and 9, pos 6 lands in the group at 4 if that group ends after 6.
    auto it = std::upper_bound(siblings.begin(), siblings.end(), pos,
                               [this](std::uint32_t v, int g) { return v < m_groups[std::size_t(g)].begin; });
    while (it != siblings.begin()) {
        const Group &g = m_groups[std::size_t(*--it)];
        if (g.begin == g.end)
            continue; // emptied by this change, about to go
        // Returns -1 when pos falls in no sibling.
        return pos < g.end ? *it : -1;
    }
    return -1;
}

void ShownRows::attachRow(int dsRow, const RowComparer &comparer, const std::vector<SortKey> &keys,
                          std::size_t groupCount, std::vector<int> &touched)
{
    // compare() returns 0 only for the same row, so the record has exactly one place q.
    const auto at = std::lower_bound(m_order.begin(), m_order.end(), dsRow,
                                     [&comparer](int a, int b) { return comparer.compare(a, b) < 0; });
    const std::uint32_t q = std::uint32_t(at - m_order.begin());
    auto byBegin = [this](int g, std::uint32_t v) { return m_groups[std::size_t(g)].begin < v; };

    // The group of each level: a neighbour's when the record equals it there, else a new one.
    std::vector<int> chain;
    int parent = -1;
    for (std::size_t level = 0; level < groupCount; ++level) {
        // lo..hi is the range of the parent found at the level above, or all of m_order at level
        // 0.
        const std::uint32_t lo = parent < 0 ? 0 : m_groups[std::size_t(parent)].begin;
        const std::uint32_t hi = parent < 0 ? std::uint32_t(m_order.size()) : m_groups[std::size_t(parent)].end;
        const std::vector<int> &siblings = parent < 0 ? m_topGroups : m_groups[std::size_t(parent)].children;
        int found = -1;
        // The record joins a neighbour's group at this level when it has the same key there. The
        // record before q is checked first, then the one at q, each only inside the parent's
        // range.
        if (q > lo) {
            const int g = siblingContaining(siblings, q - 1);
            if (g >= 0 && comparer.compareKey(m_order[q - 1], dsRow, level) == 0)
                found = g;
        }
        if (found < 0 && q < hi) {
            const int g = siblingContaining(siblings, q);
            if (g >= 0 && comparer.compareKey(m_order[q], dsRow, level) == 0)
                found = g;
        }
        QString text;
        if (found < 0) {
            text = cellText(dsRow, keys[level].field);
            // A group this change emptied right here, with the same value, takes the record back
            // (a cancelled edit or an unchanged value leaves its group row alone).
            for (auto it = std::lower_bound(siblings.begin(), siblings.end(), q, byBegin);
                 it != siblings.end() && m_groups[std::size_t(*it)].begin == q; ++it) {
                const Group &g = m_groups[std::size_t(*it)];
                if (g.end == q && g.text == text) {
                    found = *it;
                    break;
                }
            }
        }
        // A new group starts empty at q and gains the record below along with the rest of the
        // chain.
        if (found < 0) {
            Group g;
            g.level = int(level);
            g.parent = parent;
            g.begin = g.end = q;
            g.text = text;
            // The key follows the same scheme as buildOrder(), so expanded states carry over.
            g.key = (parent < 0 ? QString() : m_groups[std::size_t(parent)].key) + QChar(0x1e) + QString::number(level)
                    + QChar(0x1f) + text;
            g.expanded = groupExpandedByKey(g.key);
            found = int(m_groups.size());
            m_groups.push_back(std::move(g));
            std::vector<int> &list = parent < 0 ? m_topGroups : m_groups[std::size_t(parent)].children;
            list.insert(std::lower_bound(list.begin(), list.end(), q, byBegin), found);
        }
        chain.push_back(found);
        parent = found;
    }

    m_order.insert(m_order.begin() + q, dsRow);
    // Groups of the chain grow by one; other groups at or after q move on by one, including
    // emptied ones that started at q.
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        Group &grp = m_groups[g];
        if (grp.dead)
            continue;
        if (std::find(chain.begin(), chain.end(), int(g)) != chain.end()) {
            ++grp.end;
        } else if (grp.begin >= q) {
            ++grp.begin;
            ++grp.end;
        }
    }
    // A group of the chain that starts at q stays there while an emptied sibling listed in front
    // of it at q moves on: the lists are kept in position order for the next record's search.
    auto beginsBefore = [this](int a, int b) {
        return m_groups[std::size_t(a)].begin < m_groups[std::size_t(b)].begin;
    };
    for (const int g : chain) {
        const int p = m_groups[std::size_t(g)].parent;
        std::vector<int> &list = p < 0 ? m_topGroups : m_groups[std::size_t(p)].children;
        if (!std::is_sorted(list.begin(), list.end(), beginsBefore))
            std::stable_sort(list.begin(), list.end(), beginsBefore);
    }
    // The chain is reported as touched, so settleGroups() checks its parents' lists and the groups
    // reach the script's touchedGroups.
    touched.insert(touched.end(), chain.begin(), chain.end());
}

void ShownRows::settleGroups(const std::vector<int> &touched)
{
    std::vector<int> parents;
    for (const int gi : touched) {
        Group &g = m_groups[std::size_t(gi)];
        if (g.dead)
            continue;
        // A touched group that still holds records only needs its parent's list checked.
        if (g.begin != g.end) {
            parents.push_back(g.parent);
            continue;
        }
        // Emptied groups are marked dead rather than erased, so indices used in codes and in other
        // groups' lists stay valid.
        g.dead = true;
        g.children.clear();
        std::erase(g.parent < 0 ? m_topGroups : m_groups[std::size_t(g.parent)].children, gi);
    }
    // Groups are listed by position; one taken back or made at a crowded spot may sit out of turn.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    auto byBegin = [this](int a, int b) { return m_groups[std::size_t(a)].begin < m_groups[std::size_t(b)].begin; };
    for (const int p : parents) {
        // Lists under a dead parent are skipped, since that parent is no longer shown.
        if (p >= 0 && m_groups[std::size_t(p)].dead)
            continue;
        std::vector<int> &list = p < 0 ? m_topGroups : m_groups[std::size_t(p)].children;
        if (!std::is_sorted(list.begin(), list.end(), byBegin))
            std::stable_sort(list.begin(), list.end(), byBegin);
    }
}

RowScript ShownRows::diffTo(std::vector<int> candidates, int oldGroupCount, std::vector<int> touched)
{
    // The shown rows as a rebuild would make them; the current ones are turned into these with
    // row moves, removals and insertions, so that a view keeps its current row and selection.
    // Only the candidates (changed records, groups made or emptied, the deleted placeholder) may
    // differ; everything else keeps its relative order. The edits are worked out on a copy of the
    // stretch that differs and replayed on the rows by apply().
    Q_ASSERT(m_editsLeft == 0);
    RowScript script;
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // The touched groups go into the script sorted, each listed once.
    script.touchedGroups = std::move(touched);

    std::vector<int> next;
    buildDisplayInto(next);
    // Queued records and the inserted record count as candidates too.
    candidates.insert(candidates.end(), m_pending.begin(), m_pending.end());
    if (m_floatingDsRow >= 0)
        candidates.push_back(m_floatingDsRow);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const int lowest = candidates.empty() ? 0 : candidates.front();
    const int highest = candidates.empty() ? -1 : candidates.back();
    // Candidates are the listed records, the deleted placeholder, and the group or footer rows of
    // groups made in this change (index at or above oldGroupCount) or emptied by it. The new-item
    // row is never a candidate.
    auto isCandidate = [&](int code) {
        if (code >= 0)
            return code >= lowest && code <= highest && std::binary_search(candidates.begin(), candidates.end(), code);
        if (code == kNewItemCode)
            return false;
        if (code == kGoneCode)
            return true;
        const int g = groupOfCode(code);
        return g >= oldGroupCount || m_groups[std::size_t(g)].dead;
    };

    // Only the stretch between the common head and tail differs.
    const std::size_t head =
        std::size_t(std::mismatch(m_rows.begin(), m_rows.end(), next.begin(), next.end()).first - m_rows.begin());
    // Identical rows need no edits.
    if (head == m_rows.size() && head == next.size())
        return script;
    std::size_t tail = 0;
    // The tail is bounded so it never overlaps the head in either list.
    while (tail < m_rows.size() - head && tail < next.size() - head
           && m_rows[m_rows.size() - 1 - tail] == next[next.size() - 1 - tail])
        ++tail;
    const std::size_t nextEnd = next.size() - tail;
    // work[k] is shown row head + k.
    std::vector<int> work(m_rows.begin() + qsizetype(head), m_rows.end() - qsizetype(tail));
    auto row = [head](std::size_t k) { return int(head + k); };

    std::vector<std::pair<int, int>> wanted; // candidate code, its row in next
    for (std::size_t j = head; j < nextEnd; ++j)
        if (isCandidate(next[j]))
            wanted.emplace_back(next[j], int(j));
    std::sort(wanted.begin(), wanted.end());
    auto wantedAt = [&](int code) {
        const auto it = std::lower_bound(wanted.begin(), wanted.end(), std::pair<int, int>(code, -1));
        return it != wanted.end() && it->first == code ? it->second : -1;
    };
    auto goes = [&](int code) { return isCandidate(code) && wantedAt(code) < 0; };

    // Removals run from the bottom up, so each edit's row numbers are still right when it is
    // applied, and adjacent leaving rows form one edit. If work rows 2 and 3 both go, one edit
    // removes head+2..head+3.
    for (std::size_t i = work.size(); i-- > 0;) {
        if (!goes(work[i]))
            continue;
        std::size_t first = i;
        while (first > 0 && goes(work[first - 1]))
            --first;
        RowEdit e;
        e.op = RowEdit::Op::Remove;
        e.first = row(first);
        e.last = row(i);
        script.edits.push_back(std::move(e));
        work.erase(work.begin() + qsizetype(first), work.begin() + qsizetype(i) + 1);
        i = first;
    }

    std::vector<int> present; // candidates shown now
    for (const int code : work)
        if (isCandidate(code))
            present.push_back(code);
    std::sort(present.begin(), present.end());
    auto isPresent = [&](int code) {
        return !isCandidate(code) || std::binary_search(present.begin(), present.end(), code);
    };

    bool ok = true;
    std::size_t i = 0, j = head;
    // Defensive: every step but a match places a candidate, so this many steps are never needed.
    std::size_t steps = 4 * candidates.size() + 4 * wanted.size() + 16;
    while (j < nextEnd) {
        if (i < work.size() && work[i] == next[j]) {
            ++i;
            ++j;
            continue;
        }
        if (steps-- == 0) {
            ok = false;
            break;
        }
        const int want = next[j];
        // A run of rows not yet shown is inserted in one edit, and those rows count as present
        // from then on.
        if (!isPresent(want)) {
            std::size_t k = j + 1;
            while (k < nextEnd && !isPresent(next[k]))
                ++k;
            RowEdit e;
            e.op = RowEdit::Op::Insert;
            e.first = row(i);
            e.codes.assign(next.begin() + qsizetype(j), next.begin() + qsizetype(k));
            work.insert(work.begin() + qsizetype(i), e.codes.begin(), e.codes.end());
            for (const int code : e.codes)
                present.insert(std::lower_bound(present.begin(), present.end(), code), code);
            script.edits.push_back(std::move(e));
            i += k - j;
            j = k;
            continue;
        }
        if (isCandidate(want)) {
            // Shown further down: moves up to here.
            const auto s = std::find(work.begin() + qsizetype(i), work.end(), want);
            if (s == work.end()) {
                ok = false;
                break;
            }
            RowEdit e;
            e.op = RowEdit::Op::Move;
            e.first = row(std::size_t(s - work.begin()));
            e.to = row(i);
            script.edits.push_back(std::move(e));
            std::rotate(work.begin() + qsizetype(i), s, s + 1);
            ++i;
            ++j;
            continue;
        }
        // A candidate standing here too early is moved down to just after the last row before its
        // place that is already shown, and the same slot is checked again.
        if (i < work.size() && isCandidate(work[i])) {
            // Belongs further down: after the nearest row before its place that is shown already.
            const int jj = wantedAt(work[i]);
            if (jj <= int(j)) {
                ok = false;
                break;
            }
            int p = jj - 1;
            while (p > int(j) && !isPresent(next[std::size_t(p)]))
                --p;
            const auto t = std::find(work.begin() + qsizetype(i) + 1, work.end(), next[std::size_t(p)]);
            if (t == work.end()) {
                ok = false;
                break;
            }
            // dest is one past that row, which under apply()'s move rule puts the moved row right
            // after it.
            const std::size_t dest = std::size_t(t - work.begin()) + 1;
            RowEdit e;
            e.op = RowEdit::Op::Move;
            e.first = row(i);
            e.to = row(dest);
            script.edits.push_back(std::move(e));
            std::rotate(work.begin() + qsizetype(i), work.begin() + qsizetype(i) + 1, work.begin() + qsizetype(dest));
            continue;
        }
        ok = false;
        break;
    }
    // Leftover work rows mean the edits would not reach next.
    if (ok && i != work.size())
        ok = false;
    if (!ok) {
        // Defensive: a row outside the candidates changed its place, which no change of single
        // records does. The views start over rather than show a wrong row.
        Q_ASSERT_X(false, "ShownRows::diffTo", "rows outside the changed records moved");
        script.edits.clear();
        RowEdit e;
        e.op = RowEdit::Op::Reset;
        e.codes = std::move(next);
        script.edits.push_back(std::move(e));
        return script;
    }
    // The patch bounds let apply() rewrite only rows head..size-tail of the reverse map after the
    // last edit.
    m_editsLeft = script.edits.size();
    m_patchHead = head;
    m_patchTail = tail;
    m_patchOldSize = m_rows.size();
    return script;
}

} // namespace ui::grid
