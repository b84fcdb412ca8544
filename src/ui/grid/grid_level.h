#pragma once
// A named level of a grid control: it holds one table view (owned) and is shown when active.

#include <QObject>
#include <QString>

namespace ui::grid {

class GridControl;
class TableView;

class GridLevel : public QObject {
    Q_OBJECT
public:
    GridLevel(GridControl *grid, const QString &name);
    ~GridLevel() override;

    GridControl *grid() const { return m_grid; }
    QString name() const { return objectName(); }
    void setName(const QString &name) { setObjectName(name); }
    QString caption() const { return m_caption.isEmpty() ? name() : m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    // The level's view; setting one takes ownership and frees the previous view.
    TableView *gridView() const { return m_view; }
    void setGridView(TableView *view);
    // Creates, owns and returns a new view for this level.
    TableView *createGridView(const QString &viewName = QString());

private:
    GridControl *m_grid;
    TableView *m_view = nullptr;
    QString m_caption;
};

} // namespace ui::grid
