/*
 * Builds the main window and wires its parts. The constructor lays out panels, splitters,
 * toolbars, the status bar, the object workspace and the script host. FormCreate, run through
 * CreateForm after the window is adopted, creates the data module, the view store and the script
 * display object and then opens the database. The view store is attached to the objects grid when
 * the workspace reports an opened object. It is saved when it is detached or when the window is
 * destroyed. Exceptions reported by ApplicationEvents are logged, light the status-bar indicator
 * and are shown again when the indicator is clicked.
 */
#include "ui/shell/main_window.h"

#include "codec/en_dec_compress.h"
#include "core/clock.h"
#include "core/dialog_service.h"
#include "core/error_log.h"
#include "core/errors.h"
#include "core/platform.h"
#include "data/data_module.h"
#include "ui/grid/grid_control.h"
#include "ui/grid/table_view.h"
#include "script/error_box.h"
#include "script/script_host.h"
#include "scriptdb/scriptdb.h"
#include "ui/shell/about_form.h"
#include "ui/shell/display.h"
#include "ui/shell/grid_view_store.h"
#include "ui/shell/object_view_builder.h"
#include "ui/shell/object_workspace.h"
#include "ui/shell/nav_bar.h"
#include "ui/shell/align_layout.h"
#include "ui/shell/application_events.h"
#include "ui/shell/component_owner.h"
#include "ui/shell/error_indicator.h"
#include "ui/shell/splitter.h"
#include "ui/shell/status_bar.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace ui {

namespace {
const QString kErrorCaption = QStringLiteral("Ошибка");

} // namespace

TFmain *TFmain::CreateForm(ComponentOwner &application)
{
    // The form is adopted before FormCreate, so the data module FormCreate adopts is newer and is
    // freed before the form.
    TFmain *form = application.adopt(std::make_unique<TFmain>(application));
    core::guard([form] { form->FormCreate(); });
    return form;
}

TFmain::TFmain(ComponentOwner &application, QWidget *parent) : QMainWindow(parent), m_application(application)
{
    setObjectName(QStringLiteral("Fmain"));
    buildComponents();
    // The window system would choose the size; three quarters of the screen is what it usually picks.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 3 / 4);
}

TFmain::~TFmain()
{
    // If the application has already freed the module, the QPointer DM is null and the delete
    // below does nothing.
    core::guard([this] { FormDestroy(); });
    // The application frees the data module first; a window deleted on its own frees it here,
    // while the workspace the module asks to close its objects still exists.
    delete DM.data();
    ScriptControl1.reset();
}

data::TDM *TFmain::dataModule() const { return DM; }

void TFmain::ScriptControl1Error(const script::ScriptErrorInfo &error)
{
    // Each script error is shown as a modal message, with caption and text built by the script
    // error-box helpers.
    core::dialogs().showMessage(script::errorBoxCaption(), script::errorBoxText(error), core::MessageIcon::Error);
}

