#pragma once
// The filter of a table view: per column a list of conditions joined by "or" (a value list) or by
// "and" (a range), the columns joined by "and". Columns are named by the view's column names, so a
// filter survives moving and hiding columns and travels in the layout stream. The active flag lets
// the program (and the filter bar's check box) switch the filter off without losing it.

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace ui::grid {

enum class FilterOperator {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like, // "%" any run, "_" one character, without regard to case
    NotLike,
    IsNull,
    IsNotNull,
};

struct FilterCondition {
    FilterOperator op = FilterOperator::Equal;
    QVariant value;
    QString displayText; // how the value is shown in the filter bar; empty = the value's text

    bool operator==(const FilterCondition &o) const
    {
        return op == o.op && value == o.value && displayText == o.displayText;
    }
};

struct ColumnFilter {
    QString columnName;
    bool orJoin = true;
    std::vector<FilterCondition> conditions;

    bool operator==(const ColumnFilter &o) const
    {
        return columnName == o.columnName && orJoin == o.orJoin && conditions == o.conditions;
    }
};

class GridFilter {
public:
    bool isEmpty() const { return m_columns.empty(); }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // True when the filter restricts rows: active and not empty.
    bool isEffective() const { return m_active && !m_columns.empty(); }

    const std::vector<ColumnFilter> &columns() const { return m_columns; }
    const ColumnFilter *columnFilter(const QString &columnName) const;
    // Replaces the conditions of one column; an empty list removes the column from the filter.
    void setColumnFilter(const QString &columnName, std::vector<FilterCondition> conditions, bool orJoin = true);
    void addCondition(const QString &columnName, FilterOperator op, const QVariant &value,
                      const QString &displayText = QString());
    void removeColumn(const QString &columnName);
    void clear() { m_columns.clear(); }

    // The filter as a sentence for the filter bar; caption gives a column's caption by name.
    QString text(const std::function<QString(const QString &columnName)> &caption) const;

    bool operator==(const GridFilter &o) const { return m_active == o.m_active && m_columns == o.m_columns; }
    bool operator!=(const GridFilter &o) const { return !(*this == o); }

private:
    std::vector<ColumnFilter> m_columns;
    bool m_active = true;
};

QString filterOperatorText(FilterOperator op);

} // namespace ui::grid
