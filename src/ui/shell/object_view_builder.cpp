/*
 * Builds the grid views shown for business objects. makeTableViewTemplate makes a hidden view that
 * holds the shared option groups and styles. CreateObjectView gives a level its view, binds it to
 * the object's data source and creates all columns, then copies the template's settings. After
 * that it restricts editing for flagged objects, drops columns whose fields are missing or hidden,
 * and names each column and picks its editor from the object's field parameters. All of this
 * happens between beginUpdate and endUpdate, so the view is laid out once. The template has to
 * exist before any object view is created.
 */
#include "ui/shell/object_view_builder.h"

#include "core/utils.h"
#include "data/data_module.h"
#include "ui/grid/combo_box_properties.h"
#include "ui/grid/grid_level.h"
#include "ui/grid/lookup_combo_box_properties.h"
#include "ui/grid/mru_edit_properties.h"
#include "ui/grid/table_view.h"

namespace ui {

using namespace grid;

TableView *makeTableViewTemplate(QWidget *owner)
{
    auto *view = new TableView(owner);
    view->setName(QStringLiteral("TableViewTemplate"));
    view->hide();

    // Each option group is read, changed and written back whole, so members not set here keep the
    // view's defaults.
    NavigatorButtons nav = view->navigatorButtons();
    nav.confirmDelete = false;
    nav.refresh.visible = false;
    view->setNavigatorButtons(nav);

    BehaviorOptions behavior = view->optionsBehavior();
    behavior.cellHints = true;
    behavior.focusFirstCellOnNewRecord = true;
    behavior.navigatorHints = true;
    behavior.bestFitMaxRecordCount = 10;
    behavior.pullFocusing = true;
    view->setOptionsBehavior(behavior);

    CustomizeOptions customize = view->optionsCustomize();
    customize.columnHiding = true;
    view->setOptionsCustomize(customize);

    DataOptions dataOptions = view->optionsData();
    dataOptions.appending = true;
    dataOptions.cancelOnExit = false;
    dataOptions.deletingConfirmation = false;
    view->setOptionsData(dataOptions);

    SelectionOptions selection = view->optionsSelection();
    selection.multiSelect = true;
    view->setOptionsSelection(selection);

    ViewOptions options = view->optionsView();
    options.navigator = true;
    options.navigatorOffset = 30;
    options.cellAutoHeight = true;
    options.cellTextMaxLineCount = 5;
    options.groupByBox = false;
    options.headerAutoHeight = true;
    options.headerEndEllipsis = true;
    options.indicator = true;
    options.newItemRow = true;
    options.newItemRowInfoText = QStringLiteral("Щелкните здесь для ввода новой строки");
    view->setOptionsView(options);

    TableViewStyles styles = view->styles();
    styles.contentEven = GridStyle{QStringLiteral("aStyleGridContentEven"), QColor(249, 249, 236), QColor(), {}};
    styles.contentOdd = GridStyle{QStringLiteral("aStyleGridContentOdd"), QColor(239, 234, 214), QColor(), {}};
    // The new-item-row colours are taken from the owner's palette once, at the moment the template
    // is made.
    styles.newItemRowInfoText = GridStyle{QStringLiteral("aStyleNewItemRow"),
                                          owner->palette().color(QPalette::Base),
                                          owner->palette().color(QPalette::Text),
                                          {}};
    view->setStyles(styles);
    return view;
}

TableView *CreateObjectView(data::TDM &dm, const TableView &tableViewTemplate, GridLevel &level,
                            const QString &objectName)
{
    // 1. The view of the level.
    TableView *view = level.createGridView(QStringLiteral("gv_") + level.name());
    // 2, 3. Bound to the object's data; one column per field. Summaries ignore empty values.
    data::TBizObject *object = dm.GetBizObject(objectName);
    view->beginUpdate();
    view->setDataset(object->DataSource);
    view->createAllColumns();
    SummaryOptions summary;
    summary.nullIgnore = true;
    view->setSummaryOptions(summary);

    // 4. The template's settings.
    view->setOptionsView(tableViewTemplate.optionsView());
    view->setOptionsBehavior(tableViewTemplate.optionsBehavior());
    view->setOptionsData(tableViewTemplate.optionsData());
    view->setOptionsSelection(tableViewTemplate.optionsSelection());
    view->setOptionsCustomize(tableViewTemplate.optionsCustomize());
    view->setNavigatorButtons(tableViewTemplate.navigatorButtons());
    view->setStyles(tableViewTemplate.styles());

    // 5. A read-only object: nothing to add, change or delete, and no editor on a click.
    if (core::HasFlags(object->Flags, 1)) {
        DataOptions d = view->optionsData();
        d.appending = d.deleting = d.editing = d.inserting = false;
        view->setOptionsData(d);
        BehaviorOptions b = view->optionsBehavior();
        b.immediateEditor = false;
        view->setOptionsBehavior(b);
        ViewOptions v = view->optionsView();
        v.newItemRow = false;
        view->setOptionsView(v);
    }

    // 6. Columns of hidden fields go.
    for (int i = view->columnCount() - 1; i >= 0; --i) {
        GridColumn *column = view->column(i);
        const data::db::Field *field = object->Query.fieldByName(column->fieldName());
        if (!field || !field->isVisible())
            view->deleteColumn(column);
    }

    // 7. Names and editors from the definitions.
    for (int i = 0; i < view->columnCount(); ++i) {
        GridColumn *column = view->column(i);
        const QString f = column->fieldName();
        // The name is built from "col_", the object name and the field name, e.g. object "Orders"
        // and field "price" give MakeSafeName("col_Ordersprice").
        column->setName(core::MakeSafeName(QStringLiteral("col_") + objectName + f));
        const QVariant fieldType = object->GetFieldParam(f, QStringLiteral("fieldtype"));
        const int dataType = object->GetFieldParam(f, QStringLiteral("datatype")).toInt();
        const int controlFlags = object->GetFieldParam(f, QStringLiteral("controlflags")).toInt();
        const QString histList = object->GetFieldParam(f, QStringLiteral("histlist")).toString();
        // The isValid check matters because a missing "fieldtype" would read as 0 through toInt
        // and wrongly pick a type-0 editor. A missing datatype or controlflags reads as 0, which
        // matches no branch, so the column keeps its default editor.
        if (fieldType.isValid() && fieldType.toInt() == 0) {
            // The branches are tried in order. Data type 1 with control flag 1 gets a fixed-list
            // combo of the history list. Data type 1 without that flag gets an MRU edit that
            // remembers up to 16 entries. Data type 2 gets a blob editor. Data type 4 with flag 2
            // gets a text editor.
            if (dataType == 1 && core::HasFlags(controlFlags, 1)) {
                auto props = std::make_unique<ComboBoxProperties>();
                props->setDropDownListStyle(DropDownListStyle::FixedList);
                props->setItemsText(histList);
                column->setProperties(std::move(props));
            } else if (dataType == 1) {
                auto props = std::make_unique<MruEditProperties>();
                props->setShowEllipsis(false);
                props->setMaxItemCount(16);
                props->setLookupItemsText(histList);
                column->setProperties(std::move(props));
            } else if (dataType == 2) {
                column->setPropertiesClassName(QStringLiteral("TcxBlobEditProperties"));
            } else if (dataType == 4 && core::HasFlags(controlFlags, 2)) {
                column->setPropertiesClassName(QStringLiteral("TcxTextEditProperties"));
            }
        }
        // A field of type 1 is a lookup into the object named by "linkobject". It shows that
        // object's "linkfield" and stores its "id", so the linked data must have an "id" field.
        if (fieldType.isValid() && fieldType.toInt() == 1) {
            data::TBizObject *linked =
                dm.GetBizObject(object->GetFieldParam(f, QStringLiteral("linkobject")).toString());
            auto props = std::make_unique<LookupComboBoxProperties>();
            props->setListSource(linked->DataSource);
            props->setListFieldNames(object->GetFieldParam(f, QStringLiteral("linkfield")).toString());
            props->setKeyFieldNames(QStringLiteral("id"));
            column->setProperties(std::move(props));
        }
        // Every column that survives gets the same 30-pixel minimum width.
        column->setMinWidth(30);
    }
    // 8. One layout pass with the new columns.
    view->endUpdate();
    return view;
}

} // namespace ui
