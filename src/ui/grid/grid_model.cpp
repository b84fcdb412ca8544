#include "ui/grid/grid_model.h"

#include "core/errors.h"
#include "data/db/dataset.h"
#include "ui/grid/editor_properties.h"
#include "ui/grid/filter_matcher.h"
#include "ui/grid/summary.h"

#include <QTimer>
#include <numeric>

namespace ui::grid {

using data::db::Dataset;
using data::db::DatasetState;
using data::db::FieldKind;

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel()
{
    for (const auto &c : m_connections)
        disconnect(c);
}

void GridModel::setDataset(Dataset *dataset)
{
    if (m_dataset == dataset)
        return;
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    if (dataset) {
        m_connections.push_back(connect(dataset, &Dataset::rowsReset, this, [this] { onRowsReset(); }));
        m_connections.push_back(connect(dataset, &Dataset::rowChanged, this, [this](int r) { onRowChanged(r); }));
        m_connections.push_back(connect(dataset, &Dataset::rowInserted, this, [this](int r) { onRowInserted(r); }));
        m_connections.push_back(connect(dataset, &Dataset::rowRemoved, this, [this](int r) { onRowRemoved(r); }));
        m_connections.push_back(connect(dataset, &Dataset::stateChanged, this, [this] { onStateChanged(); }));
    }
    m_newItemDsRow = -1;
    m_expandToggled.clear();
    rebuild();
}

bool GridModel::hasRowSpec() const
{
    return !m_spec.groups.empty() || !m_spec.sorts.empty() || (m_spec.filter && !m_spec.filter->isEmpty());
}

void GridModel::setRowSpec(RowSpec spec)
{
    m_spec = std::move(spec);
    rebuild();
}

void GridModel::setEditingAllowed(bool allowed) { m_editingAllowed = allowed; }
void GridModel::setAppendingAllowed(bool allowed) { m_appendingAllowed = allowed; }

void GridModel::setNewItemRowVisible(bool visible)
{
    if (m_newItemRow == visible)
        return;
    if (visible) {
        beginInsertRows(QModelIndex(), 0, 0);
        m_newItemRow = true;
        m_rows.insert(m_rows.begin(), kNewItemCode);
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), 0, 0);
        m_newItemRow = false;
        m_rows.erase(m_rows.begin());
        endRemoveRows();
    }
    markReverseDirty();
}

void GridModel::setGroupFootersMode(GroupFootersMode mode)
{
    if (m_groupFooters == mode)
        return;
    m_groupFooters = mode;
    if (!m_groups.empty()) {
        beginResetModel();
        buildDisplay();
        endResetModel();
        emit rowsRebuilt();
    }
}

void GridModel::setNullIgnore(bool ignore)
{
    m_nullIgnore = ignore;
    for (const Group &g : m_groups)
        g.summaryDone.clear();
    emit summariesChanged();
}

void GridModel::setFieldProperties(int field, const EditorProperties *properties)
{
    if (field < 0)
        return;
    if (std::size_t(field) >= m_properties.size())
        m_properties.resize(std::size_t(field) + 1, nullptr);
    m_properties[std::size_t(field)] = properties;
}

void GridModel::setGroupSummary(int field, SummaryKind kind)
{
    if (field < 0)
        return;
    if (std::size_t(field) >= m_groupSummaries.size())
        m_groupSummaries.resize(std::size_t(field) + 1, SummaryKind::None);
    m_groupSummaries[std::size_t(field)] = kind;
    for (const Group &g : m_groups)
        g.summaryDone.clear();
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columnCount() - 1)), {Qt::DisplayRole});
}

SummaryKind GridModel::groupSummary(int field) const
{
    return field >= 0 && std::size_t(field) < m_groupSummaries.size() ? m_groupSummaries[std::size_t(field)]
                                                                        : SummaryKind::None;
}

// ---- building the shown rows

void GridModel::rebuild()
{
    m_pending.clear();
    if (!hasRowSpec() || !m_dataset || m_floatingDsRow >= m_dataset->recordCount()) {
        // Without a row spec a record being inserted is simply in its place.
        m_floatingDsRow = -1;
        m_floatingAnchor = -1;
    }
    beginResetModel();
    buildOrder();
    buildDisplay();
    endResetModel();
    emit rowsRebuilt();
    emit summariesChanged();
}

void GridModel::queueRow(int dsRow)
{
    if (std::find(m_pending.begin(), m_pending.end(), dsRow) == m_pending.end())
        m_pending.push_back(dsRow);
    scheduleUpdate();
}

