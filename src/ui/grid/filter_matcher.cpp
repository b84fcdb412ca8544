/*
 * Turns a GridFilter into groups of conditions, one group per column, and tests dataset rows
 * against them. Each comparison value is prepared ahead of time for its column store's slot. A row
 * matches when every group matches; inside a group the conditions are joined by OR or AND. test()
 * reads values straight from the store as UTF-8 text, integers or reals. Only rows holding an odd
 * value go through the QVariant path in testVariant(). select() returns the matching row indices
 * in ascending order.
 */
#include "ui/grid/filter_matcher.h"

#include "data/db/column_store.h"
#include "data/db/dataset.h"
#include "ui/grid/text_collation.h"

#include <QDateTime>
#include <cmath>
#include <numeric>

namespace ui::grid {

using data::db::ColumnStore;

// In a LIKE pattern, % becomes .* and _ becomes ., and every other character is escaped. The
// result is anchored, case-insensitive and lets the dot match line breaks. Example: "ab%" matches
// "ABC" but not "xab".
QRegularExpression likePattern(const QString &pattern)
{
    QString rx;
    rx.reserve(pattern.size() * 2 + 8);
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

namespace {

// A QDate counts from the start of its day, so a date value equals a stored midnight time. An
// invalid value sets ok to false and returns 0.
std::int64_t packedOf(const QVariant &v, bool &ok)
{
    QDateTime dt;
    if (v.metaType().id() == QMetaType::QDate)
        dt = v.toDate().startOfDay();
    else
        dt = v.toDateTime();
    ok = dt.isValid();
    if (!ok)
        return 0;
    const QDate d = dt.date();
    const QTime t = dt.time();
    return data::db::packDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Operators that are not comparisons (Like, IsNull, ...) give false here; they are handled before
// this is reached.
template <typename T> bool compareOp(FilterOperator op, T a, T b)
{
    switch (op) {
    case FilterOperator::Equal: return a == b;
    case FilterOperator::NotEqual: return a != b;
    case FilterOperator::Less: return a < b;
    case FilterOperator::LessEqual: return a <= b;
    case FilterOperator::Greater: return a > b;
    case FilterOperator::GreaterEqual: return a >= b;
    default: return false;
    }
}

// Applies op to a three-way result; e.g. cmp = -1 with Less gives true, with GreaterEqual false.
bool orderOp(FilterOperator op, int cmp) { return compareOp(op, cmp, 0); }

} // namespace

FilterMatcher::FilterMatcher(const GridFilter &filter, const data::db::Dataset &dataset,
                             const std::function<int(const QString &)> &fieldOf)
    : m_dataset(dataset)
{
    // A filter that is not effective leaves no groups, so every row matches.
    if (!filter.isEffective())
        return;
    for (const ColumnFilter &cf : filter.columns()) {
        const int field = fieldOf ? fieldOf(cf.columnName) : -1;
        // Columns that resolve to no field of the dataset, or have no conditions, add no group and
        // so restrict nothing.
        if (field < 0 || field >= dataset.fieldCount() || cf.conditions.empty())
            continue;
        const ColumnStore &store = dataset.column(field);
        Group g{cf.orJoin, {}};
        for (const FilterCondition &fc : cf.conditions) {
            Condition c;
            c.op = fc.op;
            c.store = &store;
            c.field = field;
            c.isNullTest = fc.op == FilterOperator::IsNull || fc.op == FilterOperator::IsNotNull;
            c.isText = store.slot() == ColumnStore::Slot::Text;
            c.isReal = store.slot() == ColumnStore::Slot::Real;
            c.value = fc.value;
            c.valueNull = !fc.value.isValid() || fc.value.isNull();
            // Like and NotLike keep the pattern as text, whatever the column's slot is.
            if (fc.op == FilterOperator::Like || fc.op == FilterOperator::NotLike) {
                c.text = fc.value.toString();
                c.like = likePattern(c.text);
            } else if (!c.isNullTest && !c.valueNull) {
                switch (store.slot()) {
                case ColumnStore::Slot::Text:
                    c.text = fc.value.toString();
                    // The UTF-8 copy lets Equal and NotEqual compare stored text bytes directly.
                    c.utf8 = c.text.toStdString();
                    c.key = collationKey(c.text);
                    break;
                case ColumnStore::Slot::Date: {
                    bool ok = false;
                    c.intValue = packedOf(fc.value, ok);
                    if (!ok) { // not a date: such a condition can match nothing by value
                        c.valueNull = true;
                    }
                    break;
                }
                case ColumnStore::Slot::Int:
                case ColumnStore::Slot::Real: {
                    bool ok = false;
                    // A bool becomes 1.0 or 0.0; any other value that does not convert to a number
                    // makes the condition match no row by value.
                    c.realValue = fc.value.metaType().id() == QMetaType::Bool ? (fc.value.toBool() ? 1.0 : 0.0)
                                                                              : fc.value.toDouble(&ok);
                    if (fc.value.metaType().id() == QMetaType::Bool)
                        ok = true;
                    if (!ok)
                        c.valueNull = true;
                    // intExact holds only for whole numbers below 9e15 in magnitude, where int64
                    // comparison is exact. With 3.5, rows are compared as doubles, so a stored 3
                    // is Less.
                    c.intExact = ok && std::floor(c.realValue) == c.realValue && std::fabs(c.realValue) < 9.0e15;
                    c.intValue = std::int64_t(c.realValue);
                    break;
                }
                }
            }
            g.conditions.push_back(std::move(c));
        }
        m_groups.push_back(std::move(g));
    }
}

bool FilterMatcher::testVariant(const Condition &c, const QVariant &v) const
{
    // A null or invalid value satisfies only IsNull, and by any other operator except IsNotNull it
    // matches nothing.
    const bool isNull = !v.isValid() || v.isNull();
    if (c.op == FilterOperator::IsNull)
        return isNull;
    if (c.op == FilterOperator::IsNotNull)
        return !isNull;
    if (isNull)
        return false;
    if (c.op == FilterOperator::Like || c.op == FilterOperator::NotLike) {
        const bool m = c.like.match(v.toString()).hasMatch();
        return c.op == FilterOperator::Like ? m : !m;
    }
    if (c.valueNull)
        return false;
    // Numbers are compared when both sides convert and the column is not text; otherwise the texts
    // go through compareText().
    bool okA = false, okB = false;
    const double a = v.toDouble(&okA);
    const double b = c.value.toDouble(&okB);
    if (okA && okB && !c.isText)
        return compareOp(c.op, a, b);
    return orderOp(c.op, compareText(v.toString(), c.value.toString()));
}

bool FilterMatcher::test(const Condition &c, int row) const
{
    const ColumnStore &s = *c.store;
    // A null row satisfies IsNull only; NotEqual and NotLike are false for it as well.
    if (s.isNull(row)) {
        return c.op == FilterOperator::IsNull;
    }
    if (c.isNullTest)
        return c.op == FilterOperator::IsNotNull;
    if (s.hasOddValue(row))
        return testVariant(c, s.value(row));
    if (c.op == FilterOperator::Like || c.op == FilterOperator::NotLike) {
        QString t;
        if (c.isText) {
            const std::string_view v = s.textAt(row);
            t = QString::fromUtf8(v.data(), qsizetype(v.size()));
        } else {
            // For a non-text column, LIKE tests the field's formatted text of the value.
            t = m_dataset.field(c.field)->formatValue(s.value(row), false);
        }
        const bool m = c.like.match(t).hasMatch();
        return c.op == FilterOperator::Like ? m : !m;
    }
    if (c.valueNull)
        return false;
    switch (s.slot()) {
    case ColumnStore::Slot::Text: {
        const std::string_view v = s.textAt(row);
        // Equal and NotEqual compare bytes exactly, while the ordering operators compare through
        // collation keys.
        if (c.op == FilterOperator::Equal)
            return v == std::string_view(c.utf8);
        if (c.op == FilterOperator::NotEqual)
            return v != std::string_view(c.utf8);
        const QString t = QString::fromUtf8(v.data(), qsizetype(v.size()));
        return orderOp(c.op, compareKeyed(collationKey(t), t, c.key, c.text));
    }
    case ColumnStore::Slot::Int:
        if (c.intExact)
            return compareOp(c.op, s.intAt(row), c.intValue);
        return compareOp(c.op, double(s.intAt(row)), c.realValue);
    // Dates are stored packed as integers, so they compare as integers against the packed
    // condition value.
    case ColumnStore::Slot::Date: return compareOp(c.op, s.intAt(row), c.intValue);
    case ColumnStore::Slot::Real: return compareOp(c.op, s.realAt(row), c.realValue);
    }
    // Reached only for a slot not handled above.
    return false;
}

bool FilterMatcher::groupMatches(const Group &g, int row) const
{
    // OR stops at the first condition that holds and AND at the first that fails; an empty group
    // gives false for OR and true for AND.
    if (g.orJoin) {
        for (const Condition &c : g.conditions) {
            if (test(c, row))
                return true;
        }
        return false;
    }
    for (const Condition &c : g.conditions) {
        if (!test(c, row))
            return false;
    }
    return true;
}

bool FilterMatcher::matches(int row) const
{
    for (const Group &g : m_groups) {
        if (!groupMatches(g, row))
            return false;
    }
    return true;
}

std::vector<int> FilterMatcher::select(int count, int exclude) const
{
    std::vector<int> rows;
    // Without groups every row from 0 to count - 1 is kept.
    if (m_groups.empty()) {
        rows.resize(std::size_t(count));
        std::iota(rows.begin(), rows.end(), 0);
    } else {
        // The first group picks from all rows directly; the others narrow what it kept.
        const Group &g = m_groups.front();
        // The reserve is only a starting capacity; the vector grows past it as needed.
        rows.reserve(std::size_t(count) / 8);
        // A single-condition group is tested directly, skipping the group loop.
        if (g.conditions.size() == 1) {
            const Condition &c = g.conditions.front();
            for (int row = 0; row < count; ++row)
                if (test(c, row))
                    rows.push_back(row);
        } else {
            for (int row = 0; row < count; ++row)
                if (groupMatches(g, row))
                    rows.push_back(row);
        }
        for (std::size_t k = 1; k < m_groups.size(); ++k) {
            const Group &gk = m_groups[k];
            // The rows are compacted in place: out never passes the read position, so the order is
            // kept.
            std::size_t out = 0;
            for (const int row : rows)
                if (groupMatches(gk, row))
                    rows[out++] = row;
            rows.resize(out);
        }
    }
    // exclude removes that one row index if it was kept; a negative value removes nothing.
    if (exclude >= 0)
        std::erase(rows, exclude);
    return rows;
}

} // namespace ui::grid
