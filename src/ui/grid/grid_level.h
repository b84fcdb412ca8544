#pragma once
// A named level of a grid control: it holds one table view and is shown when active. The view
// is a child widget of the grid control, which owns it (and frees it when the level drops it).

#include <QObject>
#include <QPointer>
#include <QString>

namespace ui::grid {

class GridControl;
class TableView;

class GridLevel : public QObject {
    Q_OBJECT
public:
    // Made by GridControl::addLevel(), which owns the level.
    GridLevel(GridControl *grid, const QString &name);
    ~GridLevel() override;

    GridControl *grid() const { return m_grid; }
    QString name() const { return objectName(); }
    void setName(const QString &name) { setObjectName(name); }
    QString caption() const { return m_caption.isEmpty() ? name() : m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    // The level's view; setting one hands it to the grid control, which frees the previous view.
    TableView *gridView() const;
    void setGridView(TableView *view);
    // Creates and returns a new view for this level (owned by the grid control).
    TableView *createGridView(const QString &viewName = QString());

private:
    GridControl *m_grid;
    QPointer<TableView> m_view;
    QString m_caption;
};

} // namespace ui::grid