void GridModel::scheduleUpdate()
{
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    // Deferred: the change may be reported from inside a post that the view started while moving
    // its current index, and rows must not move under the view's feet.
    QTimer::singleShot(0, this, [this] {
        if (m_updateScheduled)
            core::guard([this] { applyPendingChanges(); });
    });
}

QString GridModel::cellText(int dsRow, int field) const
{
    const Dataset &ds = *m_dataset;
    if (std::size_t(field) < m_properties.size() && m_properties[std::size_t(field)]) {
        const QString t = m_properties[std::size_t(field)]->displayText(ds.value(dsRow, field));
        if (!t.isNull())
            return t;
    }
    return ds.field(field)->displayTextAt(dsRow);
}

std::vector<SortKey> GridModel::orderKeys(std::size_t &groupCount) const
{
    std::vector<SortKey> keys;
    groupCount = 0;
    if (!m_dataset || !m_dataset->isOpen())
        return keys;
    const int fields = m_dataset->fieldCount();
    for (const SortKey &k : m_spec.groups)
        if (k.field >= 0 && k.field < fields)
            keys.push_back(k);
    groupCount = keys.size();
    for (const SortKey &k : m_spec.sorts)
        if (k.field >= 0 && k.field < fields)
            keys.push_back(k);
    return keys;
}

RankText GridModel::rankTextOf(int field) const
{
    if (field >= 0 && std::size_t(field) < m_properties.size() && m_properties[std::size_t(field)]) {
        const EditorProperties *p = m_properties[std::size_t(field)];
        if (p->showsOwnText())
            return [p](const QVariant &v) { return p->displayText(v); };
    }
    return RankText();
}

void GridModel::buildOrder()
{
    m_order.clear();
    m_groups.clear();
    m_topGroups.clear();
    markReverseDirty();
    if (!m_dataset || !m_dataset->isOpen())
        return;
    const Dataset &ds = *m_dataset;
    const int n = ds.recordCount();
    if (m_spec.filter && !m_spec.filter->isEmpty()) {
        m_order = m_spec.filter->select(n, m_newItemDsRow);
    } else {
        m_order.resize(std::size_t(n));
        std::iota(m_order.begin(), m_order.end(), 0);
        if (m_newItemDsRow >= 0 && m_newItemDsRow < n)
            m_order.erase(m_order.begin() + m_newItemDsRow);
    }
    if (m_floatingDsRow >= 0) {
        // Rows are ascending here, so the record is found by bisection.
        auto it = std::lower_bound(m_order.begin(), m_order.end(), m_floatingDsRow);
        if (it != m_order.end() && *it == m_floatingDsRow)
            m_order.erase(it);
    }

    std::size_t groupCount = 0;
    const std::vector<SortKey> keys = orderKeys(groupCount);
    if (keys.empty())
        return;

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
                g.key = parentKey + QChar(0x1e) + QString::number(level) + QChar(0x1f) + g.text;
                g.expanded = groupExpandedByKey(g.key);
                const int gi = int(m_groups.size());
                m_groups.push_back(std::move(g));
                if (parent < 0)
                    m_topGroups.push_back(gi);
                else
                    m_groups[std::size_t(parent)].children.push_back(gi);
                if (level + 1 < groupCount)
                    build(level + 1, i, j, gi, m_groups[std::size_t(gi)].key);
                i = j;
            }
        };
    build(0, 0, std::uint32_t(m_order.size()), -1, QString());
}

bool GridModel::groupExpandedByKey(const QString &key) const
{
    return m_expandedByDefault != m_expandToggled.contains(key);
}

void GridModel::appendGroupContent(int g, std::vector<int> &out) const
{
    const Group &grp = m_groups[std::size_t(g)];
    if (!grp.children.empty()) {
        for (const int c : grp.children)
            appendGroupRows(c, out);
    } else {
        out.insert(out.end(), m_order.begin() + grp.begin, m_order.begin() + grp.end);
    }
}

void GridModel::appendGroupRows(int g, std::vector<int> &out) const
{
    const Group &grp = m_groups[std::size_t(g)];
    out.push_back(groupCode(g));
    if (grp.expanded)
        appendGroupContent(g, out);
    if (m_groupFooters == GroupFootersMode::Always
        || (m_groupFooters == GroupFootersMode::VisibleWhenExpanded && grp.expanded))
        out.push_back(footerCode(g));
}

void GridModel::buildDisplay()
{
    buildDisplayInto(m_rows);
    markReverseDirty();
}

