/*
 * Turns a table view into a report source. The constructor picks the exportable columns and how
 * each is typed, copies the view's styles, and switches to an expanded model of its own when any
 * group is collapsed. It then indexes the model's rows once, and row fills one report row on
 * demand from that index. Data cells come straight from the column store where possible and from
 * the model's display text otherwise. Group footer summaries are recomputed over the dataset rows
 * gathered under each group.
 */
#include "ui/export/grid_report_source.h"

#include "ui/grid/grid_column.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/summary.h"
#include "ui/grid/table_view.h"

#include "data/db/column_store.h"
#include "data/db/dataset.h"
#include "data/db/field.h"

#include <QDateTime>

namespace ui::report {

using data::db::FieldKind;
using grid::GridModel;

namespace {

// Spreadsheets count 1900 as a leap year, so their serials are true only from 1900-03-01 (61) on;
// an earlier date goes as its text rather than as a wrong or unreadable date.
constexpr double kFirstSerialDate = 61;

// Decimals and grouping of a display pattern such as ",0.00" or "#,##0.0"; a pattern with optional
// decimals ("0.##") has no fixed count.
void readNumberPattern(const QString &pattern, ReportColumn &column)
{
    // An empty pattern leaves the column's default decimals and grouping untouched.
    if (pattern.isEmpty())
        return;
    // A comma anywhere in the pattern turns on thousands grouping.
    column.thousands = pattern.contains(QLatin1Char(','));
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    if (point < 0) {
        // With no decimal point the display is integral, so "#,##0" gives 0 decimals with
        // grouping.
        column.decimals = 0;
        return;
    }
    int zeros = 0;
    // Zeros after the point are counted, so ",0.00" gives 2. A '#' there returns with decimals
    // unset, leaving the column's default.
    for (qsizetype i = point + 1; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('#'))
            return; // optional decimals: shown as stored
        if (pattern[i] == QLatin1Char('0'))
            ++zeros;
    }
    column.decimals = zeros;
}

void copyStyle(const std::optional<grid::GridStyle> &from, RowStyle &to)
{
    if (!from)
        return;
    // Colours are kept as 0xRRGGBB, with alpha dropped.
    if (from->color.isValid())
        to.background = from->color.rgb() & 0xFFFFFF;
    if (from->textColor.isValid())
        to.text = from->textColor.rgb() & 0xFFFFFF;
    // The style can only turn bold on; it never clears it.
    if (from->font && from->font->bold())
        to.bold = true;
}

} // namespace

