// The object workspace: every object opened once stays open as a level of ObjectsGrid with its
// table view; switching objects re-reads rows and updates the label, the card and the commands.

#include "core/errors.h"
#include "core/utils.h"
#include "data/data_module.h"
#include "data/user_func_action.h"
#include "ui/grid/grid_control.h"
#include "ui/grid/grid_level.h"
#include "ui/grid/mru_edit_properties.h"
#include "ui/grid/table_view.h"
#include "ui/shell/main_window.h"
#include "ui/shell/nav_bar.h"
#include "ui/shell/object_view_builder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace ui {

namespace {
// The hourglass for as long as the operation runs, whatever leaves it.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

data::TBOUserFuncAction *boundAction(const QAction *button)
{
    return qobject_cast<data::TBOUserFuncAction *>(button->property("userAction").value<QObject *>());
}
} // namespace

bool TFmain::ConfirmCancelEdit()
{
    grid::GridLevel *level = ObjectsGrid->activeLevel();
    if (!level || !DM)
        return true;
    data::TBizObject *object = DM->GetBizObject(level->name());
    if (!object->Query.isEditing())
        return true;
    if (!data::AskYesNo(windowTitle(), QStringLiteral("Данные в режиме изменения. Отменить изменения?")))
        return false;
    object->Query.cancel();
    return true;
}

void TFmain::OpenObject(const QString &name)
{
    if (!ConfirmCancelEdit())
        return;
    BusyCursor busy;
    ShowPanel(PanelObjectLists);
    EditObjects->hide();
    ShowObjects->show();

    grid::GridLevel *level = nullptr;
    for (int i = 0; i < ObjectsGrid->levelCount(); ++i)
        if (ObjectsGrid->level(i)->name() == name)
            level = ObjectsGrid->level(i);

    data::TBizObject *object = DM->GetBizObject(name);
    const bool build = level == nullptr;
    if (build) {
        level = ObjectsGrid->addLevel(name);
        level->setCaption(object->Caption);
        grid::TableView *view = CreateObjectView(*DM, *TableViewTemplate, *level, name);

        // The detail card of the object is created here once cards exist.

        // One button in "Команды" per user command of the object, in parameter order.
        for (const auto &[fieldName, params] : object->Params) {
            if (object->GetFieldParam(fieldName, QStringLiteral("fieldtype")).toInt() != 3)
                continue;
            const QString actionName = object->GetFieldParam(fieldName, QStringLiteral("action_name")).toString();
            for (const auto &action : DM->ALUserFinctions()) {
                if (action->objectName() != actionName)
                    continue;
                data::TBOUserFuncAction *userAction = action.get();
                auto *button = new QAction(userAction->caption(), dxBarUserFunctions);
                button->setObjectName(QStringLiteral("button_") + actionName);
                button->setToolTip(userAction->hint());
                button->setStatusTip(userAction->hint());
                button->setVisible(userAction->isVisible());
                button->setProperty("userAction", QVariant::fromValue<QObject *>(userAction));
                connect(userAction, &data::TBOUserFuncAction::changed, button, [button, userAction] {
                    button->setText(userAction->caption());
                    button->setToolTip(userAction->hint());
                    button->setStatusTip(userAction->hint());
                    button->setVisible(userAction->isVisible());
                });
                connect(userAction, &QObject::destroyed, button, [this, button] {
                    m_commandButtons.removeAll(button);
                    button->deleteLater();
                });
                connect(button, &QAction::triggered, this, [userAction = QPointer<data::TBOUserFuncAction>(userAction)] {
                    core::guard([&] {
                        if (userAction)
                            userAction->execute();
                    });
                });
                dxBarUserFunctions->addAction(button);
                m_commandButtons.append(button);
            }
        }

        // The card's rows, editors and stored layout are set up here once cards exist.

        // Only "bo_04" takes new and deleted rows in the workspace.
        if (name != QStringLiteral("bo_04")) {
            grid::DataOptions d = view->optionsData();
            d.appending = d.inserting = d.deleting = false;
            view->setOptionsData(d);
            grid::ViewOptions v = view->optionsView();
            v.newItemRow = false;
            view->setOptionsView(v);
        }
    } else {
        // Re-reading the rows of an open object: a failure keeps the rows it had.
        try {
            object->Query.refresh();
        } catch (...) {
        }
    }
    ObjectsGrid->setActiveLevel(level);
    if (build && level->gridView())
        level->gridView()->applyBestFit();
    ObjectsGridActiveTabChanged(*ObjectsGrid, level);
    // The view store attaches to the grid here once it exists.
}

