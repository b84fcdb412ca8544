// Print and export as the user reaches them: the "Экспорт" items and the print button of the
// main window's toolbar, on a database made from the shipped template.

#include "codec/en_dec_compress.h"
#include "testutil/named_child.h"
#include "testutil/testutil.h"
#include "ui/grid/table_view.h"
#include "ui/shell/component_owner.h"
#include "ui/shell/main_window.h"
#include "ui/shell/object_workspace.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <sqlite3.h>

using namespace ui;

namespace {

// Rows added to the template database before the window starts. Employees, member kinds and
// members go in ahead of the contributions that refer to them by id. The CSV and HTML checks later
// look for the employee name 'Сидорова Анна' in the exported grid.
const char *kRecords = R"(
insert into employees(id, full_name) values (1, 'Сидорова Анна'), (2, 'Котов Илья');
insert into member_kinds(id, name, fee, period) values (1, 'Обычный', 1200, 'Ежегодно');
insert into members(id, full_name, join_date, status) values (1, 'Петров Пётр', '2024-01-01', 'Действующий'),
  (2, 'Иванова Мария', '2024-02-01', 'Действующий');
insert into contributions(id, pay_date, employee_id, member_id, kind_id, amount, pay_form)
  values (1, '2024-05-01', 1, 1, 1, 1500.5, 'Наличные'), (2, '2024-05-02', 2, 2, 1, 200, 'Банковская карта');
)";

// The started program with "bo_04" open (start-up opens it).
struct Program {
    // Declared first, so it is destroyed last, after the destructor body has already freed the
    // components.
    testutil::Sandbox box;
    ComponentOwner components;
    TFmain *w = nullptr;

