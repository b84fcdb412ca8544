// The standard context menus of a table view: header, footer, group row and group footer.
// Every action has an object name, so that tests and the program can find it.

#include "core/errors.h"
#include "data/db/dataset.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/summary.h"
#include "ui/grid/table_view.h"

#include <QActionGroup>
#include <QMenu>

namespace ui::grid {

namespace {

// Adds an action named for lookup by object name, optionally checkable with an initial check
// state, and runs fn through core::guard when triggered. The menu is the connection's context
// object, so the connection ends when the menu is destroyed.
QAction *menuAction(QMenu *menu, const char *name, const QString &text, std::function<void()> fn,
                    bool checkable = false, bool checked = false)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (checkable) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
    QObject::connect(a, &QAction::triggered, menu, [fn = std::move(fn)] { core::guard(fn); });
    return a;
}

// Fills a menu with one checkable action per summary kind. Choosing one sets the column's group
// summary when group is true, otherwise its footer summary.
void addSummaryActions(QMenu *menu, TableView *view, GridColumn *column, bool group)
{
    const data::db::Dataset *ds = view->dataset();
    // Numeric is false when there is no dataset, no column, or the column is not bound to a field
    // (fieldIndex below 0). Sum and Average are enabled only for numeric fields.
    const bool numeric =
        ds && column && column->fieldIndex() >= 0 && data::db::isNumericKind(ds->field(column->fieldIndex())->kind());
    // The action whose kind equals the column's present summary starts checked; with no column
    // this is None.
    const SummaryKind current = column ? (group ? column->groupSummary() : column->footerSummary()) : SummaryKind::None;
    // The QActionGroup is a child of the menu and is exclusive by default, so only one kind shows
    // checked at a time.
    auto *actions = new QActionGroup(menu);
    const struct {
        const char *name;
        SummaryKind kind;
        bool enabled;
    } items[] = {
        {"actionSummarySum", SummaryKind::Sum, numeric},
        {"actionSummaryMin", SummaryKind::Min, true},
        {"actionSummaryMax", SummaryKind::Max, true},
        {"actionSummaryCount", SummaryKind::Count, true},
        {"actionSummaryAverage", SummaryKind::Average, numeric},
        {"actionSummaryNone", SummaryKind::None, true},
    };
    for (const auto &item : items) {
        // The separator sets None apart from the real summary kinds.
        if (item.kind == SummaryKind::None)
            menu->addSeparator();
        const SummaryKind kind = item.kind;
        QAction *a = menuAction(
            menu, item.name, summaryKindName(kind),
            [column, kind, group] {
                if (group)
                    column->setGroupSummary(kind);
                else
                    column->setFooterSummary(kind);
            },
            true, current == kind);
        // Without a column every action is disabled, so the menu only shows the list.
        a->setEnabled(item.enabled && column != nullptr);
        actions->addAction(a);
    }
}

} // namespace

