/*
 * Presents a Dataset's records to Qt views as a flat table whose rows come from ShownRows. Besides
 * data rows, these include group headers, group footers and an optional new-item row, ordered by
 * the row spec's groups, sorts and filter. ShownRows produces each structural change as a
 * RowScript, and perform() replays it inside the matching begin/end calls so views stay in step.
 * Dataset signals feed the on... handlers. Changed records that may need to move are queued, then
 * placed by applyPendingChanges() from a zero-delay timer. Group footer summaries are computed on
 * demand and cached per group and field until a touched group or a reset clears them.
 */
#include "ui/grid/grid_model.h"

#include "core/errors.h"
#include "data/db/dataset.h"
#include "ui/grid/editor_properties.h"
#include "ui/grid/filter_matcher.h"
#include "ui/grid/summary.h"

#include <QTimer>

namespace ui::grid {

using data::db::Dataset;
using data::db::DatasetState;
using data::db::FieldKind;

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) { }

GridModel::~GridModel()
{
    for (const auto &c : m_connections)
        disconnect(c);
}

void GridModel::setDataset(Dataset *dataset)
{
    // Setting the same dataset again keeps the current rows and expand state.
    if (m_dataset == dataset)
        return;
    // Old connections are dropped first, so only the current dataset's signals reach the handlers.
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
    // Record positions and expanded groups belong to the old dataset, so both are forgotten before
    // rows are rebuilt.
    m_shown.forgetRecords();
    m_shown.clearExpandState();
    rebuild();
}

bool GridModel::hasRowSpec() const { return m_shown.hasSpec(); }

void GridModel::setRowSpec(RowSpec spec)
{
    // The whole spec is replaced. ShownRows receives the new one before the rows are rebuilt under
    // it.
    m_spec = std::move(spec);
    updateSpec();
    rebuild();
}

void GridModel::updateSpec()
{
    ShownRows::Spec spec;
    spec.groups = m_spec.groups;
    spec.sorts = m_spec.sorts;
    spec.filter = m_spec.filter;
    // ShownRows gets cellText and rankTextOf, the same texts the cells display, so editor
    // properties apply to them as well.
    spec.cellText = [this](int dsRow, int field) { return cellText(dsRow, field); };
    spec.rankText = [this](int field) { return rankTextOf(field); };
    m_shown.setSpec(std::move(spec));
}

void GridModel::perform(RowScript script)
{
    // Edits are replayed in order, each between its own begin/end pair. An Insert at first 4 with
    // 3 codes announces rows 4 to 6.
    for (RowEdit &e : script.edits) {
        switch (e.op) {
        case RowEdit::Op::Remove:
            beginRemoveRows(QModelIndex(), e.first, e.last);
            m_shown.apply(e);
            endRemoveRows();
            break;
        case RowEdit::Op::Insert:
            beginInsertRows(QModelIndex(), e.first, e.first + int(e.codes.size()) - 1);
            m_shown.apply(e);
            endInsertRows();
            break;
        case RowEdit::Op::Move:
            // Moves one row, from first to the destination index to, using Qt's rule for a
            // destination index.
            if (beginMoveRows(QModelIndex(), e.first, e.first, QModelIndex(), e.to)) {
                m_shown.apply(e);
                endMoveRows();
            } else {
                // Defensive: Qt refuses only a move that changes nothing, which scripts never hold.
                Q_ASSERT_X(false, "GridModel::perform", "a move the model refused");
                beginResetModel();
                m_shown.apply(e);
                endResetModel();
                emit rowsRebuilt();
            }
            break;
        case RowEdit::Op::Reset:
            // A reset also empties the group summary caches, which are indexed by group number.
            beginResetModel();
            m_shown.apply(e);
            clearGroupSummaries();
            endResetModel();
            emit rowsRebuilt();
            break;
        }
    }
    // After a reset every row is already refreshed, and with no touched groups there is nothing
    // more to repaint.
    if (script.touchedGroups.empty() || script.isReset())
        return;
    // Counts and group summaries shown in the group rows and footers of the groups that changed.
    for (const int g : script.touchedGroups) {
        // The bounds check is needed because the caches grow only when a footer value is first
        // asked for.
        if (std::size_t(g) < m_groupValueDone.size())
            m_groupValueDone[std::size_t(g)].clear();
    }
    if (columnCount() == 0)
        return;
    // Repaints the full width of the touched groups' rows so their counts and footer summaries are
    // recomputed.
    for (const int r : m_shown.rowsOfGroups(script.touchedGroups))
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void GridModel::clearGroupSummaries() const
{
    m_groupValues.clear();
    m_groupValueDone.clear();
}

// The change covers the whole row.
void GridModel::emitRowChanged(int row) { emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1))); }