GridReportSource::GridReportSource(const grid::TableView &view, const QString &title) : m_view(view), m_title(title)
{
    m_dataset = view.dataset();
    GridModel *model = view.model();
    // Records changed just before are placed now: the progress window lets the event loop run,
    // and rows must not move under the report while it is written.
    model->applyPendingChanges();
    m_model = model;
    // A closed or absent dataset gets no columns (each is skipped below) and no rows, so the
    // source is empty.
    const bool open = m_dataset && m_dataset->isOpen();

    for (int i = 0; i < view.columnCount(); ++i) {
        const grid::GridColumn *c = view.column(i);
        const int f = c->fieldIndex();
        // A grouped column is dropped when the view hides grouped columns.
        const bool hiddenByGroup = c->groupIndex() >= 0 && view.optionsCustomize().columnHidingOnGrouping;
        // A column is skipped when it is hidden, unbound, out of range, or not the view's own
        // column for its field. A field shown in two columns is therefore exported once.
        if (!open || !c->isVisible() || hiddenByGroup || f < 0 || f >= m_dataset->fieldCount()
            || view.columnOfField(f) != c)
            continue;
        const data::db::Field *field = m_dataset->field(f);
        // A column whose properties or field supply their own text is exported as text only, so
        // that the cell matches what the grid shows.
        const bool ownText = (c->properties() && c->properties()->showsOwnText()) || field->hasOnGetText();
        Typed typed = Typed::Text;
        // Text kinds are read straight from the store. Numeric, date-time and boolean kinds are
        // typed, and any other kind stays Text.
        if (!ownText && data::db::isTextKind(field->kind()))
            typed = Typed::StoredText;
        else if (!ownText) {
            if (data::db::isNumericKind(field->kind()))
                typed = Typed::Number;
            else if (field->kind() == FieldKind::DateTime)
                typed = Typed::Date;
            else if (field->kind() == FieldKind::Boolean)
                typed = Typed::Boolean;
        }
        ReportColumn column;
        column.caption = c->caption();
        column.width = c->width();
        if (typed == Typed::Number) {
            column.align = Align::Right;
            // Float columns take decimals from their display pattern, and keep the default when it
            // is empty. Other numeric kinds get -1 with no pattern and read the pattern when there
            // is one.
            if (field->kind() == FieldKind::Float)
                readNumberPattern(field->displayFormat(), column);
            else if (field->displayFormat().isEmpty())
                column.decimals = -1;
            else
                readNumberPattern(field->displayFormat(), column);
        } else if (typed == Typed::Boolean) {
            column.align = Align::Center;
        }
        // The four vectors stay parallel: index k in each describes report column k.
        m_columns.push_back(column);
        m_gridColumns.push_back(c);
        m_fields.push_back(f);
        m_typed.push_back(typed);
    }
    if (!open)
        return;

    copyStyle(view.styles().header, m_styles.header);
    copyStyle(view.styles().contentEven, m_styles.even);
    copyStyle(view.styles().contentOdd, m_styles.odd);
    copyStyle(view.styles().groupRow, m_styles.group);
    copyStyle(view.styles().footer, m_styles.footer);

    // Every group is printed and exported expanded; a collapsed one asks for a model of our own.
    bool collapsed = false;
    // The scan stops at the first collapsed group row.
    for (int r = 0; r < model->rowCount() && !collapsed; ++r)
        collapsed = model->rowKind(r) == GridModel::RowKind::Group && !model->isExpanded(r);
    if (collapsed) {
        m_expanded = std::make_unique<GridModel>();
        m_expanded->setDataset(const_cast<data::db::Dataset *>(m_dataset));
        m_expanded->setGroupFootersMode(model->groupFootersMode());
        m_expanded->setNullIgnore(view.summaryOptions().nullIgnore);
        // The copy takes each field's properties from the view's column for it, plus the view's
        // group summaries, so that its texts and footers match the view's.
        for (int f = 0; f < m_dataset->fieldCount(); ++f) {
            if (const grid::GridColumn *c = view.columnOfField(f))
                m_expanded->setFieldProperties(f, c->properties());
            m_expanded->setGroupSummary(f, model->groupSummary(f));
        }
        GridModel::RowSpec spec = model->rowSpec();
        spec.remake = nullptr;
        m_expanded->setRowSpec(spec);
        m_expanded->setAllExpanded(true);
        m_model = m_expanded.get();
    }

    const int rows = m_model->rowCount();
    m_rows.reserve(std::size_t(rows));
    // Dataset rows are gathered into m_groupRows only when group footers are visible, because only
    // footer summaries use them.
    const bool footers = m_model->groupFootersMode() != grid::GroupFootersMode::Invisible;
    std::vector<std::pair<int, std::size_t>> openGroups; // level, first of its rows in m_groupRows
    bool odd = false;
    // Each m_rows entry encodes one model row: r for a group, footer or even data row, and -r-1
    // for an odd data row. Odd row 0 is therefore stored as -1 and stays distinct from even row 0.
    for (int r = 0; r < rows; ++r) {
        switch (m_model->rowKind(r)) {
        // The new-item row is exported only while it is being edited, and then it counts as a data
        // row.
        case GridModel::RowKind::NewItem:
            if (!m_model->isNewItemEditing())
                continue;
            [[fallthrough]];
        case GridModel::RowKind::Data:
            // The odd flag alternates over exported data rows only, so group and footer rows do
            // not shift the striping.
            m_rows.push_back(odd ? -r - 1 : r);
            odd = !odd;
            if (footers)
                m_groupRows.push_back(m_model->datasetRow(r));
            break;
        case GridModel::RowKind::Group: {
            const int level = m_model->groupLevel(r);
            // A group row closes every open group at its level or deeper, then opens its own at
            // the current end of m_groupRows. For levels 0, 1, 1 this leaves levels 0 and 1 open
            // after the third row, with the second level-1 group starting later.
            while (!openGroups.empty() && openGroups.back().first >= level)
                openGroups.pop_back();
            openGroups.emplace_back(level, m_groupRows.size());
            m_rows.push_back(r);
            break;
        }
        case GridModel::RowKind::GroupFooter: {
            const int level = m_model->groupLevel(r);
            // A footer takes the innermost open group of its level. Its range runs from that
            // group's start to the rows gathered so far, keyed by the footer's index in m_rows. A
            // footer without a matching group gets no range and keeps its model text.
            for (auto it = openGroups.rbegin(); it != openGroups.rend(); ++it) {
                if (it->first == level) {
                    m_footerRanges.emplace(qsizetype(m_rows.size()), std::make_pair(it->second, m_groupRows.size()));
                    break;
                }
            }
            m_rows.push_back(r);
            break;
        }
        }
    }
    // The footer row exists only when the view shows footers and at least one exported column has
    // a footer summary. row addresses it as index m_rows.size().
    if (view.optionsView().footer)
        for (const grid::GridColumn *c : m_gridColumns)
            m_hasFooter = m_hasFooter || c->footerSummary() != grid::SummaryKind::None;
}