void TFmain::buildComponents()
{
    // Panel tags drive SetupPanels: 0 for syspanel, 1 for ViewPanel, 2 for the work pages that get
    // swapped, and 3 for panels inside them.
    ApplicationEvents1 = new ApplicationEvents(this);
    connect(ApplicationEvents1, &ApplicationEvents::exception, this, &TFmain::ApplicationEvents1Exception);

    ActionShowAbout = new QAction(QStringLiteral("About"), this);
    ActionShowAbout->setObjectName(QStringLiteral("ActionShowAbout"));
    connect(ActionShowAbout, &QAction::triggered, this, [this] { core::guard([this] { ActionShowAboutExecute(); }); });
    addAction(ActionShowAbout);

    // Each toolbar on a row of its own; only one of them is meant to show at a time.
    ShowObjects = new QToolBar(QStringLiteral("Объекты"), this);
    ShowObjects->setObjectName(QStringLiteral("ShowObjects"));
    EditObjects = new QToolBar(QStringLiteral("Свойства"), this);
    EditObjects->setObjectName(QStringLiteral("EditObjects"));
    for (QToolBar *bar : {ShowObjects, EditObjects}) {
        bar->setMovable(false);
        bar->setFloatable(false);
    }
    addToolBar(Qt::TopToolBarArea, ShowObjects);
    // The break puts EditObjects on a row below ShowObjects.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, EditObjects);
    EditObjects->hide();

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto *clientLayout = new AlignLayout(client);
    setCentralWidget(client);

    // Panels are designed at arbitrary places with a wide bevel; SetupPanels makes the window usable.
    syspanel = new Panel(QStringLiteral("syspanel"), 0, client);
    syspanel->resize(400, 41);
    clientLayout->addWidget(syspanel);
    setAlign(syspanel, Align::Top);
    syspanel->hide();

    ViewPanel = new Panel(QStringLiteral("ViewPanel"), 1, client);
    ViewPanel->setGeometry(16, 16, 560, 380);
    clientLayout->addWidget(ViewPanel);

    dxNavBar1 = new NavBar(ViewPanel);
    dxNavBar1->resize(183, 300);
    ViewPanel->addControl(dxNavBar1, Align::Left);

    cxSplitter1 = new Splitter(QStringLiteral("cxSplitter1"), Align::Left, dxNavBar1, ViewPanel);
    ViewPanel->addControl(cxSplitter1, Align::Left);

    // Tag 2: SetupPanels gives it client alignment and hides it, like PanelObjectsEdit.
    PanelObjectLists = new Panel(QStringLiteral("PanelObjectLists"), 2, ViewPanel);
    PanelObjectLists->setGeometry(200, 8, 340, 300);
    ViewPanel->alignLayout()->addWidget(PanelObjectLists);

    LabelCurrentLevel = new QLabel(PanelObjectLists);
    LabelCurrentLevel->setObjectName(QStringLiteral("LabelCurrentLevel"));
    LabelCurrentLevel->setAlignment(Qt::AlignCenter);
    LabelCurrentLevel->setTextFormat(Qt::PlainText);
    QFont bold = LabelCurrentLevel->font();
    bold.setBold(true);
    LabelCurrentLevel->setFont(bold);
    LabelCurrentLevel->resize(300, 24);
    PanelObjectLists->addControl(LabelCurrentLevel, Align::Top);

    PanelDetailVGrids = new Panel(QStringLiteral("PanelDetailVGrids"), 3, PanelObjectLists);
    PanelDetailVGrids->resize(240, 200);
    PanelObjectLists->addControl(PanelDetailVGrids, Align::Right);

    SplitterObjectsGrid =
        new Splitter(QStringLiteral("SplitterObjectsGrid"), Align::Right, PanelDetailVGrids, PanelObjectLists);
    PanelObjectLists->addControl(SplitterObjectsGrid, Align::Right);

    ObjectsGrid = new grid::GridControl(PanelObjectLists);
    ObjectsGrid->setObjectName(QStringLiteral("ObjectsGrid"));
    PanelObjectLists->addControl(ObjectsGrid, Align::Client);
    TableViewTemplate = makeTableViewTemplate(this);

    PanelObjectsEdit = new Panel(QStringLiteral("PanelObjectsEdit"), 2, ViewPanel);
    PanelObjectsEdit->setGeometry(220, 40, 300, 250);
    ViewPanel->alignLayout()->addWidget(PanelObjectsEdit);

    // The object tree and the field list of the parameter editor go here.
    PanelObjFields = new Panel(QStringLiteral("PanelObjFields"), 3, PanelObjectsEdit);
    PanelObjFields->setMinimumWidth(160);
    PanelObjectsEdit->addControl(PanelObjFields, Align::Client);

    // The property editor of the parameter editor goes here.
    Panel1 = new Panel(QStringLiteral("Panel1"), 3, PanelObjectsEdit);
    Panel1->resize(262, 200);
    PanelObjectsEdit->addControl(Panel1, Align::Right);

    cxSplitter2 = new Splitter(QStringLiteral("cxSplitter2"), Align::Right, Panel1, PanelObjectsEdit);
    PanelObjectsEdit->addControl(cxSplitter2, Align::Right);

    SBar = new StatusBar(this);
    setStatusBar(SBar);
    // This is the same bar Tdisplay drives through the status bar; resetProgress hides it again.
    DisplayProgress = SBar->progress();
    connect(SBar->indicator(), &ErrorIndicator::clicked, this, [this] { core::guard([this] { SBarPanels3Click(); }); });

    buildCommandSet();

    // The workspace only borrows these widgets; all of them are children of this window.
    ObjectWorkspace::Widgets workspace;
    workspace.page = PanelObjectLists;
    workspace.currentLevel = LabelCurrentLevel;
    workspace.grid = ObjectsGrid;
    workspace.detailPanel = PanelDetailVGrids;
    workspace.viewTemplate = TableViewTemplate;
    workspace.commands = dxBarUserFunctions;
    workspace.objectsBar = ShowObjects;
    workspace.propertiesBar = EditObjects;
    workspace.focusOnClose = dxNavBar1;
    m_workspace = std::make_unique<ObjectWorkspace>(workspace);

    // The script host is built here because FormCreate needs it for the database connection and
    // the display object.
    ScriptControl1 = std::make_unique<script::ScriptHost>();
    ScriptControl1->setTimeout(10000);
    // Scripts format numbers and dates like the rest of the program.
    ScriptControl1->setLocale(script::ScriptLocale::fromName(QLocale().name()));
    ScriptControl1->setErrorHandler([this](const script::ScriptErrorInfo &e) { ScriptControl1Error(e); });
}

