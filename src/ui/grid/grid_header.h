#pragma once
// The column header of a table view: sections follow the view's columns; a click sorts (Shift adds
// the column to the sorting), the filter button of a section opens its value list, the context
// menu is the view's header menu. Captions wrap when the view's header auto height is on and end in
// "..." when they still do not fit.
//
// Pressing a section and moving the mouse drags its column (a ColumnDrag): within the header it
// moves the column, onto the group-by box it groups by it. The mouse is followed by hand rather
// than by QDrag, so the header keeps the pointer and the drag is the same on every platform;
// presses on the borders between sections stay QHeaderView's, for sizing.

#include <QHeaderView>

namespace ui::grid {

class TableView;

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(TableView *view);

    QSize sizeHint() const override;
    // The filter button of a section, in header coordinates (empty when filtering is off).
    QRect filterButtonRect(int logical) const;
    Qt::KeyboardModifiers lastClickModifiers() const { return m_clickModifiers; }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QRect filterButtonIn(const QRect &section) const;
    bool isOnSizingHandle(int x) const;

    TableView *m_view;
    Qt::KeyboardModifiers m_clickModifiers;
    int m_hover = -1;
    bool m_pressOnFilter = false;
    int m_pressSection = -1; // a section pressed for a click or a drag
    QPoint m_pressPos;
};

} // namespace ui::grid