void GridModel::buildDisplayInto(std::vector<int> &out) const
{
    out.clear();
    if (m_newItemRow)
        out.push_back(kNewItemCode);
    if (m_topGroups.empty())
        out.insert(out.end(), m_order.begin(), m_order.end());
    else
        for (const int g : m_topGroups)
            appendGroupRows(g, out);
    if (m_floatingDsRow >= 0) {
        auto at = m_floatingAnchor >= 0 ? std::find(out.begin(), out.end(), m_floatingAnchor) : out.end();
        out.insert(at, m_floatingDsRow);
    }
}

// ---- queries

const GridModel::Group *GridModel::groupOfCode(int code) const
{
    if (code >= 0 || code == kNewItemCode || code == kGoneCode)
        return nullptr;
    const int g = groupOfRowCode(code);
    return std::size_t(g) < m_groups.size() ? &m_groups[std::size_t(g)] : nullptr;
}

GridModel::RowKind GridModel::rowKind(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return RowKind::Data;
    const int code = m_rows[std::size_t(row)];
    if (code >= 0 || code == kGoneCode)
        return RowKind::Data;
    if (code == kNewItemCode)
        return RowKind::NewItem;
    return (-code - 2) % 2 == 0 ? RowKind::Group : RowKind::GroupFooter;
}

int GridModel::datasetRow(int row) const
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

int GridModel::displayRow(int dsRow) const
{
    if (!m_dataset || dsRow < 0)
        return -1;
    if (m_reverseDirty) {
        m_reverse.assign(std::size_t(std::max(0, m_dataset->recordCount())), -1);
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const int code = m_rows[i];
            if (code >= 0 && std::size_t(code) < m_reverse.size())
                m_reverse[std::size_t(code)] = int(i);
        }
        if (m_newItemRow && m_newItemDsRow >= 0 && std::size_t(m_newItemDsRow) < m_reverse.size())
            m_reverse[std::size_t(m_newItemDsRow)] = 0;
        m_reverseDirty = false;
    }
    return std::size_t(dsRow) < m_reverse.size() ? m_reverse[std::size_t(dsRow)] : -1;
}

int GridModel::firstDataRow() const { return m_newItemRow ? 1 : 0; }

int GridModel::groupLevel(int row) const
{
    if (const Group *g = row >= 0 && std::size_t(row) < m_rows.size() ? groupOfCode(m_rows[std::size_t(row)]) : nullptr)
        return g->level;
    return m_topGroups.empty() ? 0 : int(m_spec.groups.size());
}

int GridModel::groupRecordCount(int row) const
{
    const Group *g = row >= 0 && std::size_t(row) < m_rows.size() ? groupOfCode(m_rows[std::size_t(row)]) : nullptr;
    return g ? int(g->end - g->begin) : 0;
}

bool GridModel::isExpanded(int row) const
{
    const Group *g = row >= 0 && std::size_t(row) < m_rows.size() ? groupOfCode(m_rows[std::size_t(row)]) : nullptr;
    return g && g->expanded;
}

QString GridModel::groupText(int row) const
{
    if (rowKind(row) != RowKind::Group)
        return QString();
    const Group *g = groupOfCode(m_rows[std::size_t(row)]);
    const int field = m_spec.groups[std::size_t(g->level)].field;
    return headerData(field, Qt::Horizontal).toString() + QStringLiteral(" : ") + g->text;
}

int GridModel::parentGroupRow(int row) const
{
    if (m_topGroups.empty() || row < 0 || std::size_t(row) >= m_rows.size())
        return -1;
    const RowKind k = rowKind(row);
    if (k == RowKind::Group)
        return row;
    if (k == RowKind::GroupFooter) {
        const int code = m_rows[std::size_t(row)];
        const int g = (-code - 3) / 2;
        for (int r = row - 1; r >= 0; --r)
            if (m_rows[std::size_t(r)] == groupCode(g))
                return r;
        return -1;
    }
    for (int r = row - 1; r >= 0; --r)
        if (rowKind(r) == RowKind::Group && groupOfCode(m_rows[std::size_t(r)])->children.empty())
            return r;
    return -1;
}

void GridModel::setExpanded(int row, bool expanded)
{
    if (rowKind(row) != RowKind::Group)
        return;
    const int g = (-m_rows[std::size_t(row)] - 2) / 2;
    Group &grp = m_groups[std::size_t(g)];
    if (grp.expanded == expanded)
        return;
    std::vector<int> before, after;
    appendGroupRows(g, before);
    grp.expanded = expanded;
    if (m_expandToggled.contains(grp.key))
        m_expandToggled.remove(grp.key);
    else
        m_expandToggled.insert(grp.key);
    appendGroupRows(g, after);
    if (before.size() > 1) {
        beginRemoveRows(QModelIndex(), row + 1, row + int(before.size()) - 1);
        m_rows.erase(m_rows.begin() + row + 1, m_rows.begin() + row + qsizetype(before.size()));
        endRemoveRows();
    }
    if (after.size() > 1) {
        beginInsertRows(QModelIndex(), row + 1, row + int(after.size()) - 1);
        m_rows.insert(m_rows.begin() + row + 1, after.begin() + 1, after.end());
        endInsertRows();
    }
    markReverseDirty();
    emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
}

