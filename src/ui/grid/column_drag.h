#pragma once
// A column being dragged by its header section or by its item in the group-by box. It follows
// the mouse over its table view as a transparent layer: the dragged caption under the pointer,
// arrows at the place the column would land (between header sections, or between the group-by
// box's items), and a cross when letting go would take it out of the grouping. drop() applies
// what the arrows show. Escape while dragging drops nothing.
//
// Where a column lands:
//   from the header: on the group-by box it groups at the slot shown (a grouped column changes
//   level); on the header it moves there (when column moving is on); elsewhere nothing happens;
//   from the group-by box: on the box it changes level; on the header it is ungrouped and shown
//   at the slot; anywhere else it is ungrouped.
// Grouping by drag needs the customize option columnGrouping and a visible group-by box.
//
// The view owns the drag while it lasts (TableView::columnDrag()); whoever started it deletes it.

#include <QPointer>
#include <QWidget>

namespace ui::grid {

class GridColumn;
class TableView;

class ColumnDrag : public QWidget {
    Q_OBJECT
public:
    enum class Source { Header, GroupByBox };
    enum class Target { None, Header, GroupByBox, Ungroup };

    // hotSpot: where in the dragged caption the pointer holds it.
    ColumnDrag(TableView *view, GridColumn *column, Source source, const QPoint &hotSpot);
    ~ColumnDrag() override;

    GridColumn *column() const { return m_column; }
    Source source() const { return m_source; }
    // The pointer moved to pos (view coordinates).
    void moveTo(const QPoint &pos);
    // Applies the target shown; the drag has nothing more to do afterwards.
    void drop();
    bool isCancelled() const { return m_cancelled; }

    Target target() const { return m_target; }
    // Header: the column the dragged one would be put in front of (nullptr: last).
    GridColumn *headerSlot() const { return m_before; }
    // Group-by box: the grouping level the column would take.
    int groupSlot() const { return m_groupSlot; }
    // Where the arrows point, in view coordinates (a line's height; empty when nothing).
    QRect indicatorRect() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aimAtHeader(const QPoint &pos);
    void aimAtGroupByBox(const QPoint &pos);

    TableView *m_view;
    GridColumn *m_column;
    Source m_source;
    QPoint m_hotSpot;
    QPoint m_pos;
    QSize m_imageSize;
    Target m_target = Target::None;
    GridColumn *m_before = nullptr;
    int m_groupSlot = -1;
    QRect m_indicator;
    bool m_cancelled = false;
};

} // namespace ui::grid