GridReportSource::~GridReportSource() = default;

double GridReportSource::dateSerial(const QDateTime &value)
{
    // Day 0 is 1899-12-30, so 1900-03-01 is serial 61 and 1970-01-01 is 25569. The time of day
    // adds a fraction, so 12:00 adds 0.5.
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(value.date())) + double(value.time().msecsSinceStartOfDay()) / 86400000.0;
}

void GridReportSource::typedCell(const data::db::Field &field, Typed typed, const QVariant &value,
                                 ReportCell &cell) const
{
    // A null or invalid value becomes an empty cell; any text is left as the caller set it.
    if (value.isNull() || !value.isValid()) {
        cell.type = CellType::Empty;
        return;
    }
    switch (typed) {
    case Typed::Text:
    case Typed::StoredText: break;
    case Typed::Number:
        if (value.typeId() == QMetaType::QString)
            break; // a text kept in a number column stays a text
        cell.type = CellType::Number;
        cell.number = value.toDouble();
        return;
    case Typed::Date:
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
            const QDateTime dt =
                value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
            // Dates before serial 61 fall through and become Text.
            if (dateSerial(dt) < kFirstSerialDate)
                break;
            cell.type = CellType::Date;
            cell.number = dateSerial(dt);
            // hasTime is set only for a time of day other than midnight.
            cell.hasTime = dt.time() != QTime(0, 0);
            return;
        }
        break;
    case Typed::Boolean:
        // A boolean keeps the field's formatted text alongside its 1 or 0.
        cell.type = CellType::Boolean;
        cell.number = value.toBool() ? 1 : 0;
        cell.text = field.formatValue(value, true);
        return;
    }
    // Not typed after all: a text, whose text the caller supplies when it has none yet.
    cell.type = CellType::Text;
}

