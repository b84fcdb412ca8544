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
#include <QPointer>

class QAction;
class QFrame;
class QLabel;
class QProgressBar;
class QToolBar;

namespace data {
class TDM;
}

namespace ui {

class ApplicationEvents;
class ComponentOwner;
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
    QFrame *dxNavBar1;
    Splitter *cxSplitter1;
    Panel *PanelObjectLists;
    QLabel *LabelCurrentLevel;
    QFrame *ObjectsGrid;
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

protected:
    bool event(QEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    void buildComponents();

    ComponentOwner &m_application;
};

} // namespace ui
