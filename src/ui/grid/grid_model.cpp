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
    m_rebuildPending = false;
    beginResetModel();
    buildOrder();
    buildDisplay();
    endResetModel();
    emit rowsRebuilt();
    emit summariesChanged();
}

void GridModel::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Deferred: the change may be reported from inside a post that the view started while moving
    // its current index, and a model reset must not happen under the view's feet.
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildPending)
            core::guard([this] { rebuild(); });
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

    std::vector<SortKey> keys;
    for (const SortKey &k : m_spec.groups)
        if (k.field >= 0 && k.field < ds.fieldCount())
            keys.push_back(k);
    const std::size_t groupCount = keys.size();
    for (const SortKey &k : m_spec.sorts)
        if (k.field >= 0 && k.field < ds.fieldCount())
            keys.push_back(k);
    if (keys.empty())
        return;

    std::vector<ColumnRanks> ranks;
    ranks.reserve(keys.size());
    for (const SortKey &k : keys) {
        RankText rankText;
        if (std::size_t(k.field) < m_properties.size() && m_properties[std::size_t(k.field)]) {
            const EditorProperties *p = m_properties[std::size_t(k.field)];
            if (p->showsOwnText())
                rankText = [p](const QVariant &v) { return p->displayText(v); };
        }
        ranks.push_back(rankRows(ds, k.field, m_order, rankText));
    }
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
    m_rows.clear();
    markReverseDirty();
    if (m_newItemRow)
        m_rows.push_back(kNewItemCode);
    if (m_groups.empty()) {
        m_rows.insert(m_rows.end(), m_order.begin(), m_order.end());
        return;
    }
    for (const int g : m_topGroups)
        appendGroupRows(g, m_rows);
}

// ---- queries

const GridModel::Group *GridModel::groupOfCode(int code) const
{
    if (code >= 0 || code == kNewItemCode)
        return nullptr;
    const int g = (-code - 2) / 2;
    return std::size_t(g) < m_groups.size() ? &m_groups[std::size_t(g)] : nullptr;
}

GridModel::RowKind GridModel::rowKind(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return RowKind::Data;
    const int code = m_rows[std::size_t(row)];
    if (code >= 0)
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
    return -1;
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
    return m_groups.empty() ? 0 : int(m_spec.groups.size());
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
    if (m_groups.empty() || row < 0 || std::size_t(row) >= m_rows.size())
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
    if (m_newItemDsRow >= from)
        m_newItemDsRow += delta;
    markReverseDirty();
}

void GridModel::onRowsReset()
{
    m_newItemDsRow = -1;
    m_expectNewItem = false;
    rebuild();
}

void GridModel::onRowChanged(int row)
{
    for (const Group &g : m_groups)
        g.summaryDone.clear();
    if (row == m_newItemDsRow && m_newItemRow) {
        emit dataChanged(index(0, 0), index(0, std::max(0, columnCount() - 1)));
        return;
    }
    const bool editing = m_dataset && m_dataset->isEditing() && m_dataset->recNo() == row;
    if (hasRowSpec() && !editing) {
        scheduleRebuild();
    } else {
        const int d = displayRow(row);
        if (d >= 0)
            emit dataChanged(index(d, 0), index(d, std::max(0, columnCount() - 1)));
    }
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
    // Shown before the record it was inserted in front of, or last.
    int at = displayRow(row + 1);
    if (at < 0 || rowKind(at) == RowKind::NewItem)
        at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, row);
    m_order.push_back(row);
    endInsertRows();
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
    const int d = displayRow(row);
    if (d >= 0) {
        beginRemoveRows(QModelIndex(), d, d);
        m_rows.erase(m_rows.begin() + d);
        endRemoveRows();
    }
    auto it = std::find(m_order.begin(), m_order.end(), row);
    if (it != m_order.end()) {
        const std::uint32_t pos = std::uint32_t(it - m_order.begin());
        m_order.erase(it);
        for (Group &g : m_groups) {
            if (g.begin > pos)
                --g.begin;
            if (g.end > pos)
                --g.end;
            g.summaryDone.clear();
        }
    }
    shiftRows(row + 1, -1);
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
            scheduleRebuild();
        } else {
            beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
            m_rows.push_back(row);
            m_order.push_back(row);
            endInsertRows();
        }
        markReverseDirty();
        emit summariesChanged();
    } else if (state == DatasetState::Browse && hasRowSpec()) {
        scheduleRebuild();
    }
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

} // namespace ui::grid
