// zepexport: the grid export of one business object from the command line, for scheduled reports.
//   zepexport --db FILE --object bo_04 [--view NAME] [--style-sheet NAME] --format xls|html|xlsx|csv|pdf OUT
// The database is opened as the program opens it (alone: while the program holds the file this
// refuses), the object's grid view is built offscreen exactly as the program builds it, and its
// content is written to OUT as it is named. --view applies a view the program's view store holds
// for the object (" Простой список" is the layout as built). A PDF is printed as the preview prints it, with the
// style sheet named ("Black and White", "Professional" or "Green"; the first by default). Exit status 0 on success, 1 on any failure (with the
// message on standard error), 2 for wrong arguments.

#include "core/errors.h"
#include "data/data_module.h"
#include "data/data_module_host.h"
#include "ui/export/grid_export.h"
#include "ui/export/grid_report_source.h"
#include "ui/export/report_printer.h"
#include "ui/export/report_style_sheet.h"
#include "ui/grid/grid_control.h"
#include "ui/grid/grid_level.h"
#include "ui/grid/table_view.h"
#include "core/platform.h"
#include "layout/view_store_list.h"
#include "ui/shell/grid_view_store.h"
#include "ui/shell/object_view_builder.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// The data module's host for a run without a window: nothing to close, no template to decode
// (the database must exist), no scripts, no progress bar, no parameter editor.
class ToolHost final : public data::DataModuleHost {
public:
    void CloseObjects(const QString &) override { }
    void LockTypeRows(bool) override { }
    void decodeTemplate(const QString &, const QString &target, const QString &) override
    {
        throw core::Error(QStringLiteral("Файл базы данных \"%1\" не найден.").arg(target));
    }
    void runScript(const QString &) override { }
    void setBusyCursor(bool) override { }
    void resetProgress() override { }
    void setCardGridMode(bool) override { }
    void applyDataTypeRows() override { }
};

void printError(const QString &message)
{
    QString text = message;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "zepexport: %s\n", text.toLocal8Bit().constData());
}

int run(const QString &db, const QString &objectName, const QString &viewName, const QString &styleSheet,
        ui::report::ExportFormat format, const QString &out)
{
    if (!QFileInfo(db).isFile())
        throw core::Error(QStringLiteral("Файл базы данных \"%1\" не найден.").arg(db));
    ToolHost host;
    data::TDM dm(host);
    dm.OpenDatabase(QFileInfo(db).absoluteFilePath());
    if (!dm.Conn.isOpen())
        throw core::Error(QStringLiteral("База данных \"%1\" не открыта.").arg(db));
    data::TBizObject *object = dm.GetBizObject(objectName);

    ui::grid::GridControl grid;
    grid.setObjectName(QStringLiteral("ObjectsGrid"));
    ui::grid::TableView *tableViewTemplate = ui::makeTableViewTemplate(&grid);
    ui::grid::GridLevel *level = grid.addLevel(objectName);
    level->setCaption(object->Caption);
    ui::grid::TableView *view = ui::CreateObjectView(dm, *tableViewTemplate, *level, objectName);
    grid.resize(1200, 800);
    QCoreApplication::processEvents();

    // A named view comes from the program's view store, read as the program reads it and never
    // written: the tool leaves the user's views as they are.
    ui::TGridViewStore store(nullptr);
    QComboBox chooser;
    if (!viewName.isEmpty()) {
        store.SetFolder(core::programFolder());
        store.SetGrid(&grid);
        store.SetViewEdit(&chooser);
        store.Load();
        store.SetActive(true);
        layout::TViewStoreList *list = store.storeList() ? store.storeList()->FindViews(view->name()) : nullptr;
        if (viewName.trimmed() == layout::TViewStoreList::kSimpleList.trimmed()) {
            if (list)
                list->SetCurrentView(layout::TViewStoreList::kSimpleList);
        } else if (!list || list->indexOf(viewName) < 0 || !list->FindView(list->name(list->indexOf(viewName)))) {
            throw core::Error(QStringLiteral("Представление \"%1\" объекта \"%2\" не найдено в \"%3\".")
                                  .arg(viewName, objectName, QDir::toNativeSeparators(store.fileName())));
        } else {
            list->RestoreView(list->name(list->indexOf(viewName)));
        }
        QCoreApplication::processEvents();
    }

    const ui::report::GridReportSource source(*view);
    if (format == ui::report::ExportFormat::Pdf) {
        ui::report::ReportLink link;
        link.styleSheet = styleSheet;
        ui::report::ReportPrinter(source, link).printToPdf(out);
    } else {
        ui::report::GridExport::write(source, format, out);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Rendered offscreen: the tool runs from schedulers without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zepexport"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Exports the grid of a business object to a file."));
    parser.addHelpOption();
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("The database file."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption objectOption(QStringLiteral("object"), QStringLiteral("The object, e.g. bo_04."),
                                          QStringLiteral("NAME"));
    const QCommandLineOption viewOption(QStringLiteral("view"), QStringLiteral("A stored view to apply."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QStringLiteral("xls, html, xlsx, csv or pdf."),
                                          QStringLiteral("FORMAT"));
    const QCommandLineOption sheetOption(QStringLiteral("style-sheet"), QStringLiteral("The style sheet of a PDF."),
                                         QStringLiteral("NAME"), QStringLiteral("Black and White"));
    parser.addOptions({dbOption, objectOption, viewOption, sheetOption, formatOption});
    parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("The file to write."));
    parser.process(app);

    ui::report::ExportFormat format{};
    if (!parser.isSet(dbOption) || !parser.isSet(objectOption) || !parser.isSet(formatOption)
        || parser.positionalArguments().size() != 1) {
        printError(QStringLiteral("usage: zepexport --db FILE --object NAME [--view NAME] [--style-sheet NAME] "
                                  "--format xls|html|xlsx|csv|pdf OUT"));
        return 2;
    }
    if (!ui::report::ReportStyleSheet::names().contains(parser.value(sheetOption))) {
        printError(
            QStringLiteral("unknown style sheet \"%1\" (%2)")
                .arg(parser.value(sheetOption), ui::report::ReportStyleSheet::names().join(QStringLiteral(", "))));
        return 2;
    }
    if (!ui::report::GridExport::parseFormat(parser.value(formatOption), format)) {
        printError(
            QStringLiteral("unknown format \"%1\" (xls, html, xlsx, csv or pdf)").arg(parser.value(formatOption)));
        return 2;
    }

    // Errors raised outside run() (inside Qt callbacks while the view is built) end here too.
    bool failed = false;
    core::setErrorHandler([&failed](const QString &message) {
        failed = true;
        printError(message);
    });
    int status = 1;
    try {
        status = run(parser.value(dbOption), parser.value(objectOption), parser.value(viewOption),
                     parser.value(sheetOption), format, parser.positionalArguments().constFirst());
    } catch (const core::SilentAbort &) {
        status = 1;
    } catch (...) {
        printError(core::currentExceptionMessage());
        status = 1;
    }
    return failed ? 1 : status;
}