void GridModel::setEditingAllowed(bool allowed) { m_editingAllowed = allowed; }
void GridModel::setAppendingAllowed(bool allowed) { m_appendingAllowed = allowed; }

void GridModel::setNewItemRowVisible(bool visible) { perform(m_shown.setNewItemRowVisible(visible)); }

void GridModel::setGroupFootersMode(GroupFootersMode mode) { perform(m_shown.setFootersMode(mode)); }

// Null handling changes every summary, so the cached footer values are dropped and listeners are
// told.
void GridModel::setNullIgnore(bool ignore)
{
    m_nullIgnore = ignore;
    clearGroupSummaries();
    emit summariesChanged();
}

void GridModel::setFieldProperties(int field, const EditorProperties *properties)
{
    if (field < 0)
        return;
    // The table grows as needed, with nullptr for fields that have no properties. Only the pointer
    // is stored, so the properties must outlive their use here.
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
    // Cached footer values are dropped and a DisplayRole change is emitted over all rows, so
    // footers show the new summary kind.
    clearGroupSummaries();
    if (rowCount() > 0)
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
    // m_dataset may be null here, in which case ShownRows is handed a null pointer.
    perform(m_shown.rebuild(m_dataset.data()));
    emit summariesChanged();
}

void GridModel::queueRow(int dsRow)
{
    // Queues the record and schedules one deferred update; repeated calls before the timer fires
    // share it.
    m_shown.queue(dsRow);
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
    // The dataset must be set. Any non-null text from the properties wins, including an empty one,
    // and only a null QString falls back to the field's own display text.
    if (std::size_t(field) < m_properties.size() && m_properties[std::size_t(field)]) {
        const QString t = m_properties[std::size_t(field)]->displayText(ds.value(dsRow, field));
        if (!t.isNull())
            return t;
    }
    return ds.field(field)->displayTextAt(dsRow);
}

RankText GridModel::rankTextOf(int field) const
{
    if (field >= 0 && std::size_t(field) < m_properties.size() && m_properties[std::size_t(field)]) {
        const EditorProperties *p = m_properties[std::size_t(field)];
        // A rank text is given only for columns whose properties show a text of their own; other
        // columns get a default RankText.
        if (p->showsOwnText())
            return [p](const QVariant &v) { return p->displayText(v); };
    }
    return RankText();
}

// ---- queries

GridModel::RowKind GridModel::rowKind(int row) const
{
    switch (m_shown.kind(row)) {
    case ShownRows::Kind::Group: return RowKind::Group;
    case ShownRows::Kind::GroupFooter: return RowKind::GroupFooter;
    case ShownRows::Kind::NewItem: return RowKind::NewItem;
    case ShownRows::Kind::Data: break;
    }
    // Data is also the answer for any kind outside the listed cases.
    return RowKind::Data;
}

int GridModel::datasetRow(int row) const { return m_shown.datasetRow(row); }

int GridModel::displayRow(int dsRow) const { return m_dataset ? m_shown.displayRow(dsRow) : -1; }

// When visible, the new-item row is row 0; the emitRowChanged(0) calls elsewhere rely on this.
int GridModel::firstDataRow() const { return m_shown.newItemRowVisible() ? 1 : 0; }

