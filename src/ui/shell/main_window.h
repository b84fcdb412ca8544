#pragma once
// The main window Fmain: the panels of the object workspace and of the parameter editor sharing
// one place, the status bar, the application-wide error handler, and the order in which the
// window brings the program up (FormCreate).
//
// Two-step creation, as the application object does it: CreateForm builds the component tree,
// hands the window to the application's ComponentOwner and only then runs FormCreate, so the data
// module that FormCreate creates is the newer component and is freed first, while the window that
// it asks to close its objects still exists.

#include "ui/shell/panel.h"

#include <QMainWindow>
#include "script/host_object.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QToolButton;
class QLabel;
class QProgressBar;
class QToolBar;

namespace data {
class TBizObject;
class TDM;
namespace db {
class Dataset;
}
}

namespace script {
class ScriptHost;
struct ScriptErrorInfo;
}

namespace ui {

namespace grid {
class GridControl;
class GridLevel;
class TableView;
}

class ApplicationEvents;
class ComponentOwner;
class NavBar;
class Splitter;
class StatusBar;

class TFmain : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window, adopts it into application and runs FormCreate inside the guard: an error
    // of any step ends the remaining steps, is reported like every unhandled error, and the window
    // is returned all the same. Never null; owned by application.
    static TFmain *CreateForm(ComponentOwner &application);

    // The component tree only, as designed; FormCreate has not run.
    explicit TFmain(ComponentOwner &application, QWidget *parent = nullptr);
    // Runs FormDestroy.
    ~TFmain() override;

    void FormCreate();
    void FormDestroy();

    // Lays out the panels among container's children by their tag (null: the window's client
    // area), descending into every panel whatever its tag.
    void SetupPanels(QWidget *container = nullptr);
    // Makes panel the one visible work panel (tag 2) among its siblings; nothing when visible.
    void ShowPanel(QWidget *panel);

    // Closes the views of one object ("" for all); called by the data module as it is destroyed.
    void CloseObjects(const QString &name);

    void ActionShowAboutExecute();
    // The script host's error event: one box with source, line, text and description.
    void ScriptControl1Error(const script::ScriptErrorInfo &error);

    // The command set: navigation, toolbars, help, the unsaved-edit guard, idle processing.
    // True when the user may leave the active object (a pending edit is dropped on Yes).
    bool ConfirmCancelEdit();
    void ShowHelpExecute();
    void ApplicationEvents1Idle();
    // Opens or re-activates an object of the workspace.
    void OpenObject(const QString &name);
    void ActionRefreshExecute();

    // The object workspace.
    void ShowCurrentLevel();
    void ObjectsGridActiveTabChanged(grid::GridControl &sender, grid::GridLevel *level);
    // The command buttons of "Команды" (one per user-command action of an open object).
    QList<QAction *> userCommandButtons() const;
    void ApplicationEvents1Exception(const QString &message);
    void SBarPanels3Click();

    // The data module, created by FormCreate and owned by the application.
    QPointer<data::TDM> DM;
    // What the error indicator shows; empty until the first error.
    QString LastErrorText;

    QToolBar *ShowObjects;  // toolbar "Объекты"
    QToolBar *EditObjects;  // toolbar "Свойства"
    Panel *syspanel;
    Panel *ViewPanel;
    NavBar *dxNavBar1;
    Splitter *cxSplitter1;
    Panel *PanelObjectLists;
    QLabel *LabelCurrentLevel;
    grid::GridControl *ObjectsGrid;
    // The unattached view whose settings every object view copies.
    grid::TableView *TableViewTemplate;
    Splitter *SplitterObjectsGrid;
    Panel *PanelDetailVGrids;
    Panel *PanelObjectsEdit;
    Panel *PanelObjFields;
    Splitter *cxSplitter2;
    Panel *Panel1;
    StatusBar *SBar;
    QProgressBar *DisplayProgress;
    ApplicationEvents *ApplicationEvents1;
    QAction *ActionShowAbout;
    // The script host and the display object it shows scripts.
    std::unique_ptr<script::ScriptHost> ScriptControl1;
    script::ObjectRef Display;
    // Actions of AL1.
    QList<QAction *> AL1;
    QAction *ActionOO_localp;
    QAction *ActionOO_extp;
    QAction *ActionOO_vidyuslugi;
    QAction *ActionOO_factyuslug;
    QAction *ActionOO_analiz1;
    QAction *ActionEditObjects;
    QAction *ActionPrint;
    QAction *ActionRefresh;
    QAction *ActionExportToExcel;
    QAction *ActionExportToHTML;
    QAction *ShowHelp;
    // Toolbar "Объекты".
    QComboBox *cxMRUEdit1;       // the view chooser
    QToolButton *dxBarSubItem3;  // "Экспорт"
    QToolButton *dxBarUserFunctionsButton;
    QMenu *dxBarUserFunctions;   // "Команды"
    QToolButton *dxBarButton3;   // about, with the help drop-down
    QMenu *dxBarPopupMenuHelp;
    // Toolbar "Свойства": the navigator of the field definitions.
    QAction *dxBarDBNavInsert1;
    QAction *dxBarDBNavDelete1;
    QAction *dxBarDBNavEdit1;
    QAction *dxBarDBNavPost1;
    QAction *dxBarDBNavCancel1;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    void buildComponents();
    void buildCommandSet();
    QAction *makeAction(const char *name, const QString &caption, const QString &hint,
                        std::function<void()> execute);

    ComponentOwner &m_application;
    // Writes a column's history list back into its field definition.
    void writeHistoryList(data::TBizObject &object, const QString &fieldName, const QStringList &items);
    // The buttons of "Команды", each bound to one user-command action.
    QList<QAction *> m_commandButtons;
    // The dataset behind the navigator of toolbar "Свойства" (the field definitions), once the
    // parameter editor binds it.
    QPointer<data::db::Dataset> m_fieldDefsNavigatorSource;
};

} // namespace ui
