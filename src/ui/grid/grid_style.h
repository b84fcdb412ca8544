#pragma once
// Named cell styles of a table view. An unset colour leaves the toolkit's own look in place.

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace ui::grid {

struct GridStyle {
    QString name;
    QColor color; // background
    QColor textColor;
    std::optional<QFont> font;
};

struct TableViewStyles {
    std::optional<GridStyle> contentEven;
    std::optional<GridStyle> contentOdd;
    std::optional<GridStyle> newItemRowInfoText;
    std::optional<GridStyle> groupRow;
    std::optional<GridStyle> footer;
    std::optional<GridStyle> header;
    std::optional<GridStyle> selection;
};

} // namespace ui::grid