int GridModel::groupLevel(int row) const
{
    const int g = m_shown.groupOfRow(row);
    // A row outside any group header or footer gets the data level.
    return g >= 0 ? m_shown.groupLevel(g) : m_shown.dataLevel();
}

int GridModel::groupRecordCount(int row) const
{
    const int g = m_shown.groupOfRow(row);
    // The count is the span of the group's records in the shown order; rows outside a group count
    // 0.
    return g >= 0 ? int(m_shown.groupEnd(g) - m_shown.groupBegin(g)) : 0;
}

bool GridModel::isExpanded(int row) const
{
    const int g = m_shown.groupOfRow(row);
    return g >= 0 && m_shown.groupExpanded(g);
}

QString GridModel::groupText(int row) const
{
    if (rowKind(row) != RowKind::Group)
        return QString();
    const int g = m_shown.groupOfRow(row);
    // Built as the grouped column's caption, " : ", then the group's value text.
    return headerData(m_shown.groupField(g), Qt::Horizontal).toString() + QStringLiteral(" : ") + m_shown.groupText(g);
}

void GridModel::setExpanded(int row, bool expanded)
{
    RowScript script = m_shown.setExpanded(row, expanded);
    // A script with no edits changes nothing, so the row is not repainted.
    if (script.edits.empty())
        return;
    perform(std::move(script));
    // Repaints the group row itself so its expanded state is redrawn.
    emitRowChanged(row);
}

void GridModel::setAllExpanded(bool expanded) { perform(m_shown.setAllExpanded(expanded)); }

QVariant GridModel::summary(int field, SummaryKind kind) const
{
    if (!m_dataset || !m_dataset->isOpen())
        return QVariant();
    const std::vector<int> &order = m_shown.order();
    // Summarises every record in the shown order, so filtered-out records are left out.
    return computeSummary(*m_dataset, field, kind, order.data(), order.size(), m_nullIgnore);
}

QVariant GridModel::groupFooterValue(int g, int field) const
{
    const SummaryKind kind = groupSummary(field);
    if (kind == SummaryKind::None || !m_dataset)
        return QVariant();
    // Caches grow to cover group g. Each group's per-field vectors are reset when their size
    // differs from the dataset's field count. With 5 fields, a first request for group 2 field 3
    // sizes the caches to 3 groups and gives group 2 five slots, of which only field 3 is
    // computed.
    if (std::size_t(g) >= m_groupValues.size()) {
        m_groupValues.resize(std::size_t(g) + 1);
        m_groupValueDone.resize(std::size_t(g) + 1);
    }
    std::vector<QVariant> &values = m_groupValues[std::size_t(g)];
    std::vector<bool> &done = m_groupValueDone[std::size_t(g)];
    const std::size_t nf = std::size_t(m_dataset->fieldCount());
    if (done.size() != nf) {
        done.assign(nf, false);
        values.assign(nf, QVariant());
    }
    if (!done[std::size_t(field)]) {
        const std::uint32_t begin = m_shown.groupBegin(g);
        // The group's records are a slice of the shown order, from groupBegin to groupEnd.
        values[std::size_t(field)] = computeSummary(*m_dataset, field, kind, m_shown.order().data() + begin,
                                                    m_shown.groupEnd(g) - begin, m_nullIgnore);
        done[std::size_t(field)] = true;
    }
    return values[std::size_t(field)];
}

// ---- QAbstractItemModel

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_shown.rowCount(); }

int GridModel::columnCount(const QModelIndex &parent) const
{
    // A closed dataset yields no columns, so cells and horizontal header data go empty too.
    if (parent.isValid() || !m_dataset || !m_dataset->isOpen())
        return 0;
    return m_dataset->fieldCount();
}

