#pragma once
// The grid control: named levels, each with one table view, exactly one of them active and shown.
// There are no tabs; the program switches levels. Changing the active level calls the
// onActiveTabChanged handler (which a view store may replace and chain) and emits activeLevelChanged.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QStackedLayout;

namespace ui::grid {

class GridLevel;
class TableView;

class GridControl : public QWidget {
    Q_OBJECT
public:
    using TabChangedHandler = std::function<void(GridControl &grid, GridLevel *level)>;

    explicit GridControl(QWidget *parent = nullptr);
    ~GridControl() override;

    QString name() const { return objectName(); }

    int levelCount() const { return int(m_levels.size()); }
    GridLevel *level(int index) const { return m_levels.at(std::size_t(index)).get(); }
    GridLevel *levelByName(const QString &name) const; // case-insensitive; nullptr when absent
    // Adds a level (with no view yet); the first level added becomes active.
    GridLevel *addLevel(const QString &name);
    // Frees the level and its view; another level becomes active when it was the active one.
    void removeLevel(GridLevel *level);

    GridLevel *activeLevel() const { return m_active; }
    void setActiveLevel(GridLevel *level);
    // The view of the active level, or nullptr.
    TableView *activeView() const;

    TabChangedHandler onActiveTabChanged;

    // Called by a level whose view was set: shows the new view (made a child of this control,
    // which owns it from now on) and frees the old one.
    void levelViewChanged(GridLevel *level, TableView *old);

signals:
    void activeLevelChanged(ui::grid::GridLevel *level);

private:
    std::vector<std::unique_ptr<GridLevel>> m_levels;
    GridLevel *m_active = nullptr;
    QStackedLayout *m_stack;
    QWidget *m_empty;
};

} // namespace ui::grid
