/*
 * Builds a popup list for one column's filter button. The list has four fixed entries, then up to
 * kMaxValues distinct values of the column. Each item carries its kind in Qt::UserRole and its raw
 * value in Qt::UserRole + 1. A click or activation goes to choose(). choose() copies the view's
 * current filter, changes only this column's part, and sets it back on the view. The popup closes,
 * and is deleted, except after a Ctrl-click on a value.
 */
#include "ui/grid/value_filter_popup.h"

#include "core/errors.h"
#include "data/db/dataset.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/row_order.h"
#include "ui/grid/table_view.h"

#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>
#include <numeric>

namespace ui::grid {

namespace {
enum ItemKind { All = 1, Custom, Blanks, NonBlanks, Value };
}

ValueFilterPopup::ValueFilterPopup(TableView *view, GridColumn *column)
    : QFrame(view, Qt::Popup), m_view(view), m_columnName(column->name())
{
    setObjectName(QStringLiteral("valueFilterPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("valueFilterList"));
    lay->addWidget(m_list);

    auto add = [&](const QString &text, int kind, const QVariant &value = QVariant()) {
        auto *item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, kind);
        item->setData(Qt::UserRole + 1, value);
    };
    add(QStringLiteral("(Все)"), All);
    add(QStringLiteral("(Условие...)"), Custom);
    add(QStringLiteral("(Пустые)"), Blanks);
    add(QStringLiteral("(Непустые)"), NonBlanks);

    // Distinct values of the column, in the grid's order, each shown as the grid shows it.
    data::db::Dataset *ds = view->dataset();
    const int field = column->fieldIndex();
    if (ds && ds->isOpen() && field >= 0) {
        // Every record index in dataset order. rankRows turns these into ranks that follow the
        // grid's ordering of the column.
        std::vector<int> rows(std::size_t(ds->recordCount()));
        std::iota(rows.begin(), rows.end(), 0);
        RankText rankText;
        // A column whose editor shows its own text is ranked by that text, so values that look
        // alike fall together.
        if (column->properties() && column->properties()->showsOwnText()) {
            const EditorProperties *p = column->properties();
            rankText = [p](const QVariant &v) { return p->displayText(v); };
        }
        const ColumnRanks ranks = rankRows(*ds, field, rows, rankText);
        // firstOf[r] is the first row with rank r. Rank 0 is never recorded. Example: ranks
        // [2,1,0,2,1] give firstOf[1]=1 and firstOf[2]=0, so row 1's value is listed before row
        // 0's.
        std::vector<int> firstOf(ranks.count, -1);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (ranks.rank[i] != 0 && firstOf[ranks.rank[i]] < 0)
                firstOf[ranks.rank[i]] = int(i);
        int shown = 0;
        // Ranks are walked upward from 1, giving one item per distinct rank. Listing stops after
        // kMaxValues items.
        for (std::uint32_t r = 1; r < ranks.count && shown < kMaxValues; ++r) {
            const int row = firstOf[r];
            if (row < 0)
                continue;
            const QVariant v = ds->value(row, field);
            const QString text = column->properties() && column->properties()->showsOwnText()
                                     ? column->properties()->displayText(v)
                                     : ds->field(field)->displayTextAt(row);
            add(text, Value, v);
            ++shown;
        }
    }
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(item); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { choose(item); });
    resize(std::max(160, column->width()), 240);
}

void ValueFilterPopup::choose(QListWidgetItem *item)
{
    core::guard([&] {
        GridColumn *column = m_view->columnByName(m_columnName);
        if (!column)
            return;
        GridFilter f = m_view->filter();
        const int kind = item->data(Qt::UserRole).toInt();
        // Ctrl is read at the moment of the click. It both extends an OR-joined value filter and
        // keeps the popup open.
        const bool add = QApplication::keyboardModifiers() & Qt::ControlModifier;
        switch (kind) {
        case All: f.removeColumn(m_columnName); break;
        case Custom:
            // The popup is closed before the dialog opens. With WA_DeleteOnClose the deletion is
            // deferred, so m_view is still usable here.
            close();
            m_view->showFilterDialog(column);
            return;
        case Blanks:
            f.setColumnFilter(m_columnName, {FilterCondition{FilterOperator::IsNull, QVariant(), QString()}});
            break;
        case NonBlanks:
            f.setColumnFilter(m_columnName, {FilterCondition{FilterOperator::IsNotNull, QVariant(), QString()}});
            break;
        default: {
            FilterCondition c{FilterOperator::Equal, item->data(Qt::UserRole + 1), item->text()};
            const ColumnFilter *existing = f.columnFilter(m_columnName);
            // A value is added only to an existing OR-joined filter on this column. In any other
            // case the column's filter becomes just this value.
            if (add && existing && existing->orJoin) {
                std::vector<FilterCondition> conds = existing->conditions;
                conds.push_back(c);
                f.setColumnFilter(m_columnName, conds, true);
            } else {
                f.setColumnFilter(m_columnName, {c});
            }
            break;
        }
        }
        // The filter is switched on even if it had been turned off, so the choice takes effect at
        // once.
        f.setActive(true);
        m_view->setFilter(f);
        if (!add)
            close();
    });
}

} // namespace ui::grid
