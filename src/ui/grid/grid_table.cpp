/*
 * Draws and drives the table part of a TableView. The base table paints first; then group rows and
 * the resting new-item row are painted over it. Key, mouse, context-menu, tooltip and focus events
 * are turned into the view's record actions, group expand/collapse and incremental search. Each of
 * these handlers runs inside core::guard. When the view's options ask for automatic cell height,
 * rows are measured when they come into sight. Each row is measured once until
 * invalidateRowHeights() clears the marks.
 */
#include "ui/grid/grid_table.h"

#include "core/errors.h"
#include "data/db/dataset.h"
#include "ui/grid/grid_delegate.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/table_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace ui::grid {

namespace {
// Pixels of indent per group level, used to place the expand button. Level 2 puts the button's
// left edge at 2*18+5 = 41.
constexpr int kGroupIndent = 18;
}

// Rows are selected whole, one at a time. Editing starts on double-click, the edit key or any
// typed key, so keys must reach keyPressEvent before the base class opens an editor.
GridTable::GridTable(TableView *view) : QTableView(view), m_view(view)
{
    setObjectName(QStringLiteral("table"));
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    setAutoScroll(true);
}

// Spans the whole viewport width, not only the columns, so group and new-item painting covers the
// full line.
QRect GridTable::rowRect(int row) const
{
    return QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
}

// An 11x11 box, centred vertically on the row and indented by group level.
QRect GridTable::expandButtonRect(int row) const
{
    const QRect r = rowRect(row);
    const int level = m_view->model()->groupLevel(row);
    return QRect(level * kGroupIndent + 5, r.center().y() - 5, 11, 11);
}

// Measurement is deferred to the next turn of the event loop, so the visible rows are worked out
// from the layout that follows the change.
void GridTable::invalidateRowHeights()
{
    m_measured.clear();
    if (m_view->optionsView().cellAutoHeight)
        QTimer::singleShot(0, this, [this] { measureVisibleRows(); });
}

void GridTable::measureVisibleRows()
{
    GridModel *model = m_view->model();
    // m_measuring stops re-entry, because resizeSection can scroll the viewport and call back in
    // through scrollContentsBy.
    if (!m_view->optionsView().cellAutoHeight || m_measuring || !model || model->rowCount() == 0)
        return;
    m_measuring = true;
    // A change in row count makes every flag refer to other rows, so all rows count as unmeasured.
    if (m_measured.size() != std::size_t(model->rowCount()))
        m_measured.assign(std::size_t(model->rowCount()), false);
    const QFontMetrics fm(font());
    const int base = m_view->rowHeight();
    const int maxLines = m_view->optionsView().cellTextMaxLineCount;
    // Growing a row pushes others out of sight and can shrink which rows are visible. So the
    // visible range is read again, for up to three passes, until a pass resizes nothing.
    for (int pass = 0; pass < 3; ++pass) {
        const int first = rowAt(0);
        int last = rowAt(viewport()->height() - 1);
        if (first < 0)
            break;
        // rowAt gives -1 below the last row when the rows end above the viewport bottom; measure
        // up to the last row.
        if (last < 0)
            last = model->rowCount() - 1;
        bool changed = false;
        for (int row = first; row <= last; ++row) {
            if (m_measured[std::size_t(row)])
                continue;
            m_measured[std::size_t(row)] = true;
            int height = base;
            if (model->rowKind(row) == GridModel::RowKind::Data) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    if (isColumnHidden(c))
                        continue;
                    const QString text = model->index(row, c).data().toString();
                    // Eight pixels of cell padding are taken off; a column narrower than that is
                    // skipped.
                    const int w = columnWidth(c) - 8;
                    if (text.isEmpty() || w <= 0)
                        continue;
                    // Single-line text that fits keeps the base height without a word-wrap
                    // measurement.
                    if (!text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) <= w)
                        continue;
                    const QRect br = fm.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, text);
                    // Rounds up to whole lines. A 45-pixel bounding box at 15-pixel line spacing
                    // gives 3 lines, and maxLines 2 cuts that to 2.
                    int lines = std::max(1, (br.height() + fm.lineSpacing() - 1) / fm.lineSpacing());
                    if (maxLines > 0)
                        lines = std::min(lines, maxLines);
                    // Keeps the base row's padding above the font height. With base 22, font
                    // height 16, spacing 17 and 3 lines: 51 + 6 = 57.
                    height = std::max(height, lines * fm.lineSpacing() + (base - fm.height()));
                }
            }
            // Group, footer and new-item rows get the base height, so a row that was taller
            // shrinks back.
            if (rowHeight(row) != height) {
                verticalHeader()->resizeSection(row, height);
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    m_measuring = false;
}

