#pragma once
// The group-by box above a table view: the grouped columns, outermost first. A click on a column
// reverses its group order; its context menu ungroups it or hides the box.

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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TableView *m_view;
};

} // namespace ui::grid