// The sections shown depend on m_customize. A null column leaves out the per-column actions and
// keeps only the view-wide ones, such as the footer toggle, group footers, column chooser and best
// fit for all columns.
QMenu *TableView::createHeaderMenu(GridColumn *column, QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    menu->setObjectName(QStringLiteral("headerMenu"));
    // Each sort action is checked when it matches the column's order, so both are unchecked for an
    // unsorted column. sortBy is called without addToSorting, so choosing one replaces any sort on
    // other columns.
    if (column && m_customize.columnSorting) {
        menuAction(
            menu, "actionSortAscending", QStringLiteral("Сортировать по возрастанию"),
            [this, column] { sortBy(column, SortOrder::Ascending); }, true,
            column->sortOrder() == SortOrder::Ascending);
        menuAction(
            menu, "actionSortDescending", QStringLiteral("Сортировать по убыванию"),
            [this, column] { sortBy(column, SortOrder::Descending); }, true,
            column->sortOrder() == SortOrder::Descending);
        QAction *clear =
            menuAction(menu, "actionClearSorting", QStringLiteral("Очистить сортировку"), [this] { clearSorting(); });
        // Clear sorting is disabled when no column is sorted.
        clear->setEnabled(!sortedColumns().empty());
        menu->addSeparator();
    }
    if (m_customize.columnGrouping) {
        if (column) {
            // A column with a group index below 0 is not grouped, so it is offered Group by; a
            // grouped column is offered Ungroup instead.
            if (column->groupIndex() < 0)
                menuAction(menu, "actionGroupByColumn", QStringLiteral("Группировать по этому столбцу"),
                           [this, column] { groupBy(column); });
            else
                menuAction(menu, "actionUngroup", QStringLiteral("Разгруппировать"),
                           [column] { column->setGroupIndex(-1); });
        }
        menuAction(
            menu, "actionGroupByBox", QStringLiteral("Область группировки"),
            [this] {
                // The options are applied as a whole group, so the toggle copies the current
                // ViewOptions, flips one flag and sets the full copy back.
                ViewOptions o = m_view;
                o.groupByBox = !o.groupByBox;
                setOptionsView(o);
            },
            true, m_view.groupByBox);
        menu->addSeparator();
    }
    menuAction(
        menu, "actionFooter", QStringLiteral("Подвал"),
        [this] {
            ViewOptions o = m_view;
            o.footer = !o.footer;
            setOptionsView(o);
        },
        true, m_view.footer);
    // The group footers submenu is added whatever the customize flags are. Its three modes are
    // exclusive through the action group.
    QMenu *groupFooters = menu->addMenu(QStringLiteral("Итоги групп"));
    groupFooters->setObjectName(QStringLiteral("menuGroupFooters"));
    auto *modes = new QActionGroup(groupFooters);
    const struct {
        const char *name;
        const char *text;
        GroupFootersMode mode;
    } footerModes[] = {
        {"actionGroupFootersHidden", "Скрыты", GroupFootersMode::Invisible},
        {"actionGroupFootersWhenExpanded", "Видны у раскрытых групп", GroupFootersMode::VisibleWhenExpanded},
        {"actionGroupFootersAlways", "Видны всегда", GroupFootersMode::Always},
    };
    for (const auto &m : footerModes) {
        const GroupFootersMode mode = m.mode;
        modes->addAction(menuAction(
            groupFooters, m.name, QString::fromUtf8(m.text),
            [this, mode] {
                ViewOptions o = m_view;
                o.groupFooters = mode;
                setOptionsView(o);
            },
            true, m_view.groupFooters == mode));
    }
    menu->addSeparator();
    // Remove column only hides the column; the column chooser can show it again.
    if (m_customize.columnHiding) {
        if (column)
            menuAction(menu, "actionRemoveColumn", QStringLiteral("Удалить этот столбец"),
                       [column] { column->setVisible(false); });
        menuAction(menu, "actionColumnChooser", QStringLiteral("Выбор столбцов"), [this] { showColumnChooser(); });
        menu->addSeparator();
    }
    if (column)
        menuAction(menu, "actionBestFit", QStringLiteral("Оптимальная ширина"), [column] { column->applyBestFit(); });
    menuAction(menu, "actionBestFitAll", QStringLiteral("Оптимальная ширина (все столбцы)"),
               [this] { applyBestFit(); });
    if (column && m_customize.columnFiltering) {
        menu->addSeparator();
        menuAction(menu, "actionFilter", QStringLiteral("Фильтр..."), [this, column] { showFilterDialog(column); });
        QAction *clear =
            menuAction(menu, "actionClearFilter", QStringLiteral("Очистить фильтр"), [this] { clearFilter(); });
        // Clear filter is enabled only when the filter is not empty.
        clear->setEnabled(!m_filter.isEmpty());
    }
    return menu;
}

QMenu *TableView::createFooterMenu(GridColumn *column, QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    menu->setObjectName(QStringLiteral("footerMenu"));
    // The footer menu and the group footer menu differ only in the group flag and their object
    // names.
    addSummaryActions(menu, this, column, false);
    return menu;
}

QMenu *TableView::createGroupFooterMenu(GridColumn *column, QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    menu->setObjectName(QStringLiteral("groupFooterMenu"));
    addSummaryActions(menu, this, column, true);
    return menu;
}

QMenu *TableView::createGroupRowMenu(int row, QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    menu->setObjectName(QStringLiteral("groupRowMenu"));
    menuAction(menu, "actionFullExpand", QStringLiteral("Развернуть все"), [this] { expandAll(); });
    menuAction(menu, "actionFullCollapse", QStringLiteral("Свернуть все"), [this] { collapseAll(); });
    menu->addSeparator();
    // A row that is not a group row gives level -1, and then no per-group actions are added. The
    // level indexes groupedColumns(), which is ordered by group index. For a view grouped by
    // Country and then City, a level-1 group row therefore maps to City.
    const int level = m_model->rowKind(row) == GridModel::RowKind::Group ? m_model->groupLevel(row) : -1;
    const auto grouped = groupedColumns();
    if (level >= 0 && std::size_t(level) < grouped.size()) {
        GridColumn *column = grouped[std::size_t(level)];
        menuAction(
            menu, "actionSortGroupsAscending", QStringLiteral("Сортировать группы по возрастанию"),
            [column] { column->setSortOrder(SortOrder::Ascending); }, true,
            column->sortOrder() != SortOrder::Descending);
        menuAction(
            menu, "actionSortGroupsDescending", QStringLiteral("Сортировать группы по убыванию"),
            [column] { column->setSortOrder(SortOrder::Descending); }, true,
            column->sortOrder() == SortOrder::Descending);
        menu->addSeparator();
        menuAction(menu, "actionUngroup", QStringLiteral("Разгруппировать по этому столбцу"),
                   [column] { column->setGroupIndex(-1); });
    }
    // Clear grouping and the group-by box toggle are present whatever row was clicked.
    menuAction(menu, "actionClearGrouping", QStringLiteral("Очистить группировку"), [this] { clearGrouping(); });
    menu->addSeparator();
    menuAction(
        menu, "actionGroupByBox", QStringLiteral("Область группировки"),
        [this] {
            ViewOptions o = m_view;
            o.groupByBox = !o.groupByBox;
            setOptionsView(o);
        },
        true, m_view.groupByBox);
    return menu;
}

} // namespace ui::grid
