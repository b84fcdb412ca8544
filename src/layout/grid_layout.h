#pragma once
// The contents of a table view's layout stream as plain values: what the grid stores of its
// columns, filter, summaries and footer options. Enumerations travel as their stream codes (the
// widgets layer maps them onto its own enums, which use the same values).

#include <QString>
#include <QVariant>
#include <vector>

namespace layout {

struct GridLayoutColumn {
    // Stream codes.
    static constexpr quint8 kSortNone = 0, kSortLast = 2; // none, ascending, descending
    static constexpr quint8 kSummaryLast = 5;             // none, sum, min, max, count, average

    QString name;
    QString fieldName;
    QString caption;
    bool visible = true;
    qint32 width = 0;
    quint8 sortOrder = kSortNone;
    qint16 sortIndex = -1;
    qint16 groupIndex = -1;
    quint8 footerSummary = 0;
    quint8 groupSummary = 0;

    bool operator==(const GridLayoutColumn &) const = default;
};

struct GridLayoutCondition {
    static constexpr quint8 kOperatorLast = 9; // equal ... is not null

    quint8 op = 0;
    QVariant value;
    QString displayText;

    bool operator==(const GridLayoutCondition &) const = default;
};

struct GridLayoutColumnFilter {
    QString columnName;
    bool orJoin = true;
    std::vector<GridLayoutCondition> conditions; // never empty

    bool operator==(const GridLayoutColumnFilter &) const = default;
};

struct GridLayout {
    static constexpr quint8 kGroupFootersLast = 2; // invisible, visible when expanded, always

    bool footer = false;
    quint8 groupFooters = 0;
    bool groupByBox = false;
    bool hasFilter = false;    // the filter part is present
    bool hasSummaries = false; // the summary codes of the columns are present
    std::vector<GridLayoutColumn> columns;
    bool filterActive = true;
    std::vector<GridLayoutColumnFilter> filter;

    bool operator==(const GridLayout &) const = default;
};

} // namespace layout