void TFmain::FormCreate()
{
    // Set before the view store reads it: its per-user fallback folder is named after the
    // application name.
    QCoreApplication::setApplicationName(core::kApplicationName);
    QGuiApplication::setApplicationDisplayName(core::kApplicationTitle);
    setWindowTitle(core::kApplicationTitle);

    Q_ASSERT(!DM); // FormCreate runs once
    data::DataModuleHost &host = *this;
    DM = m_application.adopt(std::make_unique<data::TDM>(host));
    m_workspace->setDataModule(DM);

    // The store starts in the program folder; fileName uses the per-user folder instead when that
    // folder cannot be written to.
    ViewStore = std::make_unique<TGridViewStore>(this);
    ViewStore->SetFolder(core::programFolder());
    connect(m_workspace.get(), &ObjectWorkspace::objectOpened, this,
            [this] { core::guard([this] { attachViewStore(); }); });

    // Runs after every panel exists, recursing from the central widget.
    SetupPanels();

    Display = script::ObjectRef(new Tdisplay(SBar));
    // The connection is added before the database is opened below.
    scriptdb::addConnection(*ScriptControl1, DM->Conn);
    ScriptControl1->AddObject(QStringLiteral("display"), Display, true);

    DM->OpenDatabase(QString());

    // The action is triggered only when the connection actually opened.
    if (DM->Conn.isOpen())
        ActionOO_factyuslug->trigger();
}

void TFmain::FormDestroy()
{
    // The stored views as they stand; the view on screen is not taken again.
    if (ViewStore)
        ViewStore->Save();
}

void TFmain::attachViewStore()
{
    // The store attaches only once: while it is active, later objectOpened signals do nothing.
    if (!ViewStore || ViewStore->isActive())
        return;
    ViewStore->SetGrid(ObjectsGrid);
    ViewStore->SetViewEdit(cxMRUEdit1);
    loadViewStore();
}