    // Order matters: the records must be in the decoded database before CreateForm, because
    // start-up opens "bo_04" and reads it then.
    Program()
    {
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/zep.dat");
        const QString db = box.commonData() + QStringLiteral("/ORVEL/plenarix/zep.dat");
        QFile::copy(shipped, box.programFolder() + QStringLiteral("zep.dat"));
        // The decoder writes into this folder, so the folder has to exist before DecodeFile runs.
        QDir().mkpath(QFileInfo(db).absolutePath());
        codec::DecodeFile(shipped, db, QStringLiteral("TundraFoxel"));
        sqlite3 *h = nullptr;
        sqlite3_open(db.toUtf8().constData(), &h);
        sqlite3_exec(h, kRecords, nullptr, nullptr, nullptr);
        sqlite3_close(h);
        w = TFmain::CreateForm(components);
        w->resize(1200, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    // Releases the form and everything else created through the component owner, while the sandbox
    // still exists.
    ~Program() { components.freeAll(); }

    // Opens "Экспорт" with a click and clicks the item of that action in the menu.
    void clickExportItem(const char *actionName)
    {
        auto *button = testutil::namedChild<QToolButton>(w, "dxBarSubItem3");
        QMenu *menu = button->menu();
        QAction *item = testutil::namedChild<QAction>(w, actionName);
        // Clicking the button pops the menu up and can block in the menu's own event loop. The
        // item click is therefore scheduled to fire inside that loop, 50 ms later, at the item's
        // position in the menu.
        QTimer::singleShot(50, menu, [menu, item] {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // Lets events queued by the chosen action run before the caller checks dialogs and files.
        QCoreApplication::processEvents();
    }
    // Finds the toolbar button that the "ShowObjects" bar made for the named action, so a test can
    // click it as a user would.
    QWidget *toolButtonOf(const char *actionName) const
    {
        auto *bar = testutil::namedChild<QToolBar>(w, "ShowObjects");
        return bar->widgetForAction(testutil::namedChild<QAction>(w, actionName));
    }
};

// Returns an empty array when the file is missing or unreadable, so a prefix check fails instead
// of erroring.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestExportWindow : public QObject {
    Q_OBJECT
private slots:
    // Each item writes the grid under the chosen name with the format's extension in place of the
    // one typed (or added when none was typed).
    void exportItemsWriteTheGrid_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        // A typed ".txt" is replaced, not kept: "report.txt" becomes "report.xls".
        QTest::newRow("excel, .txt typed") << "ActionExportToExcel"
                                           << "report.txt"
                                           << "report.xls" << QByteArray("\xD0\xCF\x11\xE0");
        QTest::newRow("excel, no extension") << "ActionExportToExcel"
                                             << "report"
                                             << "report.xls" << QByteArray("\xD0\xCF\x11\xE0");
        QTest::newRow("html, .txt typed") << "ActionExportToHTML"
                                          << "report.txt"
                                          << "report.html" << QByteArray("<!DOCTYPE html>");
        QTest::newRow("xlsx") << "ActionExportToXLSX"
                              << "report"
                              << "report.xlsx" << QByteArray("PK");
        // A name that already has the format's extension is written unchanged.
        QTest::newRow("csv") << "ActionExportToCSV"
                             << "report.csv"
                             << "report.csv" << QByteArray("\xEF\xBB\xBF");
    }
    void exportItemsWriteTheGrid()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        Program p;
        QTemporaryDir out;
        // Queued before the click, because the save dialog takes its answer from the queue while
        // the export runs.
        p.box.dialogs().queueFileName(out.filePath(typed));
        p.clickExportItem(action.toLatin1().constData());
        // Exactly one save dialog was shown for the export.
        QCOMPARE(p.box.dialogs().count(QStringLiteral("save")), 1);
        // Hidden files are listed as well, so any stray second file in the folder would also fail
        // the comparison.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
        const QByteArray bytes = fileBytes(out.filePath(written));
        QVERIFY(bytes.startsWith(start));
        // Both suffixes are tested because "report.xlsx" ends in "xlsx", not "xls". Only CSV and
        // HTML output is searched for the name as UTF-8 text.
        if (!written.endsWith(QLatin1String("xls")) && !written.endsWith(QLatin1String("xlsx")))
            QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("Сидорова Анна")));
        QVERIFY(p.w->lastErrorText().isEmpty());
    }

    // A cancelled dialog ends silently; a file that cannot be written reaches the error handler.
    void cancelIsSilentAndFailureIsReported()
    {
        Program p;
        // The dialog still counts as shown even though it is cancelled, and no error text follows.
        p.clickExportItem("ActionExportToExcel"); // nothing queued: the dialog is cancelled
        QCOMPARE(p.box.dialogs().count(QStringLiteral("save")), 1);
        QVERIFY(p.w->lastErrorText().isEmpty());

        QTemporaryDir out;
        // The "missing" subfolder is never created, so writing there fails. The handler reports
        // the path with ".html" appended and native separators.
        const QString target = out.filePath(QStringLiteral("missing/report"));
        p.box.dialogs().queueFileName(target);
        p.clickExportItem("ActionExportToHTML");
        QVERIFY2(p.w->lastErrorText().contains(QDir::toNativeSeparators(target + QStringLiteral(".html"))),
                 qPrintable(p.w->lastErrorText()));
        // The failure is also logged to the error log file in the program folder.
        QVERIFY(QFile::exists(p.box.programFolder() + QStringLiteral("zep.errorlog")));
        // A failed write leaves no partial file behind.
        QVERIFY(!QFile::exists(target + QStringLiteral(".html")));
    }

    // The dialog confirmed the name typed, not the one written: replacing another existing file
    // is asked first, and No leaves it as it was.
    void anotherExistingFileIsReplacedOnlyWhenConfirmed()
    {
        Program p;
        QTemporaryDir out;
        const QString written = out.filePath(QStringLiteral("report.xls"));
        QFile f(written);
        // An existing file with known content, which lets the test see whether it was replaced.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("older") == 5);
        f.close();
        p.box.dialogs().queueFileName(out.filePath(QStringLiteral("report.txt")));
        // Answers No to the replace question asked after the extension swap.
        p.box.dialogs().queueYesNo(false);
        p.clickExportItem("ActionExportToExcel");
        QCOMPARE(p.box.dialogs().count(QStringLiteral("ask")), 1);
        // The question names the file that would be written, "report.xls", not the "report.txt"
        // that was typed.
        QVERIFY(p.box.dialogs().lastText().contains(QDir::toNativeSeparators(written)));
        QCOMPARE(fileBytes(written), QByteArray("older"));
        QVERIFY(p.w->lastErrorText().isEmpty());

        // Second round, same typed name, but this time answered Yes.
        p.box.dialogs().queueFileName(out.filePath(QStringLiteral("report.txt")));
        p.box.dialogs().queueYesNo(true);
        p.clickExportItem("ActionExportToExcel");
        // The old content is now replaced by a real export.
        QVERIFY(fileBytes(written).startsWith("\xD0\xCF\x11\xE0"));

        // Chosen as it is written: the save dialog has asked already.
        p.box.dialogs().queueFileName(written);
        p.clickExportItem("ActionExportToExcel");
        // The ask count stays at 2, one from each of the two earlier rounds.
        QCOMPARE(p.box.dialogs().count(QStringLiteral("ask")), 2);
    }

    // The print button opens the modal preview of the grid; its style sheet chooser and PDF
    // button work inside it.
    void printOpensThePreview()
    {
        Program p;
        QTemporaryDir out;
        int pages = 0;
        QString sheet;
        bool pdf = false;
        // The print click blocks in the modal preview's event loop, so the checks run from this
        // timer inside that loop. The locals captured by reference stay valid because the dialog
        // closes before the click returns.
        QTimer::singleShot(100, p.w, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            // Without a modal preview, the values stay at their defaults and the comparisons below
            // fail.
            if (!dialog)
                return;
            auto *preview = dialog->findChild<QPrintPreviewWidget *>();
            pages = preview ? preview->pageCount() : 0;
            auto *box = testutil::namedChild<QComboBox>(dialog, "styleSheetBox");
            // Reads the default style sheet before switching it to "Green".
            sheet = box->currentText();
            box->setCurrentText(QStringLiteral("Green"));
            // Queued before the PDF click, since that click opens the save dialog.
            p.box.dialogs().queueFileName(out.filePath(QStringLiteral("report")));
            auto *bar = dialog->findChild<QToolBar *>();
            QTest::mouseClick(bar->widgetForAction(testutil::namedChild<QAction>(dialog, "savePdfAction")),
                              Qt::LeftButton);
            // Checked at once, while the preview is still open.
            pdf = fileBytes(out.filePath(QStringLiteral("report.pdf"))).startsWith("%PDF");
            // Rejecting ends the modal loop, which lets the print click return.
            dialog->reject();
        });
        QTest::mouseClick(p.toolButtonOf("ActionPrint"), Qt::LeftButton);
        QCOMPARE(pages, 1);
        QCOMPARE(sheet, QStringLiteral("Black and White"));
        QVERIFY(pdf);
        QVERIFY(p.w->lastErrorText().isEmpty());
    }
};

QTEST_MAIN(TestExportWindow)
#include "tst_export_window.moc"
