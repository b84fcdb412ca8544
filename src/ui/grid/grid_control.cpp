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
    for (GridLevel *l : m_levels)
        delete l;
    m_levels.clear();
}

GridLevel *GridControl::levelByName(const QString &name) const
{
    for (GridLevel *l : m_levels)
        if (l->name().compare(name, Qt::CaseInsensitive) == 0)
            return l;
    return nullptr;
}

GridLevel *GridControl::addLevel(const QString &name)
{
    auto *level = new GridLevel(this, name);
    m_levels.push_back(level);
    if (!m_active)
        setActiveLevel(level);
    return level;
}

void GridControl::removeLevel(GridLevel *level)
{
    auto it = std::find(m_levels.begin(), m_levels.end(), level);
    if (it == m_levels.end())
        return;
    const std::size_t index = std::size_t(it - m_levels.begin());
    m_levels.erase(it);
    if (m_active == level) {
        m_active = nullptr;
        GridLevel *next = m_levels.empty() ? nullptr : m_levels[std::min(index, m_levels.size() - 1)];
        m_stack->setCurrentWidget(m_empty);
        delete level;
        setActiveLevel(next);
        if (!next) {
            if (onActiveTabChanged)
                onActiveTabChanged(*this, nullptr);
            emit activeLevelChanged(nullptr);
        }
        return;
    }
    delete level;
}

void GridControl::setActiveLevel(GridLevel *level)
{
    if (level == m_active)
        return;
    if (level && std::find(m_levels.begin(), m_levels.end(), level) == m_levels.end())
        return;
    m_active = level;
    TableView *view = level ? level->gridView() : nullptr;
    m_stack->setCurrentWidget(view ? static_cast<QWidget *>(view) : m_empty);
    if (onActiveTabChanged)
        onActiveTabChanged(*this, level);
    emit activeLevelChanged(level);
}

TableView *GridControl::activeView() const { return m_active ? m_active->gridView() : nullptr; }

void GridControl::viewChanged(GridLevel *level, TableView *old)
{
    if (old)
        m_stack->removeWidget(old);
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
