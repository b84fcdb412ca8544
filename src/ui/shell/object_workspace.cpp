/*
 * Opens the data module's business objects as levels of the objects grid, and closes them again.
 * OpenObject finds the level or builds it: buildLevel makes the view through CreateObjectView and
 * limits row editing, and addCommandButtons adds the menu actions. It then activates the level,
 * and ShowCurrentLevel sets the caption and which actions are visible. m_commandButtons is shared
 * state: buttons are added per opened object and leave it through removeCommandButtons or when
 * their action is destroyed. CloseObjects goes through the levels backwards, writes each MRU
 * history list back through the data module's edit command and removes the level.
 */
#include "ui/shell/object_workspace.h"

#include "core/errors.h"
#include "core/utils.h"
#include "data/data_module.h"
#include "data/user_func_action.h"
#include "ui/grid/grid_control.h"
#include "ui/grid/grid_level.h"
#include "ui/grid/mru_edit_properties.h"
#include "ui/grid/table_view.h"
#include "ui/shell/object_view_builder.h"
#include "ui/shell/panel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace ui {

namespace {
// The hourglass for as long as the operation runs, whatever leaves it.
struct BusyCursor {
    // Qt stacks override cursors, so each construction is paired with one restore in the
    // destructor, which runs even when the guarded code throws.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Reads back the action that makeCommandButton stored on the button. It gives null when the
// property is unset, because value<QObject *>() then yields null and qobject_cast passes null
// through.
data::TBOUserFuncAction *boundAction(const QAction *button)
{
    return qobject_cast<data::TBOUserFuncAction *>(button->property("userAction").value<QObject *>());
}

// Only "bo_04" takes new and deleted rows in the workspace.
bool takesNewRows(const QString &objectName) { return objectName == QStringLiteral("bo_04"); }
} // namespace

// Hooks the grid's active-tab callback so that a tab switch refreshes the caption and the command
// visibility. The destructor clears the hook because the grid outlives the workspace and would
// otherwise call into it.
ObjectWorkspace::ObjectWorkspace(const Widgets &widgets, QObject *parent) : QObject(parent), m_w(widgets)
{
    Q_ASSERT(m_w.page && m_w.currentLevel && m_w.grid && m_w.detailPanel && m_w.viewTemplate && m_w.commands
             && m_w.objectsBar && m_w.propertiesBar && m_w.focusOnClose);
    setObjectName(QStringLiteral("ObjectWorkspace"));
    m_w.grid->onActiveTabChanged = [this](grid::GridControl &sender, grid::GridLevel *level) {
        ObjectsGridActiveTabChanged(sender, level);
    };
}

ObjectWorkspace::~ObjectWorkspace() { m_w.grid->onActiveTabChanged = nullptr; }

void ObjectWorkspace::setDataModule(data::TDM *dm) { m_dm = dm; }

data::TDM *ObjectWorkspace::dataModule() const { return m_dm; }

grid::GridLevel *ObjectWorkspace::activeLevel() const { return m_w.grid->activeLevel(); }

grid::TableView *ObjectWorkspace::activeView() const
{
    grid::GridLevel *level = activeLevel();
    return level ? level->gridView() : nullptr;
}

// Objects are looked up by the level's name, which buildLevel set to the object name.
data::TBizObject *ObjectWorkspace::activeObject() const
{
    grid::GridLevel *level = activeLevel();
    if (!level || !m_dm)
        return nullptr;
    return m_dm->GetBizObject(level->name());
}

data::db::Dataset *ObjectWorkspace::activeDataset() const
{
    data::TBizObject *object = activeObject();
    return object ? &object->Query : nullptr;
}

// Returns true at once when nothing is being edited. Otherwise it asks, with the window title as
// caption, and cancels only on Yes. A No leaves the dataset editing, and callers must not switch
// objects.
bool ObjectWorkspace::ConfirmCancelEdit()
{
    data::TBizObject *object = activeObject();
    if (!object || !object->Query.isEditing())
        return true;
    if (!data::AskYesNo(m_w.page->window()->windowTitle(),
                        QStringLiteral("Данные в режиме изменения. Отменить изменения?")))
        return false;
    object->Query.cancel();
    return true;
}

// Linear search by level name in which the first match wins. Null means the object is not open.
grid::GridLevel *ObjectWorkspace::findLevel(const QString &name) const
{
    for (int i = 0; i < m_w.grid->levelCount(); ++i)
        if (m_w.grid->level(i)->name() == name)
            return m_w.grid->level(i);
    return nullptr;
}

// The steps run in order: the pending edit is settled first, then the work panel and toolbars
// change, and only then is the level found or built. The first call for a name builds the level
// and its buttons and emits built true. A later call only refreshes the query and emits built
// false.
void ObjectWorkspace::OpenObject(const QString &name)
{
    if (!m_dm || !ConfirmCancelEdit())
        return;
    BusyCursor busy;
    showWorkPanel(m_w.page);
    m_w.propertiesBar->hide();
    m_w.objectsBar->show();

    data::TBizObject *object = m_dm->GetBizObject(name);
    grid::GridLevel *level = findLevel(name);
    const bool build = level == nullptr;
    if (build) {
        level = buildLevel(name, *object);
        addCommandButtons(*object);
    } else {
        // Re-reading the rows of an open object: a failure keeps the rows it had.
        try {
            object->Query.refresh();
        } catch (...) { }
    }
    Q_ASSERT(level->gridView());
    // Fitted before the level becomes active: activating it lets the view store take the built
    // layout and apply a stored view, whose widths a later fit would overwrite.
    if (build)
        level->gridView()->applyBestFit();
    // The handler is also called directly, so the caption and command visibility are refreshed on
    // every open, whatever activation did.
    m_w.grid->setActiveLevel(level);
    ObjectsGridActiveTabChanged(*m_w.grid, level);
    emit objectOpened(name, build);
}

// The level is added first because CreateObjectView installs the view on it. On failure the level
// is removed and the error rethrown. Any object that takesNewRows rejects loses appending,
// inserting, deleting and the new-item row.
grid::GridLevel *ObjectWorkspace::buildLevel(const QString &name, data::TBizObject &object)
{
    grid::GridLevel *level = m_w.grid->addLevel(name);
    level->setCaption(object.Caption);
    grid::TableView *view = nullptr;
    try {
        view = CreateObjectView(*m_dm, *m_w.viewTemplate, *level, name);
    } catch (...) {
        // A half-built view would stay as an open object that never shows its rows.
        m_w.grid->removeLevel(level);
        throw;
    }
    if (!takesNewRows(name)) {
        grid::DataOptions d = view->optionsData();
        d.appending = d.inserting = d.deleting = false;
        view->setOptionsData(d);
        grid::ViewOptions v = view->optionsView();
        v.newItemRow = false;
        view->setOptionsView(v);
    }
    return level;
}

void ObjectWorkspace::addCommandButtons(data::TBizObject &object)
{
    // One button per user command of the object, in parameter order.
    for (const auto &[fieldName, params] : object.Params) {
        // Only fields whose fieldtype parameter is 3 give buttons. The action is matched by
        // objectName against action_name: no match adds nothing, and each action with that name
        // adds a button.
        if (object.GetFieldParam(fieldName, QStringLiteral("fieldtype")).toInt() != 3)
            continue;
        const QString actionName = object.GetFieldParam(fieldName, QStringLiteral("action_name")).toString();
        for (const auto &action : m_dm->ALUserFinctions())
            if (action->objectName() == actionName)
                m_commandButtons.append(makeCommandButton(*action));
    }
}

// The button copies the action's caption, hint and visibility now, and again on every changed
// signal. The userAction property keeps the action for removeCommandButtons. If the action is
// destroyed, the button leaves m_commandButtons and is deleted later. The QPointer makes a click
// after that do nothing, and execute runs inside core::guard.
QAction *ObjectWorkspace::makeCommandButton(data::TBOUserFuncAction &action)
{
    auto *button = new QAction(action.caption(), m_w.commands);
    button->setObjectName(QStringLiteral("button_") + action.objectName());
    button->setToolTip(action.hint());
    button->setStatusTip(action.hint());
    button->setVisible(action.isVisible());
    button->setProperty("userAction", QVariant::fromValue<QObject *>(&action));
    data::TBOUserFuncAction *userAction = &action;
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
    connect(button, &QAction::triggered, button, [userAction = QPointer<data::TBOUserFuncAction>(userAction)] {
        core::guard([&] {
            if (userAction)
                userAction->execute();
        });
    });
    m_w.commands->addAction(button);
    return button;
}

// Action ObjectName is compared with the upper-cased level name: a level named bo_04 shows only
// actions whose ObjectName is BO_04, and every other action is hidden.
void ObjectWorkspace::ShowCurrentLevel()
{
    grid::GridLevel *level = activeLevel();
    if (!level)
        return;
    m_w.currentLevel->setText(level->caption());
    const QString objectName = level->name().toUpper();
    if (m_dm)
        for (const auto &action : m_dm->ALUserFinctions())
            action->setVisible(action->ObjectName == objectName);
}

void ObjectWorkspace::ObjectsGridActiveTabChanged(grid::GridControl &, grid::GridLevel *) { ShowCurrentLevel(); }

// Items holding CR or LF are dropped because the stored text is CRLF-terminated lines. Trailing
// items are then removed until the text is at most 249 characters: three 100-character items join
// to 306, and dropping the last leaves 204. The field's id parameter picks the row to update.
void ObjectWorkspace::writeHistoryList(data::TBizObject &object, const QString &fieldName, const QStringList &list)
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
    m_dm->ADOEditDataCommand.setText(QStringLiteral("update orvel_objects_fields set hist_list=:hl where id=")
                                     + QString::number(object.GetFieldParam(fieldName, QStringLiteral("id")).toInt()));
    m_dm->ADOEditDataCommand.setParameter(0, text);
    m_dm->ADOEditDataCommand.execute();
}

