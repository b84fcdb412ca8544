#pragma once
// The scrolling table inside a table view: a QTableView that paints group rows and the new-item
// row across the whole width, opens editors as the view's options say, and turns keys into the
// grid's commands (Insert, Ctrl+Delete, Enter/F2, Escape, incremental search, +/- on group rows).

#include <QTableView>
#include <vector>

namespace ui::grid {

class TableView;

class GridTable : public QTableView {
    Q_OBJECT
public:
    explicit GridTable(TableView *view);
    using QTableView::edit;

    // Lays out headers and viewport again (after the header's height may have changed).
    void relayout() { updateGeometries(); }
    // Forgets the measured heights (cell auto height) after widths or texts changed.
    void invalidateRowHeights();
    // The row's rectangle across the viewport's whole width.
    QRect rowRect(int row) const;
    // The expand/collapse box of a group row, in viewport coordinates.
    QRect expandButtonRect(int row) const;
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void paintGroupRow(QPainter &p, int row);
    void paintNewItemRow(QPainter &p, int row);
    void measureVisibleRows();
    bool handleGroupKey(QKeyEvent *event);

    TableView *m_view;
    std::vector<bool> m_measured;
    bool m_measuring = false;
    QPoint m_pressPos;
    bool m_pressOnGroupButton = false;
};

} // namespace ui::grid
