#pragma once
// The main window Fmain: the panels of the object workspace and of the parameter editor sharing
// one place, the toolbars and the command set, the status bar, the application-wide error handler,
// and the order in which the window brings the program up (FormCreate). It owns the object
// workspace (ObjectWorkspace), which drives the workspace's panel, and is the data module's host.
//
// Two-step creation, as the application object does it: CreateForm builds the component tree,
// hands the window to the application's ComponentOwner and only then runs FormCreate, so the data
// module that FormCreate creates is the newer component and is freed first, while the window that
// it asks to close its objects still exists.

#include "data/data_module_host.h"
#include "script/host_object.h"
#include "ui/shell/object_workspace.h"
#include "ui/shell/panel.h"

#include <QMainWindow>

#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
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
class TGridViewStore;
class NavBar;
class Splitter;
class StatusBar;

class TFmain : public QMainWindow, private data::DataModuleHost {
    Q_OBJECT
public:
    // Builds the window, adopts it into application and runs FormCreate inside the guard: an error
    // of any step ends the remaining steps, is reported like every unhandled error, and the window
    // is returned all the same. Never null; owned by application.
    static TFmain *CreateForm(ComponentOwner &application);

    // The component tree only, as designed; FormCreate has not run.
    explicit TFmain(ComponentOwner &application, QWidget *parent = nullptr);
    // Runs FormDestroy. A data module still alive is freed first: it calls back into the window.
    ~TFmain() override;

    // Lays out the panels among container's children by their tag (null: the window's client
    // area), descending into every panel whatever its tag.
    void SetupPanels(QWidget *container = nullptr);
    // Makes panel the one visible work panel (tag 2) among its siblings; nothing when visible.
    void ShowPanel(QWidget *panel);

    // The data module FormCreate made (owned by the application); null before FormCreate and
    // once the application has freed it.
    data::TDM *dataModule() const;
    // The object workspace, owned by the window for its whole life.
    ObjectWorkspace &workspace() const { return *m_workspace; }
    // What the error indicator shows; empty until the first error.
    const QString &lastErrorText() const { return LastErrorText; }

    // Before another screen takes the object grid's place: the view store writes its file, stops
    // following the grid and lets go of it; the next opening of an object attaches it again and
    // reads the file again. Errors writing the file propagate.
    void DetachViewStore();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    void FormCreate();
    void FormDestroy();

    void buildComponents();
    void buildCommandSet();
    QAction *makeAction(const char *name, const QString &caption, const QString &hint, std::function<void()> execute);

    // The command set: about, help, refresh, idle processing, the error handler and indicator.
    void ActionShowAboutExecute();
    void ShowHelpExecute();
    void ActionRefreshExecute();
    // Print preview and export of the active object's grid view; nothing while no object is open.
    void ActionPrintExecute();
    void ActionExportToExcelExecute();
    void ActionExportToHTMLExecute();
    void ApplicationEvents1Idle();
    void ApplicationEvents1Exception(const QString &message);
    void SBarPanels3Click();
    // The script host's error event: one box with source, line, text and description.
    void ScriptControl1Error(const script::ScriptErrorInfo &error);

    // The data module's host: the workspace's views, the codec, the script host, the hourglass
    // and the progress bar. The window has no parameter editor, so its card calls do nothing.
    void CloseObjects(const QString &name) override;
    void LockTypeRows(bool lock) override;
    void decodeTemplate(const QString &source, const QString &target, const QString &key) override;
    void runScript(const QString &code) override;
    void setBusyCursor(bool busy) override;
    void resetProgress() override;
    void setCardGridMode(bool gridMode) override;
    void applyDataTypeRows() override;

    ComponentOwner &m_application;
    QPointer<data::TDM> DM;
    QString LastErrorText;
    std::unique_ptr<ObjectWorkspace> m_workspace;
    // The named views of ObjectsGrid's views, in ObjectsGrid.gvstore beside the program. Declared
    // after the workspace: it gives the grid the workspace's tab handler back when it goes.
    std::unique_ptr<TGridViewStore> ViewStore;
    // Attaches the store to ObjectsGrid and the chooser once an object is open, unless it is on.
    void attachViewStore();
    // Loads the store file and switches the store on, also when the file cannot be read whole.
    void loadViewStore();

    QToolBar *ShowObjects; // toolbar "Объекты"
    QToolBar *EditObjects; // toolbar "Свойства"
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
    QAction *ActionExportToXLSX; // "Экспорт" offers newer spreadsheet and plain formats as well
    QAction *ActionExportToCSV;
    QAction *ShowHelp;
    // Toolbar "Объекты".
    QComboBox *cxMRUEdit1;      // the view chooser
    QToolButton *dxBarSubItem3; // "Экспорт"
    QToolButton *dxBarUserFunctionsButton;
    QMenu *dxBarUserFunctions; // "Команды"
    QToolButton *dxBarButton3; // about, with the help drop-down
    QMenu *dxBarPopupMenuHelp;
    // Toolbar "Свойства": the navigator of the field definitions.
    QAction *dxBarDBNavInsert1;
    QAction *dxBarDBNavDelete1;
    QAction *dxBarDBNavEdit1;
    QAction *dxBarDBNavPost1;
    QAction *dxBarDBNavCancel1;
    // The dataset behind the navigator of toolbar "Свойства" (the field definitions), once the
    // parameter editor binds it.
    QPointer<data::db::Dataset> m_fieldDefsNavigatorSource;
};

} // namespace ui
