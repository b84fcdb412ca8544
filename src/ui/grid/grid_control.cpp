/*
 * Holds the levels as owned pointers and shows the active level's view in a stacked layout,
 * falling back to a blank placeholder when no level is active or the active level has no view.
 * Views are children of the control. They enter the stack through levelViewChanged and are deleted
 * when replaced or when their level is removed. Every switch of the active level runs through
 * setActiveLevel, which calls the handler first and then emits the signal.
 */
#include "ui/grid/grid_control.h"

#include "core/errors.h"
#include "ui/grid/grid_level.h"
#include "ui/grid/table_view.h"

#include <QStackedLayout>

namespace ui::grid {

GridControl::GridControl(QWidget *parent) : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_empty = new QWidget(this);
    m_stack->addWidget(m_empty);
}

GridControl::~GridControl()
{
    onActiveTabChanged = nullptr;
    // The views go with the other child widgets.
    m_levels.clear();
}

GridLevel *GridControl::levelByName(const QString &name) const
{
    for (const auto &l : m_levels)
        if (l->name().compare(name, Qt::CaseInsensitive) == 0)
            return l.get();
    return nullptr;
}

GridLevel *GridControl::addLevel(const QString &name)
{
    m_levels.push_back(std::make_unique<GridLevel>(this, name));
    GridLevel *level = m_levels.back().get();
    // Only the first level added becomes active, and it shows the placeholder until it gets a
    // view.
    if (!m_active)
        setActiveLevel(level);
    return level;
}

void GridControl::removeLevel(GridLevel *level)
{
    auto it = std::find_if(m_levels.begin(), m_levels.end(), [level](const auto &l) { return l.get() == level; });
    // Pointers this control does not hold are ignored.
    if (it == m_levels.end())
        return;
    const std::size_t index = std::size_t(it - m_levels.begin());
    // The level is kept alive in gone because its view is read and deleted after the vector entry
    // is erased.
    std::unique_ptr<GridLevel> gone = std::move(*it);
    m_levels.erase(it);
    const bool wasActive = m_active == level;
    if (wasActive) {
        m_active = nullptr;
        // The placeholder becomes current before the view is deleted, so the stack never points at
        // a freed widget.
        m_stack->setCurrentWidget(m_empty);
    }
    if (TableView *view = level->gridView()) {
        m_stack->removeWidget(view);
        delete view; // a child of this control, freed with its level
    }
    gone.reset();
    if (wasActive) {
        // The level that moved into the freed slot becomes active, or else the new last one.
        // Removing index 2 of three levels gives min(2, 1) = 1; removing index 0 activates the
        // former second level.
        GridLevel *next = m_levels.empty() ? nullptr : m_levels[std::min(index, m_levels.size() - 1)].get();
        setActiveLevel(next);
        // With no levels left, setActiveLevel(nullptr) returns at once because m_active is already
        // null, so the handler and the signal are called here.
        if (!next) {
            if (onActiveTabChanged)
                onActiveTabChanged(*this, nullptr);
            emit activeLevelChanged(nullptr);
        }
    }
}

void GridControl::setActiveLevel(GridLevel *level)
{
    if (level == m_active)
        return;
    // A level that this control does not hold is refused.
    if (level && std::none_of(m_levels.begin(), m_levels.end(), [level](const auto &l) { return l.get() == level; }))
        return;
    m_active = level;
    TableView *view = level ? level->gridView() : nullptr;
    m_stack->setCurrentWidget(view ? static_cast<QWidget *>(view) : m_empty);
    if (onActiveTabChanged)
        onActiveTabChanged(*this, level);
    emit activeLevelChanged(level);
}

TableView *GridControl::activeView() const { return m_active ? m_active->gridView() : nullptr; }

void GridControl::levelViewChanged(GridLevel *level, TableView *old)
{
    if (old) {
        m_stack->removeWidget(old);
        // The old view is removed and deleted before the new one is added, and the new one is
        // shown only when its level is active.
        delete old; // our child since the level got it
    }
    if (TableView *view = level->gridView()) {
        view->setParent(this);
        m_stack->addWidget(view);
        if (level == m_active)
            m_stack->setCurrentWidget(view);
    } else if (level == m_active) {
        m_stack->setCurrentWidget(m_empty);
    }
}

} // namespace ui::grid