void GridTable::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Vertical scrolling brings unmeasured rows into view, so they are measured at once rather
    // than deferred.
    if (dy != 0 && m_view->optionsView().cellAutoHeight)
        measureVisibleRows();
}

void GridTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (m_view->optionsView().cellAutoHeight)
        QTimer::singleShot(0, this, [this] { measureVisibleRows(); });
}

void GridTable::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    GridModel *model = m_view->model();
    if (!model || model->rowCount() == 0)
        return;
    // Only rows touching the dirty rectangle are repainted; the base class has already drawn their
    // cells underneath.
    const int first = rowAt(event->rect().top());
    int last = rowAt(event->rect().bottom());
    if (first < 0)
        return;
    if (last < 0)
        last = model->rowCount() - 1;
    QPainter p(viewport());
    for (int row = first; row <= last; ++row) {
        const GridModel::RowKind kind = model->rowKind(row);
        if (kind == GridModel::RowKind::Group)
            paintGroupRow(p, row);
        else if (kind == GridModel::RowKind::NewItem && !model->isNewItemEditing() && currentIndex().row() != row)
            paintNewItemRow(p, row);
    }
}

void GridTable::paintGroupRow(QPainter &p, int row)
{
    GridModel *model = m_view->model();
    const QRect r = rowRect(row);
    const bool current = currentIndex().row() == row;
    const auto &st = m_view->styles().groupRow;
    QColor bg = st && st->color.isValid() ? st->color : QColor(232, 232, 228);
    QColor fg = st && st->textColor.isValid() ? st->textColor : palette().color(QPalette::Text);
    // The current group row takes the selection colours when focused. Without focus it is
    // darkened: darker(112) divides the lightness by 1.12.
    if (current && hasFocus()) {
        bg = palette().color(QPalette::Highlight);
        fg = palette().color(QPalette::HighlightedText);
    } else if (current) {
        bg = bg.darker(112);
    }
    p.fillRect(r, bg);
    p.setPen(QColor(200, 200, 196));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    const QRect box = expandButtonRect(row);
    p.setPen(QColor(120, 120, 120));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(QColor(40, 40, 40));
    const int cy = box.center().y();
    p.drawLine(box.left() + 2, cy, box.right() - 2, cy);
    // The horizontal bar is always drawn and a vertical bar is added for collapsed groups, giving
    // the usual plus/minus box.
    if (!model->isExpanded(row))
        p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
    p.setPen(fg);
    QFont f = font();
    if (st && st->font)
        f = *st->font;
    p.setFont(f);
    // For example, "Berlin  (12)" for a group text of Berlin holding 12 data rows. The text is
    // elided to fit after the button.
    const QString text = model->groupText(row) + QStringLiteral("  (") + QString::number(model->groupRecordCount(row))
                         + QLatin1Char(')');
    const QRect tr(box.right() + 6, r.top(), r.width() - box.right() - 10, r.height());
    p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(f).elidedText(text, Qt::ElideRight, tr.width()));
    // Puts the widget font back, since the same painter goes on to the next row.
    p.setFont(font());
}

void GridTable::paintNewItemRow(QPainter &p, int row)
{
    const QRect r = rowRect(row);
    const auto &st = m_view->styles().newItemRowInfoText;
    const QColor bg = st && st->color.isValid() ? st->color : palette().color(QPalette::Window);
    const QColor fg = st && st->textColor.isValid() ? st->textColor : palette().color(QPalette::WindowText);
    p.fillRect(r, bg);
    p.setPen(QColor(190, 190, 186));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.setPen(fg);
    const QString text = m_view->optionsView().newItemRowInfoText;
    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignCenter, fontMetrics().elidedText(text, Qt::ElideRight, r.width() - 8));
}

// Returns true when the key was used, so keyPressEvent stops there. It acts only when the current
// row is a group row: plus and right expand, minus and left collapse, Enter toggles.
bool GridTable::handleGroupKey(QKeyEvent *event)
{
    GridModel *model = m_view->model();
    const int row = currentIndex().row();
    if (row < 0 || model->rowKind(row) != GridModel::RowKind::Group)
        return false;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Right: model->setExpanded(row, true); return true;
    case Qt::Key_Minus:
    case Qt::Key_Left: model->setExpanded(row, false); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: model->setExpanded(row, !model->isExpanded(row)); return true;
    default: return false;
    }
}

