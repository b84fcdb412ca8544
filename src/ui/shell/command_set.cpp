// The command set of the main window: the actions of AL1, the navigation bar, both toolbars,
// help, refresh and the idle-time enabling of toolbar items.

#include "core/errors.h"
#include "core/platform.h"
#include "core/utils.h"
#include "data/data_module.h"
#include "ui/export/grid_export.h"
#include "ui/export/grid_report_source.h"
#include "ui/export/report_preview.h"
#include "ui/grid/grid_control.h"
#include "ui/grid/grid_level.h"
#include "ui/shell/grid_view_store.h"
#include "ui/shell/object_workspace.h"
#include "ui/shell/main_window.h"
#include "ui/shell/nav_bar.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

namespace ui {

// Every command comes from here. It gets a tooltip (falling back to the caption), a status tip, a
// place in AL1 and a window-wide shortcut scope. Its body always runs inside core::guard, so a
// failing command is reported instead of escaping the slot.
QAction *TFmain::makeAction(const char *name, const QString &caption, const QString &hint,
                            std::function<void()> execute)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(hint);
    connect(action, &QAction::triggered, this, [execute] { core::guard(execute); });
    addAction(action);
    AL1.append(action);
    return action;
}

void TFmain::buildCommandSet()
{
    // Makes a command that opens the workspace object with the given name. The name literal lives
    // for the program, so capturing the pointer is sound.
    auto open = [this](const char *object) {
        return [this, object] { m_workspace->OpenObject(QString::fromLatin1(object)); };
    };
    ActionOO_localp = makeAction("ActionOO_localp", QStringLiteral("Сотрудники"),
                                 QStringLiteral("Редактирование списка сотрудников"), open("bo_01"));
    ActionOO_extp = makeAction("ActionOO_extp", QStringLiteral("Члены"), QStringLiteral("Редактирование списка членов"),
                               open("bo_02"));
    ActionOO_vidyuslugi = makeAction("ActionOO_vidyuslugi", QStringLiteral("Виды членства"),
                                     QStringLiteral("Редактирование списка видов членства"), open("bo_03"));
    ActionOO_factyuslug =
        makeAction("ActionOO_factyuslug", QStringLiteral("Привлечение членов (взносов)"), QString(), open("bo_04"));
    ActionOO_analiz1 = makeAction("ActionOO_analiz1", QStringLiteral("Аналитика"),
                                  QStringLiteral("Сводная таблица по фактам услуг"), open("bo_05"));
    // The parameter editor arrives with its own screen; until then the command is not offered.
    ActionEditObjects = makeAction("ActionEditObjects", QStringLiteral("Редактор свойств"), QString(), [] {});
    ActionEditObjects->setEnabled(false);
    ActionPrint =
        makeAction("ActionPrint", QStringLiteral("Печать"), QStringLiteral("Печать"), [this] { ActionPrintExecute(); });
    ActionRefresh = makeAction("ActionRefresh", QStringLiteral("Refresh"), QStringLiteral("Обновить данные"),
                               [this] { ActionRefreshExecute(); });
    // Refresh stays hidden from the toolbar. Its action still exists and can be triggered.
    ActionRefresh->setVisible(false);
    ActionExportToExcel =
        makeAction("ActionExportToExcel", QStringLiteral("Excel"), QStringLiteral("Экспортировать в Excel"),
                   [this] { ActionExportToExcelExecute(); });
    ActionExportToHTML = makeAction("ActionExportToHTML", QStringLiteral("HTML"),
                                    QStringLiteral("Экспортировать в HTML"), [this] { ActionExportToHTMLExecute(); });
    // The XLSX and CSV commands call the exporter directly. They do nothing without an active
    // view.
    ActionExportToXLSX = makeAction("ActionExportToXLSX", QStringLiteral("Excel 2007+ (XLSX)"),
                                    QStringLiteral("Экспортировать в Excel 2007+ (XLSX)"), [this] {
                                        if (grid::TableView *view = m_workspace->activeView())
                                            report::GridExport::run(*view, report::ExportFormat::Xlsx, this);
                                    });
    ActionExportToCSV = makeAction("ActionExportToCSV", QStringLiteral("CSV (UTF-8)"),
                                   QStringLiteral("Экспортировать в CSV (UTF-8)"), [this] {
                                       if (grid::TableView *view = m_workspace->activeView())
                                           report::GridExport::run(*view, report::ExportFormat::Csv, this);
                                   });
    ShowHelp = makeAction("ShowHelp", QStringLiteral("Помощь"), QString(), [this] { ShowHelpExecute(); });
    ShowHelp->setShortcut(QKeySequence(Qt::Key_F1));
    ShowHelp->setShortcutContext(Qt::WindowShortcut);
    // ActionShowAbout is created elsewhere and only joins the list and receives its tooltip and
    // icon here. Its trigger is not wired in this function.
    AL1.append(ActionShowAbout);
    ActionShowAbout->setToolTip(QStringLiteral("About"));

    ActionPrint->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ActionRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ActionShowAbout->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    ShowHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));

    // Navigation bar.
    NavBarGroup *uchet = dxNavBar1->addGroup(QStringLiteral("NBGUchet"), QStringLiteral("Учет"), true);
    uchet->addItem(QStringLiteral("NBIFacts"), ActionOO_factyuslug);
    NavBarGroup *lists = dxNavBar1->addGroup(QStringLiteral("NBGLists"), QStringLiteral("Справочники"), true);
    lists->addItem(QStringLiteral("NBILocalp"), ActionOO_localp);
    lists->addItem(QStringLiteral("NBIExtp"), ActionOO_extp);
    lists->addItem(QStringLiteral("NBIVidyuslugi"), ActionOO_vidyuslugi);
    NavBarGroup *reports = dxNavBar1->addGroup(QStringLiteral("NBGReports"), QStringLiteral("Отчеты"), false);
    reports->addItem(QStringLiteral("NBIAnaliz1"), ActionOO_analiz1, QStringLiteral("Сводный отчет"));
    NavBarGroup *admin = dxNavBar1->addGroup(QStringLiteral("NBGAdmin"), QStringLiteral("Управление"), false);
    admin->addItem(QStringLiteral("NBIEditObjects"), ActionEditObjects, QStringLiteral("Редактор параметров"));
    // The lists group is active when the window opens.
    dxNavBar1->setActiveGroup(lists);

    // Toolbar "Объекты".
    auto *viewLabel = new QLabel(QStringLiteral(" Представление "), ShowObjects);
    viewLabel->setObjectName(QStringLiteral("dxBarStatic1"));
    ShowObjects->addWidget(viewLabel);
    cxMRUEdit1 = new QComboBox(ShowObjects);
    cxMRUEdit1->setObjectName(QStringLiteral("cxMRUEdit1"));
    cxMRUEdit1->setEditable(true);
    cxMRUEdit1->setMinimumWidth(180);
    cxMRUEdit1->setToolTip(QStringLiteral("View Store"));
    // The combo box is editable, so key presses reach its line edit rather than the combo itself.
    // Both are filtered so Escape is caught either way.
    cxMRUEdit1->installEventFilter(this);
    if (cxMRUEdit1->lineEdit())
        cxMRUEdit1->lineEdit()->installEventFilter(this);
    QAction *chooser = ShowObjects->addWidget(cxMRUEdit1);
    chooser->setObjectName(QStringLiteral("dxBarControlContainerItem1"));
    ShowObjects->addSeparator();
    ShowObjects->addAction(ActionPrint);

    dxBarSubItem3 = new QToolButton(ShowObjects);
    dxBarSubItem3->setObjectName(QStringLiteral("dxBarSubItem3"));
    dxBarSubItem3->setText(QStringLiteral("Экспорт"));
    dxBarSubItem3->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(dxBarSubItem3);
    exportMenu->addAction(ActionExportToExcel);
    exportMenu->addAction(ActionExportToHTML);
    exportMenu->addAction(ActionExportToXLSX);
    exportMenu->addAction(ActionExportToCSV);
    dxBarSubItem3->setMenu(exportMenu);
    ShowObjects->addWidget(dxBarSubItem3);

    dxBarUserFunctionsButton = new QToolButton(ShowObjects);
    dxBarUserFunctionsButton->setObjectName(QStringLiteral("dxBarUserFunctionsButton"));
    dxBarUserFunctionsButton->setText(QStringLiteral("Команды"));
    dxBarUserFunctionsButton->setPopupMode(QToolButton::InstantPopup);
    dxBarUserFunctions = new QMenu(QStringLiteral("Команды"), dxBarUserFunctionsButton);
    dxBarUserFunctions->setObjectName(QStringLiteral("dxBarUserFunctions"));
    dxBarUserFunctions->setToolTipsVisible(true);
    dxBarUserFunctionsButton->setMenu(dxBarUserFunctions);
    // The Commands button starts disabled. The idle check enables it once its menu holds any
    // action.
    dxBarUserFunctionsButton->setEnabled(false);
    ShowObjects->addWidget(dxBarUserFunctionsButton);

    ShowObjects->addSeparator();
    ShowObjects->addAction(ActionRefresh);
    ShowObjects->addSeparator();
    dxBarButton3 = new QToolButton(ShowObjects);
    dxBarButton3->setObjectName(QStringLiteral("dxBarButton3"));
    dxBarButton3->setDefaultAction(ActionShowAbout);
    dxBarButton3->setPopupMode(QToolButton::MenuButtonPopup);
    dxBarPopupMenuHelp = new QMenu(dxBarButton3);
    dxBarPopupMenuHelp->setObjectName(QStringLiteral("dxBarPopupMenuHelp"));
    dxBarPopupMenuHelp->addAction(ShowHelp);
    dxBarPopupMenuHelp->addAction(ActionShowAbout);
    dxBarButton3->setMenu(dxBarPopupMenuHelp);
    ShowObjects->addWidget(dxBarButton3);

    // Toolbar "Свойства": the navigator of the parameter editor, disabled until it has a dataset.
    auto navButton = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *a = new QAction(style()->standardIcon(icon), caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(false);
        EditObjects->addAction(a);
        return a;
    };
    EditObjects->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarDBNavInsert1 = navButton("dxBarDBNavInsert1", QStringLiteral("Добавить"), QStyle::SP_FileDialogNewFolder);
    dxBarDBNavDelete1 = navButton("dxBarDBNavDelete1", QStringLiteral("Удалить"), QStyle::SP_TrashIcon);
    dxBarDBNavEdit1 = navButton("dxBarDBNavEdit1", QStringLiteral("Редактировать"), QStyle::SP_FileDialogContentsView);
    EditObjects->addSeparator();
    dxBarDBNavPost1 = navButton("dxBarDBNavPost1", QStringLiteral("Сохранить"), QStyle::SP_DialogSaveButton);
    dxBarDBNavCancel1 = navButton("dxBarDBNavCancel1", QStringLiteral("Отмена"), QStyle::SP_DialogCancelButton);

    // Idle processing: a zero-interval timer fires whenever the event queue has run empty; the
    // checks it runs are a few flag reads, and a short pause between rounds keeps it from spinning.
    auto *idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("ApplicationEvents1Idle"));
    // The timer fires every 50 ms. Each round is only the cheap checks in ApplicationEvents1Idle,
    // wrapped in core::guard.
    idle->setInterval(50);
    connect(idle, &QTimer::timeout, this, [this] { core::guard([this] { ApplicationEvents1Idle(); }); });
    idle->start();
}

