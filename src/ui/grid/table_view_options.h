#pragma once
// The option groups of a table view. They are plain values: a view built from a template copies
// each group with one assignment, in the order the builder chooses, and a setter on the view applies
// the whole group at once.

#include "ui/grid/group_footers_mode.h"

#include <QColor>
#include <QString>

namespace ui::grid {

enum class SummaryKind { None, Sum, Min, Max, Count, Average };

struct ViewOptions {
    bool navigator = false;
    int navigatorOffset = 50;     // blank space left of the navigator buttons, in pixels
    bool cellAutoHeight = false;  // rows grow to show wrapped text ...
    int cellTextMaxLineCount = 0; // ... up to this many lines (0 = no limit)
    bool groupByBox = false;
    bool headerAutoHeight = false;  // captions wrap and the header grows to show them
    bool headerEndEllipsis = false; // a caption that still does not fit ends in "..."
    bool indicator = false;
    bool newItemRow = false;
    QString newItemRowInfoText;
    bool footer = false;
    GroupFootersMode groupFooters = GroupFootersMode::Invisible;
    bool gridLines = true;
    bool filterBar = true;    // shown whenever a filter exists
    int defaultRowHeight = 0; // 0 = from the font
};

struct BehaviorOptions {
    bool cellHints = false; // tooltip with the whole text of a cut cell
    bool focusFirstCellOnNewRecord = false;
    bool navigatorHints = false;
    int bestFitMaxRecordCount = 0; // 0 = all rows
    bool pullFocusing = false;
    bool immediateEditor = true; // a click opens the cell's editor
    bool incSearch = true;       // typing in a sorted column searches it
    bool focusCellOnCycle = true;
};

struct DataOptions {
    bool appending = false; // the new-item row adds records
    bool inserting = true;  // Insert adds a record before the focused one
    bool deleting = true;
    bool editing = true;
    bool cancelOnExit = true; // an untouched new record is dropped when the grid loses focus
    bool deletingConfirmation = true;
};

struct SelectionOptions {
    bool multiSelect = false;
    bool cellSelect = true;
    bool hideFocusRect = false;
};

struct CustomizeOptions {
    bool columnHiding = false; // column chooser and "remove this column"
    bool columnMoving = true;
    bool columnSizing = true;
    bool columnSorting = true;
    bool columnFiltering = true;
    bool columnGrouping = true;
    bool columnHidingOnGrouping = true; // a grouped column leaves the header while grouped
};

struct NavigatorButton {
    bool visible = true;
    bool enabled = true;
};

struct NavigatorButtons {
    bool confirmDelete = true;
    NavigatorButton first, priorPage, prior, next, nextPage, last, insert, remove, edit, post, cancel, refresh;
};

struct SummaryOptions {
    bool nullIgnore = false; // empty values count neither in count nor in average
};

} // namespace ui::grid