void TFmain::ShowCurrentLevel()
{
    grid::GridLevel *level = ObjectsGrid->activeLevel();
    if (!level)
        return;
    LabelCurrentLevel->setText(level->caption());
    // Only the active object's card shows once cards exist.
    const QString objectName = level->name().toUpper();
    if (DM)
        for (const auto &action : DM->ALUserFinctions())
            action->setVisible(action->ObjectName == objectName);
}

void TFmain::ObjectsGridActiveTabChanged(grid::GridControl &, grid::GridLevel *)
{
    ShowCurrentLevel();
}

QList<QAction *> TFmain::userCommandButtons() const { return m_commandButtons; }

void TFmain::writeHistoryList(data::TBizObject &object, const QString &fieldName, const QStringList &list)
{
    QStringList items;
    for (const QString &item : list)
        if (!item.contains(QLatin1Char('\r')) && !item.contains(QLatin1Char('\n')))
            items.append(item);
    auto join = [](const QStringList &l) {
        QString text;
        for (const QString &item : l)
            text += item + QStringLiteral("\r\n");
        return text;
    };
    QString text = join(items);
    while (text.size() > 249) {
        items.removeLast();
        text = join(items);
    }
    DM->ADOEditDataCommand.setText(QStringLiteral("update orvel_objects_fields set hist_list=:hl where id=")
                                   + QString::number(object.GetFieldParam(fieldName, QStringLiteral("id")).toInt()));
    DM->ADOEditDataCommand.setParameter(0, text);
    DM->ADOEditDataCommand.execute();
}

void TFmain::CloseObjects(const QString &name)
{
    if (!DM)
        return;
    dxNavBar1->setFocus();
    for (int i = ObjectsGrid->levelCount() - 1; i >= 0; --i) {
        grid::GridLevel *level = ObjectsGrid->level(i);
        if (!name.isEmpty() && level->name() != name)
            continue;
        data::TBizObject *object = DM->GetBizObject(level->name());
        grid::TableView *view = level->gridView();

        // The command buttons of this object go; those of other open objects stay usable.
        const QString upper = level->name().toUpper();
        for (int b = m_commandButtons.size() - 1; b >= 0; --b) {
            QAction *button = m_commandButtons.at(b);
            data::TBOUserFuncAction *action = boundAction(button);
            if (name.isEmpty() || !action || action->ObjectName == upper) {
                m_commandButtons.removeAt(b);
                delete button;
            }
        }
        // Actions are freed only when everything closes; an object closed on its own keeps them
        // with its cached business object and binds new buttons when it opens again.
        if (name.isEmpty())
            DM->freeUserActions();

        if (view) {
            for (int c = 0; c < view->columnCount(); ++c) {
                grid::GridColumn *column = view->column(c);
                const QString f = column->fieldName();
                if (object->GetFieldParam(f, QStringLiteral("fieldtype")).toInt() == 0
                    && object->GetFieldParam(f, QStringLiteral("datatype")).toInt() == 1
                    && column->propertiesClassName() == QStringLiteral("TcxMRUEditProperties"))
                    writeHistoryList(*object, f,
                                     static_cast<grid::MruEditProperties *>(column->properties())->lookupItems());
            }
        }
        // The object's card is freed here once cards exist.
        ObjectsGrid->removeLevel(level);
    }
}

void TFmain::ActionRefreshExecute()
{
    grid::GridLevel *level = ObjectsGrid->activeLevel();
    if (!level)
        return;
    const QString name = level->name();
    // The view store saves and steps aside here once it exists.
    try {
        DM->GetBizObject(name)->Query.refresh();
    } catch (...) {
        // Dropped without a message; the object is rebuilt below anyway.
    }
    CloseObjects(name);
    OpenObject(name);
    // The view store reloads and resumes here once it exists.
}

} // namespace ui
