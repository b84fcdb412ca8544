#pragma once
// Paints the cells of a table view and makes their in-place editors. Painting is done here rather
// than through the style's item drawing, which costs several times as much per cell; the look
// follows the view's styles (even/odd rows, new-item row, selection). Editors come from the
// column's editor properties, or are the default editor of the field's kind.

#include <QStyledItemDelegate>

namespace ui::grid {

class TableView;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(TableView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Background of a data row as the styles give it.
    QColor rowBackground(int row, bool newItem) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    TableView *m_view;
};

} // namespace ui::grid
