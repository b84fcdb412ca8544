#pragma once
// The indicator column: the vertical header of a table view, drawn narrow, showing the focused
// row (an arrow), a record being edited (a pencil mark) or added (a star), and the new-item row.

#include <QHeaderView>

namespace ui::grid {

class TableView;

class IndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit IndicatorHeader(TableView *view);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TableView *m_view;
};

} // namespace ui::grid