void GridTable::keyPressEvent(QKeyEvent *event)
{
    core::guard([&] {
        if (handleGroupKey(event))
            return;
        // The keypad flag is removed so that keypad Insert or Delete compares equal to the plain
        // key.
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        const QModelIndex cur = currentIndex();
        switch (event->key()) {
        case Qt::Key_Insert:
            if (mods == Qt::NoModifier) {
                m_view->insertRecord();
                return;
            }
            break;
        case Qt::Key_Delete:
            if (mods == Qt::ControlModifier) {
                m_view->deleteSelectedRecords();
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter opens the editor on an editable cell. During editing, or on a read-only cell,
            // the base class gets the key.
            if (cur.isValid() && (model()->flags(cur) & Qt::ItemIsEditable) && state() != EditingState) {
                edit(cur, EditKeyPressed, event);
                return;
            }
            break;
        case Qt::Key_Escape:
            // Escape always ends the incremental search. It then cancels the record when the
            // dataset is editing, and otherwise falls through to the base class.
            m_view->setSearchText(QString());
            if (m_view->dataset() && m_view->dataset()->isEditing()) {
                m_view->cancelEdit();
                return;
            }
            break;
        case Qt::Key_Backspace:
            // Backspace shortens the search text. The view searches again for what is left;
            // nothing is searched for once it is empty.
            if (!m_view->searchText().isEmpty()) {
                const QString shorter = m_view->searchText().chopped(1);
                m_view->setSearchText(shorter);
                if (!shorter.isEmpty())
                    m_view->incrementalSearch(shorter);
                return;
            }
            break;
        default: break;
        }
        const QString text = event->text();
        // A printable key without Ctrl or Alt, on a column sorted either way, extends the search.
        // With "ab" typed, "c" searches for "abc" and no editor opens.
        if (!text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))
            && m_view->optionsBehavior().incSearch && cur.isValid()) {
            GridColumn *col = m_view->columnOfField(cur.column());
            if (col && col->sortOrder() != SortOrder::None) {
                m_view->incrementalSearch(m_view->searchText() + text);
                return;
            }
        }
        // Any other key except Shift and Control ends the search, so the next typed character
        // starts a new one.
        if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control)
            m_view->setSearchText(QString());
        QTableView::keyPressEvent(event);
    });
}

