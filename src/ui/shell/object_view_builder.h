#pragma once
// Builds the table view of a business object from its metadata: one column per defined field,
// each with the in-place editor its definition asks for, and the settings of the template view.

#include <QString>

class QWidget;

namespace data {
class TDM;
}

namespace ui {

namespace grid {
class GridLevel;
class TableView;
}

// The design-time template every object view copies its settings from (never shown).
grid::TableView *makeTableViewTemplate(QWidget *owner);

// Creates the view "gv_" + the level's name for the object named objectName, makes it the level's
// view and returns it. Lookup columns build (and open) the objects they look into; their errors
// propagate.
grid::TableView *CreateObjectView(data::TDM &dm, const grid::TableView &tableViewTemplate, grid::GridLevel &level,
                                  const QString &objectName);

} // namespace ui