void ObjectWorkspace::removeCommandButtons(const QString &objectName)
{
    // The buttons of that object go ("" for all); those of other open objects stay usable.
    const QString upper = objectName.toUpper();
    // Walks backwards so that removeAt does not shift entries still to be visited. A button
    // without a bound action is removed whatever the name.
    for (int b = m_commandButtons.size() - 1; b >= 0; --b) {
        QAction *button = m_commandButtons.at(b);
        data::TBOUserFuncAction *action = boundAction(button);
        if (objectName.isEmpty() || !action || action->ObjectName == upper) {
            m_commandButtons.removeAt(b);
            delete button;
        }
    }
}

void ObjectWorkspace::CloseObjects(const QString &name)
{
    if (!m_dm)
        return;
    // Focus moves off first so that no view being freed keeps it.
    m_w.focusOnClose->setFocus();
    // Backwards because removeLevel shifts the indices of later levels.
    for (int i = m_w.grid->levelCount() - 1; i >= 0; --i) {
        grid::GridLevel *level = m_w.grid->level(i);
        if (!name.isEmpty() && level->name() != name)
            continue;
        data::TBizObject *object = m_dm->GetBizObject(level->name());
        grid::TableView *view = level->gridView();

        // With a name only that level's buttons go. With "" every remaining button goes on each
        // pass.
        removeCommandButtons(name.isEmpty() ? QString() : level->name());
        // Actions are freed only when everything closes; an object closed on its own keeps them
        // with its cached business object and binds new buttons when it opens again.
        if (name.isEmpty())
            m_dm->freeUserActions();

        // Only columns with fieldtype 0, datatype 1 and the MRU editor class carry a history list.
        // The static_cast relies on the class-name check.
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
        m_w.grid->removeLevel(level);
    }
    // After closing all, no level and no button may remain.
    Q_ASSERT(!name.isEmpty() || m_w.grid->levelCount() == 0);
    Q_ASSERT(!name.isEmpty() || m_commandButtons.isEmpty());
}

} // namespace ui