// The typed value read from the column store itself, without the QVariant and QDateTime (whose
// local-time conversion costs more than the rest of an export's row). False when the row's value
// must come the usual way: the record being edited, or a value of another kind kept aside.
bool GridReportSource::storedTypedCell(int dsRow, int field, Typed typed, ReportCell &cell) const
{
    using Slot = data::db::ColumnStore::Slot;
    if (m_dataset->isEditing() && dsRow == m_dataset->recNo())
        return false;
    const data::db::ColumnStore &store = m_dataset->column(field);
    if (store.isNull(dsRow)) {
        cell.type = CellType::Empty;
        return true;
    }
    if (store.hasOddValue(dsRow))
        return false;
    // hasTime is reset up front because number cells never set it.
    cell.hasTime = false;
    switch (typed) {
    case Typed::Number:
        // Only Int and Real slots hold numbers; any other slot returns false and falls back to the
        // QVariant path.
        if (store.slot() == Slot::Int)
            cell.number = double(store.intAt(dsRow));
        else if (store.slot() == Slot::Real)
            cell.number = store.realAt(dsRow);
        else
            return false;
        cell.type = CellType::Number;
        return true;
    case Typed::Date: {
        if (store.slot() != Slot::Date)
            return false;
        const std::int64_t seconds = store.intAt(dsRow);           // since 1970-01-01, no time zone
        constexpr std::int64_t kDay = 86400, kEpochSerial = 25569; // 1970-01-01
        // Floor division puts times before 1970 on the earlier day: -1 second gives days -1 and
        // rest 86399.
        const std::int64_t days = seconds >= 0 ? seconds / kDay : -((-seconds + kDay - 1) / kDay);
        const std::int64_t rest = seconds - days * kDay;
        // Returning false here sends the value through typedCell, which makes an early date a
        // text.
        if (kEpochSerial + days < kFirstSerialDate)
            return false;
        cell.type = CellType::Date;
        // For example, 2 days plus 43200 seconds gives 25571.5.
        cell.number = double(kEpochSerial + days) + double(rest) / double(kDay);
        cell.hasTime = rest != 0;
        return true;
    }
    default: return false;
    }
}

// The text of a plain text column straight from its store: what the grid shows for it is the
// stored text itself, and the way through the model costs a QVariant and a locale per cell.
bool GridReportSource::storedText(int dsRow, int field, ReportCell &cell) const
{
    if (m_dataset->isEditing() && dsRow == m_dataset->recNo())
        return false;
    const data::db::ColumnStore &store = m_dataset->column(field);
    if (store.slot() != data::db::ColumnStore::Slot::Text)
        return false;
    if (store.isNull(dsRow)) {
        cell.type = CellType::Empty;
        cell.text.clear();
        return true;
    }
    if (store.hasOddValue(dsRow))
        return false;
    const std::string_view t = store.textAt(dsRow);
    cell.text = QString::fromUtf8(t.data(), qsizetype(t.size()));
    // An empty stored text is exported as an empty cell, like a null.
    cell.type = cell.text.isEmpty() ? CellType::Empty : CellType::Text;
    return true;
}