QModelIndex GridTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    GridModel *model = m_view->model();
    const QModelIndex cur = currentIndex();
    // With no current index, the column that is first on screen is used.
    const int column = cur.isValid() ? cur.column() : horizontalHeader()->logicalIndex(0);
    if ((modifiers & Qt::ControlModifier) && model->rowCount() > 0) {
        if (cursorAction == MoveHome) {
            // Ctrl+Home goes to the model's first data row, capped at the last row, and keeps the
            // column.
            const int row = std::min(model->firstDataRow(), model->rowCount() - 1);
            return model->index(row, column);
        }
        if (cursorAction == MoveEnd)
            return model->index(model->rowCount() - 1, column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void GridTable::mousePressEvent(QMouseEvent *event)
{
    core::guard([&] {
        m_pressPos = event->position().toPoint();
        m_pressOnGroupButton = false;
        const QModelIndex idx = indexAt(m_pressPos);
        GridModel *model = m_view->model();
        if (idx.isValid() && event->button() == Qt::LeftButton && model->rowKind(idx.row()) == GridModel::RowKind::Group
            && expandButtonRect(idx.row()).adjusted(-3, -3, 3, 3).contains(m_pressPos)) {
            // The press is remembered so that mouseReleaseEvent skips the base handling of the
            // matching release.
            m_pressOnGroupButton = true;
            const int row = idx.row();
            setCurrentIndex(idx);
            // Toggling happens only if the row really became current. The selection model may
            // refuse to leave the record being edited.
            if (currentIndex().row() == row)
                model->setExpanded(row, !model->isExpanded(row));
            return;
        }
        QTableView::mousePressEvent(event);
    });
}

void GridTable::mouseReleaseEvent(QMouseEvent *event)
{
    core::guard([&] {
        if (m_pressOnGroupButton) {
            m_pressOnGroupButton = false;
            return;
        }
        QTableView::mouseReleaseEvent(event);
        const QModelIndex idx = indexAt(event->position().toPoint());
        // The immediate editor opens only when the click lands on the cell that is already current
        // and no editor is open.
        if (event->button() != Qt::LeftButton || !idx.isValid() || idx != currentIndex() || state() == EditingState)
            return;
        if (!m_view->optionsBehavior().immediateEditor
            || event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
            return;
        // Shift or Ctrl clicks, read-only cells and checkable cells are left to the base class.
        if (!(model()->flags(idx) & Qt::ItemIsEditable) || (model()->flags(idx) & Qt::ItemIsUserCheckable))
            return;
        edit(idx, AllEditTriggers, nullptr);
    });
}

void GridTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    core::guard([&] {
        const QModelIndex idx = indexAt(event->position().toPoint());
        GridModel *model = m_view->model();
        // Double-clicking a group row toggles it instead of starting an edit.
        if (idx.isValid() && model->rowKind(idx.row()) == GridModel::RowKind::Group) {
            model->setExpanded(idx.row(), !model->isExpanded(idx.row()));
            return;
        }
        QTableView::mouseDoubleClickEvent(event);
    });
}

void GridTable::contextMenuEvent(QContextMenuEvent *event)
{
    core::guard([&] {
        const QModelIndex idx = indexAt(event->pos());
        if (!idx.isValid())
            return;
        QMenu *menu = nullptr;
        const GridModel::RowKind kind = m_view->model()->rowKind(idx.row());
        if (kind == GridModel::RowKind::Group)
            menu = m_view->createGroupRowMenu(idx.row(), this);
        else if (kind == GridModel::RowKind::GroupFooter && m_view->columnOfField(idx.column()))
            menu = m_view->createGroupFooterMenu(m_view->columnOfField(idx.column()), this);
        if (!menu)
            return;
        // The menu is created per click and deletes itself when closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
    });
}

bool GridTable::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_view->optionsBehavior().cellHints) {
        auto *he = static_cast<QHelpEvent *>(event);
        const QModelIndex idx = indexAt(he->pos());
        GridModel *model = m_view->model();
        if (idx.isValid() && model->rowKind(idx.row()) == GridModel::RowKind::Data) {
            const QString text = idx.data().toString();
            const QRect r = visualRect(idx);
            const QFontMetrics fm(font());
            // Text counts as cut when it is wider than the cell less its padding, or when
            // multi-line text wraps taller than the cell.
            const bool cut =
                fm.horizontalAdvance(text) > r.width() - 8
                || (text.contains(QLatin1Char('\n'))
                    && fm.boundingRect(r.adjusted(4, 0, -4, 0), Qt::TextWordWrap, text).height() > r.height());
            if (cut && !text.isEmpty()) {
                QToolTip::showText(he->globalPos(), text, viewport(), r);
                return true;
            }
        }
        // Tooltip events are always consumed here, so the base class never shows a tooltip of its
        // own for other cells or rows.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void GridTable::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    core::guard([&] {
        QWidget *to = QApplication::focusWidget();
        // Focus moving to a child, such as a cell editor, or to a popup or another window does not
        // count as leaving the table.
        if (to && (to == this || isAncestorOf(to)))
            return;
        if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
            return;
        data::db::Dataset *ds = m_view->dataset();
        // With cancelOnExit, an inserted record with no changes is dropped when focus leaves the
        // table.
        if (m_view->optionsData().cancelOnExit && ds && ds->state() == data::db::DatasetState::Insert
            && !ds->isModified())
            ds->cancel();
    });
}

void GridTable::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The view is told about row changes, or the first current index, but not about column moves
    // within a row.
    if (current.row() != previous.row() || !previous.isValid())
        core::guard([&] { m_view->focusedRowChanged(current.row()); });
    // Custom-painted group and new-item rows depend on which row is current, so the viewport is
    // repainted.
    viewport()->update();
}

void GridTable::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // An editor closed with revert leaves an untouched record in edit, so that record is
    // cancelled. A record that was changed is kept.
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        core::guard([&] {
            data::db::Dataset *ds = m_view->dataset();
            if (ds && ds->isEditing() && !ds->isModified())
                m_view->cancelEdit();
        });
    }
}

bool GridTable::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    GridModel *model = m_view->model();
    if (index.isValid()) {
        const GridModel::RowKind kind = model->rowKind(index.row());
        // Group and group footer rows never open an editor, whatever the trigger.
        if (kind == GridModel::RowKind::Group || kind == GridModel::RowKind::GroupFooter)
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

} // namespace ui::grid