bool TFmain::eventFilter(QObject *watched, QEvent *event)
{
    // cxMRUEdit1KeyDown: Escape hands the focus to the object grid; the key goes on as usual.
    if (event->type() == QEvent::KeyPress
        && (watched == cxMRUEdit1 || (cxMRUEdit1 && watched == cxMRUEdit1->lineEdit()))) {
        // Escape only moves the focus. The event is still passed on, so the combo box handles the
        // key as well.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && ObjectsGrid)
            ObjectsGrid->setFocus(Qt::OtherFocusReason);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFmain::ActionPrintExecute()
{
    grid::TableView *view = m_workspace->activeView();
    if (!view)
        return;
    // The report source reads the active view. The preview runs modally and is destroyed on
    // return. Without an active view nothing happens.
    const report::GridReportSource source(*view);
    report::ReportPreview preview(source, report::ReportLink(), this);
    preview.exec();
}

void TFmain::ActionExportToExcelExecute()
{
    if (grid::TableView *view = m_workspace->activeView())
        report::GridExport::run(*view, report::ExportFormat::Xls, this);
}

void TFmain::ActionExportToHTMLExecute()
{
    if (grid::TableView *view = m_workspace->activeView())
        report::GridExport::run(*view, report::ExportFormat::Html, this);
}

void TFmain::ActionRefreshExecute()
{
    grid::GridLevel *level = m_workspace->activeLevel();
    if (!level)
        return;
    // The name is copied before the level's object is closed, so the reopen below does not depend
    // on the level.
    const QString name = level->name();
    // The current layout is saved and the store switched off before the object is closed and
    // reopened, so the rebuild does not write into the store.
    ViewStore->Save();
    ViewStore->SetActive(false);
    try {
        if (data::db::Dataset *rows = m_workspace->activeDataset())
            rows->refresh();
    } catch (...) {
        // Dropped without a message; the object is rebuilt below anyway.
    }
    m_workspace->CloseObjects(name);
    // The object is reopened under the same name, so the view comes back with freshly read data
    // even if the dataset refresh above failed.
    m_workspace->OpenObject(name);
    // Opening the object has read the file and switched the store on already; reading it again
    // would take the restored view as the built layout of " Простой список".
    if (!ViewStore->isActive())
        loadViewStore();
}

void TFmain::ShowHelpExecute()
{
    // Both documents are looked for in the current folder, not beside the program.
    for (const QString &name : {QStringLiteral("help.chm"), QStringLiteral("help.mht")}) {
        // The first of the two documents found is opened. If neither exists, F1 does nothing.
        if (QFileInfo::exists(name)) {
            core::ShellOpen(name, QString(), 1);
            return;
        }
    }
}

void TFmain::ApplicationEvents1Idle()
{
    // Insert is enabled only while the source is open and browsing. While the source is closed,
    // the button keeps whatever state it had.
    if (m_fieldDefsNavigatorSource && m_fieldDefsNavigatorSource->isOpen())
        dxBarDBNavInsert1->setEnabled(m_fieldDefsNavigatorSource->state() == data::db::DatasetState::Browse);
    dxBarUserFunctionsButton->setEnabled(!dxBarUserFunctions->actions().isEmpty());
}

} // namespace ui
