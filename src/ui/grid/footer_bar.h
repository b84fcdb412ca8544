#pragma once
// The footer of a table view: one summary cell under each shown column, aligned with the header
// sections and scrolled with them. Its context menu chooses the summary of the column under it.

#include <QWidget>

namespace ui::grid {

class GridColumn;
class TableView;

class FooterBar : public QWidget {
    Q_OBJECT
public:
    explicit FooterBar(TableView *view);

    QSize sizeHint() const override;
    // The column whose footer cell is at x (footer coordinates), nullptr when none.
    GridColumn *columnAt(int x) const;
    QRect cellRect(const GridColumn *column) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TableView *m_view;
};

} // namespace ui::grid
