#pragma once
// The object workspace: every business object opened once stays open as a level of ObjectsGrid
// with its table view; switching objects re-reads rows and updates the label and the buttons of
// "Команды". The main window designs the workspace's widgets and owns both them and the workspace;
// the workspace drives those widgets and shows the data module's objects in them.
//
// Where the rest of the window plugs in: the active object's view and dataset (print, export), its
// card's panel (detailPanel), and objectOpened (what follows the views, such as stored layouts).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace data {
class TBizObject;
class TBOUserFuncAction;
class TDM;
namespace db {
class Dataset;
}
}

namespace ui {

namespace grid {
class GridControl;
class GridLevel;
class TableView;
}

class Panel;

class ObjectWorkspace : public QObject {
    Q_OBJECT
public:
    // The window's widgets the workspace drives; none may be null, all outlive the workspace.
    struct Widgets {
        Panel *page = nullptr;                   // PanelObjectLists: the workspace's work panel
        QLabel *currentLevel = nullptr;          // LabelCurrentLevel: the active object's caption
        grid::GridControl *grid = nullptr;       // ObjectsGrid: one level per open object
        Panel *detailPanel = nullptr;            // PanelDetailVGrids: the active object's card
        grid::TableView *viewTemplate = nullptr; // TableViewTemplate: settings every view copies
        QMenu *commands = nullptr;               // "Команды": one button per user command
        QToolBar *objectsBar = nullptr;          // "Объекты": shown with the workspace
        QToolBar *propertiesBar = nullptr;       // "Свойства": hidden with the workspace
        QWidget *focusOnClose = nullptr;         // takes the focus from views being closed
    };

    explicit ObjectWorkspace(const Widgets &widgets, QObject *parent = nullptr);
    ~ObjectWorkspace() override;

    // The data module whose objects are shown (not owned). Until one is set, and after it is
    // gone, nothing opens and closing has nothing to do.
    void setDataModule(data::TDM *dm);
    data::TDM *dataModule() const;

    // Opens the object of that name or re-activates its level, after ConfirmCancelEdit. A level
    // is built once: its view, its command buttons, its editing options; an open object re-reads
    // its rows instead (a failed re-read keeps the rows it had). Errors of the build (a missing
    // object, a broken lookup) propagate and leave no level behind.
    void OpenObject(const QString &name);
    // Closes the levels of one object ("" for all): their command buttons go, the history lists
    // of their MRU columns are written back into the field definitions, and the levels are freed.
    // Closing all also frees the data module's user-command actions.
    void CloseObjects(const QString &name);
    // True when the user may leave the active object: no pending edit, or the user agreed to drop
    // it (then it is cancelled). Asks through the dialog service.
    bool ConfirmCancelEdit();
    // Shows the active level's caption and makes only its object's commands visible.
    void ShowCurrentLevel();

    // The active level, its table view and its object's dataset; null when no object is open.
    grid::GridLevel *activeLevel() const;
    grid::TableView *activeView() const;
    data::TBizObject *activeObject() const;
    data::db::Dataset *activeDataset() const;
    // The panel the active object's card goes into.
    Panel *detailPanel() const { return m_w.detailPanel; }
    // The buttons of "Команды", one per user-command action of an open object, in the order made.
    QList<QAction *> commandButtons() const { return m_commandButtons; }

signals:
    // The object's level is the active one after OpenObject; built is true the first time.
    void objectOpened(const QString &name, bool built);

private:
    void ObjectsGridActiveTabChanged(grid::GridControl &sender, grid::GridLevel *level);
    grid::GridLevel *findLevel(const QString &name) const;
    grid::GridLevel *buildLevel(const QString &name, data::TBizObject &object);
    void addCommandButtons(data::TBizObject &object);
    QAction *makeCommandButton(data::TBOUserFuncAction &action);
    void removeCommandButtons(const QString &objectName);
    // Writes a column's history list back into its field definition.
    void writeHistoryList(data::TBizObject &object, const QString &fieldName, const QStringList &items);

    Widgets m_w;
    QPointer<data::TDM> m_dm;
    QList<QAction *> m_commandButtons;
};

} // namespace ui