void GridModel::setAllExpanded(bool expanded)
{
    m_expandedByDefault = expanded;
    m_expandToggled.clear();
    if (m_groups.empty())
        return;
    for (Group &g : m_groups)
        g.expanded = expanded;
    beginResetModel();
    buildDisplay();
    endResetModel();
    emit rowsRebuilt();
}

QVariant GridModel::summary(int field, SummaryKind kind) const
{
    if (!m_dataset || !m_dataset->isOpen())
        return QVariant();
    return computeSummary(*m_dataset, field, kind, m_order.data(), m_order.size(), m_nullIgnore);
}

QVariant GridModel::groupFooterValue(int g, int field) const
{
    const SummaryKind kind = groupSummary(field);
    if (kind == SummaryKind::None || !m_dataset)
        return QVariant();
    const Group &grp = m_groups[std::size_t(g)];
    const std::size_t nf = std::size_t(m_dataset->fieldCount());
    if (grp.summaryDone.size() != nf) {
        grp.summaryDone.assign(nf, false);
        grp.summaries.assign(nf, QVariant());
    }
    if (!grp.summaryDone[std::size_t(field)]) {
        grp.summaries[std::size_t(field)] =
            computeSummary(*m_dataset, field, kind, m_order.data() + grp.begin, grp.end - grp.begin, m_nullIgnore);
        grp.summaryDone[std::size_t(field)] = true;
    }
    return grp.summaries[std::size_t(field)];
}

// ---- QAbstractItemModel

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset || !m_dataset->isOpen())
        return 0;
    return m_dataset->fieldCount();
}

bool GridModel::isFieldEditable(int field) const
{
    if (!m_editingAllowed || !m_dataset || m_dataset->isReadOnly())
        return false;
    const data::db::Field *f = m_dataset->field(field);
    return !f->isReadOnly() && f->kind() != FieldKind::AutoInc;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_dataset)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const RowKind kind = rowKind(index.row());
    bool editable = false;
    if (kind == RowKind::Data)
        editable = isFieldEditable(index.column());
    else if (kind == RowKind::NewItem)
        editable = m_appendingAllowed && isFieldEditable(index.column());
    if (editable) {
        f |= Qt::ItemIsEditable;
        if (m_dataset->field(index.column())->kind() == FieldKind::Boolean)
            f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // Painting asks for texts many times a second: a text handler that throws shows an empty cell
    // here rather than an error per repaint (its error surfaces where the value is edited).
    try {
        return cellData(index, role);
    } catch (...) {
        return QVariant();
    }
}

QVariant GridModel::cellData(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataset || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const int row = index.row();
    const int field = index.column();
    const int code = m_rows[std::size_t(row)];
    const RowKind kind = rowKind(row);
    if (role == RowKindRole)
        return int(kind);
    if (role == DatasetRowRole)
        return datasetRow(row);

    const data::db::Field *f = m_dataset->field(field);
    const int dsRow = datasetRow(row);
    if (dsRow >= 0) {
        switch (role) {
        case Qt::DisplayRole:
            return f->kind() == FieldKind::Boolean ? QVariant() : QVariant(cellText(dsRow, field));
        case Qt::EditRole:
        case EditTextRole:
            return f->editTextAt(dsRow);
        case RawValueRole:
            return m_dataset->value(dsRow, field);
        case Qt::CheckStateRole:
            if (f->kind() != FieldKind::Boolean)
                return QVariant();
            return m_dataset->value(dsRow, field).toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            // Numbers line up on the right, unless the column shows a text of its own (lookups).
            const bool ownText = std::size_t(field) < m_properties.size() && m_properties[std::size_t(field)]
                                 && m_properties[std::size_t(field)]->showsOwnText();
            return QVariant::fromValue(data::db::isNumericKind(f->kind()) && !ownText
                                           ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                           : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        }
        default:
            return QVariant();
        }
    }
    switch (kind) {
    case RowKind::Group:
        if (role == Qt::DisplayRole)
            return groupText(row);
        if (role == GroupLevelRole)
            return groupLevel(row);
        if (role == ExpandedRole)
            return isExpanded(row);
        return QVariant();
    case RowKind::GroupFooter:
        if (role == Qt::DisplayRole) {
            const int g = (-code - 3) / 2;
            const SummaryKind sk = groupSummary(field);
            if (sk == SummaryKind::None)
                return QString();
            return summaryText(*m_dataset, field, sk, groupFooterValue(g, field));
        }
        if (role == GroupLevelRole)
            return groupLevel(row);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return QString();
        return QVariant();
    }
    if (!m_dataset || section < 0 || section >= columnCount())
        return QVariant();
    const data::db::Field *f = m_dataset->field(section);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (std::size_t(section) < m_captions.size() && !m_captions[std::size_t(section)].isNull())
            return m_captions[std::size_t(section)];
        return f->displayLabel();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return QVariant();
}

