/*
 * Keeps a table view's filter as a list of per-column condition lists and renders it as one
 * sentence for the filter bar. Every lookup, replacement, addition and removal finds a column by
 * the same case-insensitive name comparison, so a name differing only in case reaches the existing
 * entry instead of adding a second one. text() joins each column's conditions with that column's
 * or/and word, then joins the columns with the and word.
 */
#include "ui/grid/grid_filter.h"

#include <QDateTime>

namespace ui::grid {

// The pointer goes into m_columns and holds only until the list next changes, since push_back or
// erase may move the elements.
const ColumnFilter *GridFilter::columnFilter(const QString &columnName) const
{
    for (const ColumnFilter &c : m_columns) {
        if (c.columnName.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

void GridFilter::setColumnFilter(const QString &columnName, std::vector<FilterCondition> conditions, bool orJoin)
{
    // An empty list means no restriction, so the column's entry is dropped rather than kept with
    // no conditions.
    if (conditions.empty()) {
        removeColumn(columnName);
        return;
    }
    for (ColumnFilter &c : m_columns) {
        if (c.columnName.compare(columnName, Qt::CaseInsensitive) == 0) {
            c.conditions = std::move(conditions);
            c.orJoin = orJoin;
            return;
        }
    }
    // New columns go to the end, so text() lists columns in the order they were first filtered.
    m_columns.push_back(ColumnFilter{columnName, orJoin, std::move(conditions)});
}

void GridFilter::addCondition(const QString &columnName, FilterOperator op, const QVariant &value,
                              const QString &displayText)
{
    // An existing column keeps its join word. For example, adding Equal 1 for "Qty" and then Equal
    // 2 for "qty" gives one column with two conditions.
    for (ColumnFilter &c : m_columns) {
        if (c.columnName.compare(columnName, Qt::CaseInsensitive) == 0) {
            c.conditions.push_back(FilterCondition{op, value, displayText});
            return;
        }
    }
    // A column created here joins its conditions by "or", which suits a list of values.
    m_columns.push_back(ColumnFilter{columnName, true, {FilterCondition{op, value, displayText}}});
}

void GridFilter::removeColumn(const QString &columnName)
{
    // Removes every entry that matches without regard to case.
    std::erase_if(m_columns,
                  [&](const ColumnFilter &c) { return c.columnName.compare(columnName, Qt::CaseInsensitive) == 0; });
}

QString filterOperatorText(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Equal: return QStringLiteral("=");
    case FilterOperator::NotEqual: return QStringLiteral("<>");
    case FilterOperator::Less: return QStringLiteral("<");
    case FilterOperator::LessEqual: return QStringLiteral("<=");
    case FilterOperator::Greater: return QStringLiteral(">");
    case FilterOperator::GreaterEqual: return QStringLiteral(">=");
    case FilterOperator::Like: return QStringLiteral("похоже на");
    case FilterOperator::NotLike: return QStringLiteral("не похоже на");
    case FilterOperator::IsNull: return QStringLiteral("пусто");
    case FilterOperator::IsNotNull: return QStringLiteral("не пусто");
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

namespace {
QString valueText(const FilterCondition &c)
{
    // The display text wins. Otherwise a date-time at exactly midnight shows only its day part.
    if (!c.displayText.isEmpty())
        return c.displayText;
    if (c.value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = c.value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    if (c.value.metaType().id() == QMetaType::QDate)
        return c.value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return c.value.toString();
}
} // namespace

QString GridFilter::text(const std::function<QString(const QString &)> &caption) const
{
    QStringList parts;
    for (const ColumnFilter &c : m_columns) {
        // With an empty caption function, the raw column name is used.
        const QString name = caption ? caption(c.columnName) : c.columnName;
        QStringList conds;
        for (const FilterCondition &cond : c.conditions) {
            // Null tests carry no value, so no value text follows the operator.
            if (cond.op == FilterOperator::IsNull || cond.op == FilterOperator::IsNotNull)
                conds << name + QLatin1Char(' ') + filterOperatorText(cond.op);
            else
                conds << name + QLatin1Char(' ') + filterOperatorText(cond.op) + QLatin1Char(' ') + valueText(cond);
        }
        const QString joined = conds.join(c.orJoin ? QStringLiteral(" или ") : QStringLiteral(" и "));
        // A column's conditions are bracketed only when both the column and the filter have more
        // than one part. Two columns with two and one conditions give "(A = 1 or A = 2) and B >
        // 3". A lone column is never bracketed.
        parts << (conds.size() > 1 && m_columns.size() > 1 ? QLatin1Char('(') + joined + QLatin1Char(')') : joined);
    }
    return parts.join(QStringLiteral(" и "));
}

} // namespace ui::grid
