#pragma once
// The group-by box above a table view: the grouped columns, outermost first. A click on a column
// reverses its group order; its context menu ungroups it or hides the box. A header dropped here
// groups by its column; an item dragged within the box changes its level, dragged off the box it
// ungroups (see ColumnDrag).

#include <QWidget>

namespace ui::grid {

class GridColumn;
class TableView;

class GroupByBox : public QWidget {
    Q_OBJECT
public:
    explicit GroupByBox(TableView *view);

    QSize sizeHint() const override;
    QRect itemRect(int groupIndex) const;
    GridColumn *columnAt(const QPoint &pos) const;
    // Where a column dropped at pos would go among the items (0 = in front of the first), and the
    // line between items that shows it.
    int dropSlotAt(const QPoint &pos) const;
    QRect dropIndicatorRect(int slot) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TableView *m_view;
    GridColumn *m_pressColumn = nullptr; // an item pressed for a click or a drag
    QPoint m_pressPos;
};

} // namespace ui::grid