bool GridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= columnCount())
        return false;
    if (std::size_t(section) >= m_captions.size())
        m_captions.resize(std::size_t(section) + 1);
    m_captions[std::size_t(section)] = value.isNull() ? QString() : value.toString();
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_dataset || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    const int row = index.row();
    const int field = index.column();
    return core::guard([&] {
        Dataset &ds = *m_dataset;
        const data::db::Field *f = ds.field(field);
        QVariant v;
        if (role == Qt::CheckStateRole) {
            v = f->coerce(QVariant(value.toInt() == Qt::Checked));
        } else if (value.metaType().id() == QMetaType::QString) {
            // An emptied cell holds nothing, whatever its kind (so "required" means something).
            const QString text = value.toString();
            if (text.trimmed().isEmpty())
                v = QVariant();
            else
                v = data::db::isTextKind(f->kind()) ? f->coerce(text) : f->parseText(text);
        } else {
            v = (value.isValid() && !value.isNull()) ? f->coerce(value) : QVariant();
        }
        if (rowKind(row) == RowKind::NewItem) {
            if (m_newItemDsRow < 0)
                beginNewItem();
            if (m_newItemDsRow < 0)
                throw core::SilentAbort(); // the dataset refused the new record
        } else {
            const int dsRow = datasetRow(row);
            if (dsRow < 0)
                throw core::SilentAbort();
            if (ds.recNo() != dsRow) {
                if (ds.isEditing())
                    postRecord();
                ds.moveTo(dsRow);
            }
        }
        ds.setFieldValue(field, v);
    });
}

void GridModel::beginNewItem()
{
    if (!m_dataset || m_newItemDsRow >= 0)
        return;
    Dataset &ds = *m_dataset;
    if (ds.isEditing())
        postRecord();
    m_expectNewItem = true;
    try {
        ds.append();
    } catch (...) {
        m_expectNewItem = false;
        throw;
    }
    m_expectNewItem = false;
}

void GridModel::postRecord()
{
    // Required fields, sizes and the write itself are the dataset's to check.
    if (m_dataset && m_dataset->isEditing())
        m_dataset->post();
}

// ---- following the dataset

void GridModel::shiftRows(int from, int delta)
{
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
    markReverseDirty();
}

void GridModel::onRowsReset()
{
    m_newItemDsRow = -1;
    m_expectNewItem = false;
    m_floatingDsRow = -1;
    m_floatingAnchor = -1;
    if (m_spec.remake)
        m_spec = m_spec.remake();
    rebuild();
}

void GridModel::onRowChanged(int row)
{
    if (row == m_newItemDsRow && m_newItemRow) {
        emit dataChanged(index(0, 0), index(0, std::max(0, columnCount() - 1)));
        return;
    }
    const int d = displayRow(row);
    if (d >= 0)
        emit dataChanged(index(d, 0), index(d, std::max(0, columnCount() - 1)));
    // The edit buffer changes nothing stored; a posted or cancelled record may have to move.
    const bool editing = m_dataset && m_dataset->isEditing() && m_dataset->recNo() == row;
    if (!editing && hasRowSpec())
        queueRow(row);
    emit summariesChanged();
}

void GridModel::onRowInserted(int row)
{
    shiftRows(row, 1);
    if (m_expectNewItem && m_newItemRow) {
        m_expectNewItem = false;
        m_newItemDsRow = row;
        markReverseDirty();
        emit dataChanged(index(0, 0), index(0, std::max(0, columnCount() - 1)));
        return;
    }
    if (hasRowSpec()) {
        // Shown before the record it was inserted in front of (last when that one is not shown),
        // and placed by its values once posted.
        m_floatingDsRow = row;
        m_floatingAnchor = row + 1 < m_dataset->recordCount() ? row + 1 : -1;
        int at = m_floatingAnchor >= 0 ? displayRow(m_floatingAnchor) : -1;
        if (at < 0)
            at = int(m_rows.size());
        beginInsertRows(QModelIndex(), at, at);
        m_rows.insert(m_rows.begin() + at, row);
        endInsertRows();
    } else {
        // Dataset order: the record takes its place among the others.
        const auto it = std::lower_bound(m_order.begin(), m_order.end(), row);
        const int at = firstDataRow() + int(it - m_order.begin());
        beginInsertRows(QModelIndex(), at, at);
        m_order.insert(it, row);
        m_rows.insert(m_rows.begin() + at, row);
        endInsertRows();
    }
    markReverseDirty();
    emit summariesChanged();
}

