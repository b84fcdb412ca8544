#pragma once
// A filter compiled against the columns of a dataset. Matching reads the typed column stores
// directly, so a condition costs a few comparisons per row and no QVariant; values that the store
// keeps on the side (a text in a number column, say) are compared through their QVariant.
//
// Texts: "=" and "<>" compare exactly (the values come from the column's own value list); "похоже
// на" and the order comparisons ignore case under the grid's collation.

#include "ui/grid/grid_filter.h"

#include <QRegularExpression>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace data::db {
class ColumnStore;
class Dataset;
} // namespace data::db

namespace ui::grid {

class FilterMatcher {
public:
    // fieldOf gives the dataset field index of a column name (-1: the column's conditions are
    // dropped, since nothing can be compared).
    FilterMatcher(const GridFilter &filter, const data::db::Dataset &dataset,
                  const std::function<int(const QString &columnName)> &fieldOf);

    bool isEmpty() const { return m_groups.empty(); }
    // The rows 0..count-1 that pass, leaving out one row (-1 = none).
    std::vector<int> select(int count, int exclude) const;
    bool matches(int row) const;

private:
    struct Condition {
        FilterOperator op;
        const data::db::ColumnStore *store;
        int field;
        bool isNullTest;
        bool isText;
        bool isReal;
        std::int64_t intValue = 0;
        double realValue = 0;
        bool intExact = true; // the value is an integer, so integer slots compare exactly
        std::string utf8;     // exact text for "=" / "<>"
        QString key;          // collation key for the order comparisons
        QString text;
        QRegularExpression like;
        QVariant value;
        bool valueNull = false;
    };
    struct Group {
        bool orJoin;
        std::vector<Condition> conditions;
    };

    bool test(const Condition &c, int row) const;
    bool testVariant(const Condition &c, const QVariant &v) const;
    bool groupMatches(const Group &g, int row) const;

    const data::db::Dataset &m_dataset;
    std::vector<Group> m_groups;
};

// A "%"/"_" pattern as an anchored, case-insensitive expression.
QRegularExpression likePattern(const QString &pattern);

} // namespace ui::grid