bool GridModel::isFieldEditable(int field) const
{
    // Editing needs the model flag, a writable dataset, a writable field and a kind other than
    // auto-increment.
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
        // Editable booleans are also checkable; they show no display text, so only the check box
        // appears.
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
        // Every exception is swallowed here, not only errors from text handlers.
        return QVariant();
    }
}

QVariant GridModel::cellData(const QModelIndex &index, int role) const
{
    // Checks the index against the current size, since a view may still hold an index after rows
    // shrink.
    if (!index.isValid() || !m_dataset || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const int row = index.row();
    const int field = index.column();
    const RowKind kind = rowKind(row);
    // Row kind and dataset row are answered for every kind of row, before any field lookup.
    if (role == RowKindRole)
        return int(kind);
    if (role == DatasetRowRole)
        return datasetRow(row);

    const data::db::Field *f = m_dataset->field(field);
    const int dsRow = datasetRow(row);
    // Rows backed by a record answer from the dataset; other rows fall through to the group cases.
    if (dsRow >= 0) {
        switch (role) {
        case Qt::DisplayRole: return f->kind() == FieldKind::Boolean ? QVariant() : QVariant(cellText(dsRow, field));
        case Qt::EditRole:
        case EditTextRole: return f->editTextAt(dsRow);
        case RawValueRole: return m_dataset->value(dsRow, field);
        case Qt::CheckStateRole:
            if (f->kind() != FieldKind::Boolean)
                return QVariant();
            return m_dataset->value(dsRow, field).toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            // Numbers line up on the right, unless the column shows a text of its own (lookups).
            const bool ownText = std::size_t(field) < m_properties.size() && m_properties[std::size_t(field)]
                                 && m_properties[std::size_t(field)]->showsOwnText();
            // A numeric column whose properties show their own text, such as a lookup, stays
            // left-aligned.
            return QVariant::fromValue(data::db::isNumericKind(f->kind()) && !ownText
                                           ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                           : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        }
        default: return QVariant();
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
            const int g = m_shown.groupOfRow(row);
            const SummaryKind sk = groupSummary(field);
            // Fields without a group summary show an empty footer cell.
            if (sk == SummaryKind::None)
                return QString();
            return summaryText(*m_dataset, field, sk, groupFooterValue(g, field));
        }
        if (role == GroupLevelRole)
            return groupLevel(row);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant();
    default: return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Each row gets an empty vertical header text.
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return QString();
        return QVariant();
    }
    if (!m_dataset || section < 0 || section >= columnCount())
        return QVariant();
    const data::db::Field *f = m_dataset->field(section);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // A caption set through setHeaderData wins while it is non-null, even when it is empty.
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
    // A null value stores a null caption, which brings back the field's display label.
    m_captions[std::size_t(section)] = value.isNull() ? QString() : value.toString();
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Goes through flags(), so writes obey the same editability rules as the view.
    if (!index.isValid() || !m_dataset || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    const int row = index.row();
    const int field = index.column();
    // Whatever is thrown inside, SilentAbort included, is handled by core::guard, and its result
    // is returned.
    return core::guard([&] {
        Dataset &ds = *m_dataset;
        const data::db::Field *f = ds.field(field);
        QVariant v;
        if (role == Qt::CheckStateRole) {
            // A check state becomes true only for Qt::Checked, then is coerced to the field's
            // type.
            v = f->coerce(QVariant(value.toInt() == Qt::Checked));
        } else if (value.metaType().id() == QMetaType::QString) {
            // An emptied cell holds nothing, whatever its kind (so "required" means something).
            const QString text = value.toString();
            // Whitespace-only text stores null. Text fields keep the typed text; other kinds parse
            // it.
            if (text.trimmed().isEmpty())
                v = QVariant();
            else
                v = data::db::isTextKind(f->kind()) ? f->coerce(text) : f->parseText(text);
        } else {
            v = (value.isValid() && !value.isNull()) ? f->coerce(value) : QVariant();
        }
        if (rowKind(row) == RowKind::NewItem) {
            // The first edit on the new-item row appends a record. The second check catches an
            // append that left the dataset not editing.
            if (!isNewItemEditing())
                beginNewItem();
            if (!isNewItemEditing())
                throw core::SilentAbort(); // the dataset refused the new record
        } else {
            const int dsRow = datasetRow(row);
            if (dsRow < 0)
                throw core::SilentAbort();
            // Another record's pending edit is posted before the cursor moves to this row's
            // record.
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
    if (!m_dataset || isNewItemEditing())
        return;
    Dataset &ds = *m_dataset;
    if (ds.isEditing())
        postRecord();
    // The flag lets onRowInserted tell that the row inserted by append() belongs to the new-item
    // row. It is cleared even when append() throws.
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

void GridModel::onRowsReset()
{
    m_expectNewItem = false;
    m_shown.forgetRecords();
    // An optional remake callback rebuilds the spec after a reset, and ShownRows gets the new one
    // before the rows are rebuilt.
    if (m_spec.remake) {
        m_spec = m_spec.remake();
        updateSpec();
    }
    rebuild();
}

void GridModel::onRowChanged(int row)
{
    // An edit to the new-item record only repaints row 0.
    if (row == m_shown.newItemRecord() && m_shown.newItemRowVisible()) {
        emitRowChanged(0);
        return;
    }
    const int d = displayRow(row);
    if (d >= 0)
        emitRowChanged(d);
    // The edit buffer changes nothing stored; a posted or cancelled record may have to move.
    const bool editing = m_dataset && m_dataset->isEditing() && m_dataset->recNo() == row;
    // A record still in its edit buffer is not queued; it is placed once it is posted or
    // cancelled.
    if (!editing && hasRowSpec())
        queueRow(row);
    emit summariesChanged();
}

void GridModel::onRowInserted(int row)
{
    // An insert counts as the new item's only when the new-item row is visible, and the
    // expectation is used up once.
    const bool forNewItem = m_expectNewItem && m_shown.newItemRowVisible();
    if (forNewItem)
        m_expectNewItem = false;
    perform(m_shown.recordInserted(row, forNewItem));
    if (forNewItem) {
        emitRowChanged(0);
        return;
    }
    emit summariesChanged();
}

void GridModel::onRowRemoved(int row)
{
    // Removing the new-item record repaints row 0 instead of reporting a summary change.
    if (row == m_shown.newItemRecord()) {
        perform(m_shown.recordRemoved(row));
        if (m_shown.newItemRowVisible())
            emitRowChanged(0);
        return;
    }
    perform(m_shown.recordRemoved(row));
    emit summariesChanged();
}

void GridModel::onStateChanged()
{
    if (!m_dataset)
        return;
    if (m_dataset->state() == DatasetState::Browse) {
        // Read before recordsPosted(), so it tells whether a new-item record existed when browsing
        // resumed.
        const bool newItemPosted = m_shown.newItemRecord() >= 0;
        if (newItemPosted && m_shown.newItemRowVisible())
            emitRowChanged(0);
        perform(m_shown.recordsPosted());
        // Records still waiting to be placed are handled on the next pass of the event loop.
        if (m_shown.hasPending())
            scheduleUpdate();
        if (newItemPosted)
            emit summariesChanged();
    }
    // The indicator of the current record shows the state.
    const int current = displayRow(m_dataset->recNo());
    // Repaints the current record's row header, whose indicator shows the dataset state.
    if (current >= 0)
        emit headerDataChanged(Qt::Vertical, current, current);
}

void GridModel::applyPendingChanges()
{
    // Cleared first, so a change reported during placement schedules a fresh update.
    m_updateScheduled = false;
    if (!m_shown.hasPending())
        return;
    if (!m_dataset) {
        // Without a dataset, the rows are rebuilt rather than placed one by one.
        rebuild();
        return;
    }
    perform(m_shown.placePending(*m_dataset));
    emit summariesChanged();
}

} // namespace ui::grid