void GridModel::onRowRemoved(int row)
{
    if (row == m_newItemDsRow) {
        m_newItemDsRow = -1;
        shiftRows(row + 1, -1);
        if (m_newItemRow)
            emit dataChanged(index(0, 0), index(0, std::max(0, columnCount() - 1)));
        return;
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
    if (m_floatingAnchor == row && row >= m_dataset->recordCount())
        m_floatingAnchor = -1; // else the record that followed takes the number
    // The shown row keeps a placeholder while the rows after it take their new numbers, so that
    // nothing asked during the removal reads another record.
    for (int &code : m_rows)
        if (code == row)
            code = kGoneCode;
    shiftRows(row + 1, -1);
    syncDisplay({}, oldGroupCount);
    refreshGroupRows(touched);
    emit summariesChanged();
}

void GridModel::onStateChanged()
{
    if (!m_dataset)
        return;
    const DatasetState state = m_dataset->state();
    if (state == DatasetState::Browse && m_newItemDsRow >= 0) {
        // The record of the new-item row was posted: it becomes an ordinary row.
        const int row = m_newItemDsRow;
        m_newItemDsRow = -1;
        if (m_newItemRow)
            emit dataChanged(index(0, 0), index(0, std::max(0, columnCount() - 1)));
        if (hasRowSpec()) {
            queueRow(row);
        } else {
            beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
            m_rows.push_back(row);
            m_order.push_back(row);
            endInsertRows();
        }
        markReverseDirty();
        emit summariesChanged();
    }
    if (state == DatasetState::Browse && m_floatingDsRow >= 0) {
        // Posted (a cancelled insert has removed its row already): placed by its values.
        queueRow(m_floatingDsRow);
        m_floatingDsRow = -1;
        m_floatingAnchor = -1;
    }
    // The indicator of the current record shows the state.
    const int current = displayRow(m_dataset->recNo());
    if (current >= 0)
        emit headerDataChanged(Qt::Vertical, current, current);
}

// ---- placing single records

void GridModel::applyPendingChanges()
{
    m_updateScheduled = false;
    if (m_pending.empty())
        return;
    if (!m_dataset || !m_dataset->isOpen() || m_pending.size() > kMaxPlacedRows) {
        rebuild();
        return;
    }
    std::vector<int> rows;
    rows.swap(m_pending);
    const int count = m_dataset->recordCount();
    std::erase_if(rows, [count](int r) { return r < 0 || r >= count; });
    std::sort(rows.begin(), rows.end());

    std::size_t groupCount = 0;
    const std::vector<SortKey> keys = orderKeys(groupCount);
    std::vector<RankText> rankTexts;
    for (const SortKey &k : keys)
        rankTexts.push_back(rankTextOf(k.field));
    const RowComparer comparer(*m_dataset, keys, std::move(rankTexts));
    const FilterMatcher *filter = m_spec.filter && !m_spec.filter->isEmpty() ? m_spec.filter.get() : nullptr;

    const int oldGroupCount = int(m_groups.size());
    std::vector<int> touched;
    // All out first: a binary search must not meet a record whose values changed in place.
    for (const int r : rows)
        detachRow(r, touched);
    for (const int r : rows)
        if (r != m_newItemDsRow && r != m_floatingDsRow && (!filter || filter->matches(r)))
            attachRow(r, comparer, keys, groupCount, touched);
    settleGroups(touched);
    syncDisplay(rows, oldGroupCount);
    refreshGroupRows(touched);
    emit summariesChanged();
}

bool GridModel::detachRow(int dsRow, std::vector<int> &touched)
{
    const auto it = std::find(m_order.begin(), m_order.end(), dsRow);
    if (it == m_order.end())
        return false;
    const std::uint32_t p = std::uint32_t(it - m_order.begin());
    m_order.erase(it);
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        Group &grp = m_groups[g];
        if (grp.dead)
            continue;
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

int GridModel::siblingContaining(const std::vector<int> &siblings, std::uint32_t pos) const
{
    auto it = std::upper_bound(siblings.begin(), siblings.end(), pos,
                               [this](std::uint32_t v, int g) { return v < m_groups[std::size_t(g)].begin; });
    while (it != siblings.begin()) {
        const Group &g = m_groups[std::size_t(*--it)];
        if (g.begin == g.end)
            continue; // emptied by this change, about to go
        return pos < g.end ? *it : -1;
    }
    return -1;
}

void GridModel::attachRow(int dsRow, const RowComparer &comparer, const std::vector<SortKey> &keys,
                          std::size_t groupCount, std::vector<int> &touched)
{
    const auto at = std::lower_bound(m_order.begin(), m_order.end(), dsRow,
                                     [&comparer](int a, int b) { return comparer.compare(a, b) < 0; });
    const std::uint32_t q = std::uint32_t(at - m_order.begin());
    auto byBegin = [this](int g, std::uint32_t v) { return m_groups[std::size_t(g)].begin < v; };

    // The group of each level: a neighbour's when the record equals it there, else a new one.
    std::vector<int> chain;
    int parent = -1;
    for (std::size_t level = 0; level < groupCount; ++level) {
        const std::uint32_t lo = parent < 0 ? 0 : m_groups[std::size_t(parent)].begin;
        const std::uint32_t hi = parent < 0 ? std::uint32_t(m_order.size()) : m_groups[std::size_t(parent)].end;
        const std::vector<int> &siblings = parent < 0 ? m_topGroups : m_groups[std::size_t(parent)].children;
        int found = -1;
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
        if (found < 0) {
            Group g;
            g.level = int(level);
            g.parent = parent;
            g.begin = g.end = q;
            g.text = text;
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
    touched.insert(touched.end(), chain.begin(), chain.end());
}

void GridModel::settleGroups(const std::vector<int> &touched)
{
    std::vector<int> parents;
    for (const int gi : touched) {
        Group &g = m_groups[std::size_t(gi)];
        if (g.dead)
            continue;
        g.summaryDone.clear();
        if (g.begin != g.end) {
            parents.push_back(g.parent);
            continue;
        }
        g.dead = true;
        g.children.clear();
        std::erase(g.parent < 0 ? m_topGroups : m_groups[std::size_t(g.parent)].children, gi);
    }
    // Groups are listed by position; one taken back or made at a crowded spot may sit out of turn.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    auto byBegin = [this](int a, int b) { return m_groups[std::size_t(a)].begin < m_groups[std::size_t(b)].begin; };
    for (const int p : parents) {
        if (p >= 0 && m_groups[std::size_t(p)].dead)
            continue;
        std::vector<int> &list = p < 0 ? m_topGroups : m_groups[std::size_t(p)].children;
        if (!std::is_sorted(list.begin(), list.end(), byBegin))
            std::stable_sort(list.begin(), list.end(), byBegin);
    }
}

void GridModel::syncDisplay(std::vector<int> candidates, int oldGroupCount)
{
    // The shown rows as a rebuild would make them; the current ones are turned into these with
    // row moves, removals and insertions, so that the view keeps its current row and selection.
    // Only the candidates (changed records, groups made or emptied, the deleted placeholder) may
    // differ; everything else keeps its relative order.
    const std::size_t oldSize = m_rows.size();
    std::vector<int> next;
    buildDisplayInto(next);
    candidates.insert(candidates.end(), m_pending.begin(), m_pending.end());
    if (m_floatingDsRow >= 0)
        candidates.push_back(m_floatingDsRow);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const int lowest = candidates.empty() ? 0 : candidates.front();
    const int highest = candidates.empty() ? -1 : candidates.back();
    auto isCandidate = [&](int code) {
        if (code >= 0)
            return code >= lowest && code <= highest && std::binary_search(candidates.begin(), candidates.end(), code);
        if (code == kNewItemCode)
            return false;
        if (code == kGoneCode)
            return true;
        const int g = groupOfRowCode(code);
        return g >= oldGroupCount || m_groups[std::size_t(g)].dead;
    };

    // Only the stretch between the common head and tail differs.
    const std::size_t head = std::size_t(std::mismatch(m_rows.begin(), m_rows.end(), next.begin(), next.end()).first - m_rows.begin());
    if (head == m_rows.size() && head == next.size())
        return;
    std::size_t tail = 0;
    while (tail < m_rows.size() - head && tail < next.size() - head
           && m_rows[m_rows.size() - 1 - tail] == next[next.size() - 1 - tail])
        ++tail;
    const std::size_t nextEnd = next.size() - tail;
    auto rowsEnd = [&] { return m_rows.size() - tail; };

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

    for (std::size_t i = rowsEnd(); i-- > head;) {
        if (!goes(m_rows[i]))
            continue;
        std::size_t first = i;
        while (first > head && goes(m_rows[first - 1]))
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(i));
        for (std::size_t r = first; r <= i; ++r)
            if (m_rows[r] >= 0 && std::size_t(m_rows[r]) < m_reverse.size())
                m_reverse[std::size_t(m_rows[r])] = -1;
        m_rows.erase(m_rows.begin() + qsizetype(first), m_rows.begin() + qsizetype(i) + 1);
        endRemoveRows();
        i = first;
    }

    std::vector<int> present; // candidates shown now
    for (std::size_t i = head; i < rowsEnd(); ++i)
        if (isCandidate(m_rows[i]))
            present.push_back(m_rows[i]);
    std::sort(present.begin(), present.end());
    auto isPresent = [&](int code) { return !isCandidate(code) || std::binary_search(present.begin(), present.end(), code); };

    bool ok = true;
    std::size_t i = head, j = head;
    std::size_t steps = 4 * candidates.size() + 4 * wanted.size() + 16;
    while (j < nextEnd) {
        if (i < rowsEnd() && m_rows[i] == next[j]) {
            ++i;
            ++j;
            continue;
        }
        if (steps-- == 0) {
            ok = false;
            break;
        }
        const int want = next[j];
        if (!isPresent(want)) {
            std::size_t k = j + 1;
            while (k < nextEnd && !isPresent(next[k]))
                ++k;
            beginInsertRows(QModelIndex(), int(i), int(i + (k - j)) - 1);
            m_rows.insert(m_rows.begin() + qsizetype(i), next.begin() + qsizetype(j), next.begin() + qsizetype(k));
            endInsertRows();
            for (std::size_t n = j; n < k; ++n)
                present.insert(std::lower_bound(present.begin(), present.end(), next[n]), next[n]);
            i += k - j;
            j = k;
            continue;
        }
        const auto end = m_rows.begin() + qsizetype(rowsEnd());
        if (isCandidate(want)) {
            // Shown further down: moves up to here.
            const auto s = std::find(m_rows.begin() + qsizetype(i), end, want);
            const int from = int(s - m_rows.begin());
            if (s == end || !beginMoveRows(QModelIndex(), from, from, QModelIndex(), int(i))) {
                ok = false;
                break;
            }
            std::rotate(m_rows.begin() + qsizetype(i), s, s + 1);
            endMoveRows();
            ++i;
            ++j;
            continue;
        }
        if (i < rowsEnd() && isCandidate(m_rows[i])) {
            // Belongs further down: after the nearest row before its place that is shown already.
            const int jj = wantedAt(m_rows[i]);
            if (jj <= int(j)) {
                ok = false;
                break;
            }
            int p = jj - 1;
            while (p > int(j) && !isPresent(next[std::size_t(p)]))
                --p;
            const auto t = std::find(m_rows.begin() + qsizetype(i) + 1, end, next[std::size_t(p)]);
            const int dest = int(t - m_rows.begin()) + 1;
            if (t == end || !beginMoveRows(QModelIndex(), int(i), int(i), QModelIndex(), dest)) {
                ok = false;
                break;
            }
            std::rotate(m_rows.begin() + qsizetype(i), m_rows.begin() + qsizetype(i) + 1, m_rows.begin() + dest);
            endMoveRows();
            continue;
        }
        ok = false;
        break;
    }
    if (ok && i != rowsEnd())
        ok = false;
    if (!ok) {
        // Not the change expected: the view starts over rather than showing a wrong row.
        markReverseDirty();
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
        emit rowsRebuilt();
        return;
    }
    // Only the stretch that changed (and the tail, when it shifted) has to be told where its
    // records are now.
    if (!m_reverseDirty) {
        const std::size_t last = m_rows.size() == oldSize ? rowsEnd() : m_rows.size();
        for (std::size_t r = head; r < last; ++r)
            if (m_rows[r] >= 0 && std::size_t(m_rows[r]) < m_reverse.size())
                m_reverse[std::size_t(m_rows[r])] = int(r);
    }
}

void GridModel::refreshGroupRows(const std::vector<int> &touched)
{
    // Counts and group summaries shown in the group rows and footers of the groups that changed.
    std::vector<int> codes;
    for (const int g : touched) {
        if (m_groups[std::size_t(g)].dead)
            continue;
        codes.push_back(groupCode(g));
        codes.push_back(footerCode(g));
    }
    if (codes.empty() || columnCount() == 0)
        return;
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const int code = m_rows[r];
        if (code < kNewItemCode && code != kGoneCode && std::binary_search(codes.begin(), codes.end(), code))
            emit dataChanged(index(int(r), 0), index(int(r), columnCount() - 1));
    }
}

} // namespace ui::grid