void GridReportSource::row(qsizetype index, ReportRow &out, Texts texts) const
{
    const std::size_t ncols = m_columns.size();
    out.cells.resize(ncols);
    out.level = 0;
    out.odd = false;
    // The index one past the last model row is the view's footer row, which callers may ask for
    // only when there is one.
    if (index == qsizetype(m_rows.size())) {
        Q_ASSERT(m_hasFooter);
        out.kind = RowKind::Footer;
        for (std::size_t k = 0; k < ncols; ++k) {
            ReportCell &cell = out.cells[k];
            cell = ReportCell();
            const grid::GridColumn *c = m_gridColumns[k];
            cell.setText(m_view.footerSummaryText(c));
            const QVariant value = m_view.footerSummaryValue(c);
            const bool typed = m_typed[k] == Typed::Number || m_typed[k] == Typed::Date;
            // Only a cell that is text after setText is retyped. Number and date columns take the
            // summary value, and a count summary in any other column becomes a number.
            if (cell.type == CellType::Text && typed)
                typedCell(*m_dataset->field(m_fields[k]), m_typed[k], value, cell);
            else if (cell.type == CellType::Text && c->footerSummary() == grid::SummaryKind::Count) {
                cell.type = CellType::Number;
                cell.number = value.toDouble();
            }
            // Empty cells carry no text, even when the summary text had some.
            if (cell.type == CellType::Empty)
                cell.text.clear();
        }
        return;
    }
    const int code = m_rows[std::size_t(index)];
    const int r = code < 0 ? -code - 1 : code;
    switch (m_model->rowKind(r)) {
    case GridModel::RowKind::Group:
        out.kind = RowKind::Group;
        out.level = m_model->groupLevel(r);
        // A group row carries only its group text in the first cell; every other cell is reset to
        // empty.
        for (ReportCell &cell : out.cells)
            cell = ReportCell();
        if (ncols > 0)
            out.cells[0].setText(m_model->groupText(r));
        return;
    case GridModel::RowKind::GroupFooter: {
        out.kind = RowKind::GroupFooter;
        out.level = m_model->groupLevel(r);
        const auto range = m_footerRanges.find(index);
        for (std::size_t k = 0; k < ncols; ++k) {
            ReportCell &cell = out.cells[k];
            cell = ReportCell();
            // Each cell starts from the model's footer text. Where the column has a group summary
            // and the footer has a range, the value is recomputed over that group's dataset rows:
            // a count becomes a number, and number and date columns get typed values.
            cell.setText(m_model->data(m_model->index(r, m_fields[k]), Qt::DisplayRole).toString());
            const grid::SummaryKind kind = m_model->groupSummary(m_fields[k]);
            if (cell.type != CellType::Text || kind == grid::SummaryKind::None || range == m_footerRanges.end())
                continue;
            const auto [from, to] = range->second;
            const QVariant value = grid::computeSummary(*m_dataset, m_fields[k], kind, m_groupRows.data() + from,
                                                        to - from, m_view.summaryOptions().nullIgnore);
            if (kind == grid::SummaryKind::Count) {
                cell.type = CellType::Number;
                cell.number = value.toDouble();
            } else if (m_typed[k] == Typed::Number || m_typed[k] == Typed::Date) {
                typedCell(*m_dataset->field(m_fields[k]), m_typed[k], value, cell);
            }
        }
        return;
    }
    default: break;
    }
    out.kind = RowKind::Data;
    out.odd = code < 0;
    const int dsRow = m_model->datasetRow(r);
    for (std::size_t k = 0; k < ncols; ++k) {
        ReportCell &cell = out.cells[k];
        const int f = m_fields[k];
        // The caller's row may be reused between calls, so hasTime is reset for each cell.
        cell.hasTime = false;
        if (m_typed[k] == Typed::Boolean) {
            // Booleans always read the dataset value, without the store shortcut.
            typedCell(*m_dataset->field(f), Typed::Boolean, m_dataset->value(dsRow, f), cell);
            continue;
        }
        // A plain text column tries the store first and, when that fails, falls back to the
        // model's display text like a Text column.
        if (m_typed[k] == Typed::StoredText && storedText(dsRow, f, cell))
            continue;
        if (m_typed[k] == Typed::Text || m_typed[k] == Typed::StoredText) {
            cell.text = m_model->data(m_model->index(r, f), Qt::DisplayRole).toString();
            cell.type = cell.text.isEmpty() ? CellType::Empty : CellType::Text;
            continue;
        }
        // Typed values read from the store fetch the display text only when the caller asks for
        // all texts.
        if (storedTypedCell(dsRow, f, m_typed[k], cell)) {
            if (texts == Texts::All)
                cell.text = m_model->data(m_model->index(r, f), Qt::DisplayRole).toString();
            else
                cell.text.clear();
            continue;
        }
        const QVariant value = m_dataset->value(dsRow, f);
        // A text kept in a typed column always needs its text.
        if (texts == Texts::All || value.typeId() == QMetaType::QString)
            cell.text = m_model->data(m_model->index(r, f), Qt::DisplayRole).toString();
        else
            cell.text.clear();
        // typedCell runs after the text is set because a value that stays a text keeps that text.
        typedCell(*m_dataset->field(f), m_typed[k], value, cell);
        // A value that stays a text (a date before spreadsheets' first date) shows its text.
        if (cell.type == CellType::Text && cell.text.isEmpty()) {
            cell.text = m_model->data(m_model->index(r, f), Qt::DisplayRole).toString();
            if (cell.text.isEmpty())
                cell.type = CellType::Empty;
        }
    }
}

} // namespace ui::report