void TFmain::loadViewStore()
{
    try {
        // The store must already have its grid, which attachViewStore sets just before.
        ViewStore->Load();
    } catch (const core::Error &) {
        // Reported once; the views read before the damage are offered all the same.
        ViewStore->SetActive(true);
        throw;
    }
    ViewStore->SetActive(true);
}

void TFmain::DetachViewStore()
{
    if (!ViewStore)
        return;
    // Save comes before Clear, because Clear drops the store list and Save returns without one.
    ViewStore->Save();
    ViewStore->SetActive(false);
    ViewStore->Clear();
}

void TFmain::CloseObjects(const QString &name)
{
    // The data module closing everything is no change of view: the store stops following the grid.
    if (name.isEmpty() && ViewStore)
        ViewStore->SetActive(false);
    m_workspace->CloseObjects(name);
}

void TFmain::decodeTemplate(const QString &source, const QString &target, const QString &key)
{
    codec::DecodeFile(source, target, key);
}

void TFmain::runScript(const QString &code) { ScriptControl1->AddCode(code); }

void TFmain::setBusyCursor(bool busy)
{
    // Override cursors stack in Qt, so each setBusyCursor(true) needs its own
    // setBusyCursor(false).
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFmain::resetProgress()
{
    DisplayProgress->setValue(0);
    DisplayProgress->hide();
}

void TFmain::LockTypeRows(bool) { }
void TFmain::setCardGridMode(bool) { }
void TFmain::applyDataTypeRows() { }

// Visits the direct children of the container and recurses into every Panel among them. Any tag
// above 0 sets the bevel to 1; tags 1 and 2 also get client alignment, and tag 2 is hidden as
// well. Tag 0 panels keep their settings, but their children are still visited.
void TFmain::SetupPanels(QWidget *container)
{
    if (!container)
        container = centralWidget();
    const QObjectList children = container->children();
    for (QObject *child : children) {
        auto *panel = qobject_cast<Panel *>(child);
        if (!panel)
            continue;
        if (panel->tag() > 0) {
            panel->setBevelWidth(1);
            if (panel->tag() == 1) {
                setAlign(panel, Align::Client);
            } else if (panel->tag() == 2) {
                setAlign(panel, Align::Client);
                panel->hide();
            }
        }
        SetupPanels(panel);
    }
}

void TFmain::ShowPanel(QWidget *panel) { showWorkPanel(panel); }

void TFmain::ActionShowAboutExecute()
{
    TFAbout about(this);
    about.exec();
}

void TFmain::ApplicationEvents1Exception(const QString &message)
{
    // The time is taken before the log opens, so the record carries the moment of the error.
    const QDateTime when = core::currentDateTime();
    core::ErrorLog log(core::ErrorLog::pathFor(core::programFilePath()));
    // If the log cannot be opened, the error is reported and a quit is requested; the rest still
    // runs, lighting the indicator and setting the last error text.
    if (!log.open()) {
        core::dialogs().showMessage(kErrorCaption,
                                    QStringLiteral("Ошибка: \"") + message
                                        + QStringLiteral("\"\rНевозможно открыть файл журнала ошибок.\r"
                                                         "Аварийное завершение."),
                                    core::MessageIcon::Error);
        core::requestQuit();
    }
    SBar->indicator()->show();
    LastErrorText = QStringLiteral("Последняя ошибка: \r") + message;
    log.write(core::ErrorLog::record(when, message));
}

// Shows the text kept by the last reported exception.
void TFmain::SBarPanels3Click() { core::dialogs().showMessage(kErrorCaption, LastErrorText, core::MessageIcon::Error); }

bool TFmain::event(QEvent *event)
{
    // Panel 0 of the status bar shows the hint of the control under the mouse.
    if (event->type() == QEvent::StatusTip) {
        SBar->setPanelText(0, static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

QMenu *TFmain::createPopupMenu()
{
    // The toolbars are not the user's to hide or show.
    return nullptr;
}

} // namespace ui
