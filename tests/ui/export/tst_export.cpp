/*
 * Checks the export path from a grid view to files. Fixture fills a database file with three
 * people, plus generated rows on request, and shows them in a TableView sorted by name, with a
 * lookup column and a duration column. GridReportSource turns that view into ReportRow values, and
 * the XLS, XLSX, HTML, CSV and PDF writers turn a source or a hand-built ReportTable into files.
 * The files are read back by outside tools (Python with xlrd or zipfile, tidy and pdftotext), and
 * a test that needs a missing tool skips. The last two tests start the zepexport program from the
 * test binary's folder against a decoded copy of its database template.
 */
#include "codec/en_dec_compress.h"
#include "core/errors.h"
#include "core/scripted_dialog_service.h"
#include "data/db/connection.h"
#include "data/db/dataset.h"
#include "data/duration.h"
#include "ui/export/biff8_workbook.h"
#include "ui/export/csv_writer.h"
#include "ui/export/export_file_name.h"
#include "ui/export/grid_export.h"
#include "ui/export/grid_report_source.h"
#include "ui/export/html_writer.h"
#include "ui/export/report_printer.h"
#include "ui/export/staged_file.h"
#include "ui/export/xls_writer.h"
#include "ui/export/xlsx_writer.h"
#include "ui/grid/grid_column.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/lookup_combo_box_properties.h"
#include "ui/grid/table_view.h"
#include "ui/grid/grid_control.h"
#include "ui/grid/grid_level.h"
#include "ui/shell/grid_view_store.h"
#include "ui/shell/object_view_builder.h"
#include "data/data_module.h"
#include "testutil/recording_host.h"
#include <QComboBox>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace ui::report;
using ui::grid::GridColumn;
using ui::grid::SortOrder;
using ui::grid::SummaryKind;

namespace {

// People with a member kind (a lookup), an amount with two decimals, a birth date, a flag and a
// length of membership shown as a duration; a view sorted by name.
struct Fixture {
    // Members are destroyed in reverse order: the view goes before the datasets, the datasets go
    // before the connection, and the temporary folder holding the file goes last.
    QTemporaryDir dir;
    data::db::Connection conn;
    data::db::Dataset people{&conn};
    data::db::Dataset kinds{&conn};
    std::unique_ptr<ui::grid::TableView> view;

    // extraRows adds generated rows numbered i = 1..extraRows, each with name "Строка i", city
    // "Город (i mod 7)", amount i*0.25, kind 1 + i mod 2 and years i/12. For example, i = 7 gives
    // city "Город 0" and amount 1.75.
    explicit Fixture(int extraRows = 0)
    {
        // An empty file is created first and is then opened as the database.
        const QString path = dir.filePath(QStringLiteral("t.dat"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.close();
        conn.open(path);
        conn.execute(QStringLiteral("create table kinds(id INTEGER PRIMARY KEY, title varchar(30))"));
        conn.execute(QStringLiteral("insert into kinds values(1,'Полный'),(2,'Льготный')"));
        conn.execute(
            QStringLiteral("create table people(id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(40), "
                           "city varchar(30), amount float, born datetime, active bit, kind integer, years float)"));
        // The three fixed rows carry quotes, angle brackets and NULLs, so escaping and empty cells
        // get exercised; Ёлкин has no amount, date or kind.
        conn.execute(QStringLiteral("insert into people(name,city,amount,born,active,kind,years) values"
                                    "('Иванов \"Старший\"','Москва',100.5,'1980-01-02',1,1,2.5),"
                                    "('Петров','Тверь',20,'1975-05-06 10:30:00',0,2,1),"
                                    "('Ёлкин <б>','Москва',NULL,NULL,1,NULL,NULL)"));
        if (extraRows > 0)
            conn.execute(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i < %1) "
                                        "insert into people(name,city,amount,born,active,kind,years) "
                                        "select 'Строка ' || i, 'Город ' || (i % 7), i * 0.25, '2001-02-03', i % 2, 1 "
                                        "+ i % 2, i / 12.0 from n")
                             .arg(extraRows));
        kinds.setSql(QStringLiteral("select * from kinds"));
        kinds.open();
        people.setSql(QStringLiteral("select * from people"));
        people.open();
        // The ",0.00" format makes the report column show two decimals with thousands grouping.
        // years is shown through the duration text function rather than as a number, which makes
        // it a Text cell in the report.
        people.fieldByName(QStringLiteral("amount"))->setDisplayFormat(QStringLiteral(",0.00"));
        people.fieldByName(QStringLiteral("years"))->setOnGetText(data::LengthFieldGetText);
        view = std::make_unique<ui::grid::TableView>();
        view->setDataset(&people);
        view->createAllColumns();
        // Hidden columns such as id do not appear in the report at all.
        col("id")->setVisible(false);
        col("name")->setCaption(QStringLiteral("ФИО"));
        col("name")->setWidth(180);
        auto lookup = std::make_unique<ui::grid::LookupComboBoxProperties>();
        lookup->setListSource(&kinds);
        lookup->setKeyFieldNames(QStringLiteral("id"));
        lookup->setListFieldNames(QStringLiteral("title"));
        // The lookup shows kinds.title for the stored kind id, so kind 1 appears as "Полный".
        col("kind")->setProperties(std::move(lookup));
        // Sorting by name decides the report's row order in every test that uses the fixture.
        view->sortBy(col("name"), SortOrder::Ascending);
        view->resize(900, 400);
        // Pending events are processed so that the view has caught up with the dataset and the
        // sort before the tests read it.
        QCoreApplication::processEvents();
    }

    GridColumn *col(const char *field) const { return view->columnByFieldName(QString::fromLatin1(field)); }
    QString path(const QString &name) const { return dir.filePath(name); }
};

// Reads every row of the source with all texts filled in. The vector is sized up front and each
// row is filled in place.
std::vector<ReportRow> allRows(const ReportSource &source)
{
    std::vector<ReportRow> rows(std::size_t(source.rowCount()));
    for (qsizetype i = 0; i < source.rowCount(); ++i)
        source.row(i, rows[std::size_t(i)], Texts::All);
    return rows;
}

// Returns the report's column captions in report order.
QStringList captions(const ReportSource &source)
{
    QStringList out;
    for (const ReportColumn &c : source.columns())
        out << c.caption;
    return out;
}

// A Python with the module, or empty.
QString pythonWith(const QString &module)
{
    // The absolute interpreter path is tried before the one found on PATH. The first one whose
    // import of the module exits with code 0 within 20 s is returned.
    for (const QString &python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return QString();
}

// Runs a Python script with the file as its argument; its standard output parsed as JSON.
QJsonValue runPython(const QString &python, const QString &script, const QString &file)
{
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, file});
    // A timeout or a failing script logs the error output and yields an undefined value. Callers
    // then get an empty array, and their size checks fail.
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return QJsonValue();
    }
    // Both scripts print their result under the key "r".
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(QStringLiteral("r"));
}

// Every sheet of an .xls file as rows of [type, value] pairs, read by xlrd.
const char *kXlrdScript = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
for sh in book.sheets():
    rows = []
    for r in range(sh.nrows):
        row = []
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            v = cell.value
            if cell.ctype == xlrd.XL_CELL_DATE:
                v = list(xlrd.xldate_as_tuple(v, book.datemode))
            row.append([xlrd.sheet.ctype_text[cell.ctype], v])
        rows.append(row)
    out.append({'name': sh.name, 'rows': rows})
print(json.dumps({'r': out}))
)";

// An .xlsx file's first sheet cells as [reference, type, value], read with the standard library.
const char *kXlsxScript = R"(
import sys, json, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
sheets = sorted(n for n in z.namelist() if n.startswith('xl/worksheets/sheet'))
out = []
for name in sheets:
    cells = []
    for c in ET.fromstring(z.read(name)).iter('{%s}c' % ns['m']):
        t = c.get('t', 'n')
        if t == 'inlineStr':
            v = ''.join(x.text or '' for x in c.iter('{%s}t' % ns['m']))
        elif t == 's':
            v = shared[int(c.find('m:v', ns).text)]
        else:
            e = c.find('m:v', ns)
            v = e.text if e is not None else ''
        cells.append([c.get('r'), t, v])
    out.append(cells)
print(json.dumps({'r': out}))
)";

// Progress that records the last count it was given and asks to stop once done reaches cancelAt; a
// negative cancelAt never stops.
class ScriptedProgress final : public ExportProgress {
public:
    qsizetype cancelAt = -1;
    qsizetype last = 0;
    bool advance(qsizetype done, qsizetype) override
    {
        last = done;
        return cancelAt < 0 || done < cancelAt;
    }
};

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a leftover temporary file beside the target would make the
    // comparisons fail.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    // The dialog service stays installed for every test; m_dialogs lives as long as the test
    // object does.
    void initTestCase() { core::setDialogService(&m_dialogs); }

    void sourceShowsWhatTheGridShows()
    {
        Fixture f;
        // city is moved to the front, so the report's column order follows the grid's order, not
        // the table's.
        f.view->moveColumn(f.col("city"), 0);
        const GridReportSource source(*f.view);
        QCOMPARE(captions(source), (QStringList{QStringLiteral("city"), QStringLiteral("ФИО"), QStringLiteral("amount"),
                                                QStringLiteral("born"), QStringLiteral("active"),
                                                QStringLiteral("kind"), QStringLiteral("years")}));
        // The indexes below are report columns: 0 city, 1 ФИО, 2 amount, 3 born, 4 active, 5 kind,
        // 6 years.
        QCOMPARE(source.columns()[1].width, 180);
        QCOMPARE(source.columns()[2].decimals, 2);
        QVERIFY(source.columns()[2].thousands);
        QCOMPARE(source.columns()[2].align, Align::Right);

        const auto rows = allRows(source);
        QCOMPARE(rows.size(), std::size_t(3));
        // Sorted by name: Ёлкин, Иванов, Петров.
        QCOMPARE(rows[0].cells[1].text, QStringLiteral("Ёлкин <б>"));
        QCOMPARE(rows[1].cells[1].text, QStringLiteral("Иванов \"Старший\""));
        // The stripe flags alternate, with the first row even.
        QVERIFY(!rows[0].odd && rows[1].odd && !rows[2].odd);
        const ReportRow &ivanov = rows[1];
        QCOMPARE(ivanov.cells[2].type, CellType::Number);
        QCOMPARE(ivanov.cells[2].number, 100.5);
        QCOMPARE(
            ivanov.cells[2].text,
            f.view->model()->index(f.view->model()->displayRow(0), f.col("amount")->fieldIndex()).data().toString());
        QCOMPARE(ivanov.cells[3].type, CellType::Date);
        // Dates are spreadsheet serials counted in days, so a date with no time has no fraction.
        QCOMPARE(ivanov.cells[3].number, 29222.0); // 1980-01-02
        QVERIFY(!ivanov.cells[3].hasTime);
        // The time is the fraction of a day: 10:30 is 10.5 / 24 = 0.4375.
        QCOMPARE(rows[2].cells[3].number, 27520.4375); // 1975-05-06 10:30
        QVERIFY(rows[2].cells[3].hasTime);
        QCOMPARE(ivanov.cells[4].type, CellType::Boolean);
        QCOMPARE(ivanov.cells[4].text, QStringLiteral("Да"));
        // The lookup and the duration are texts as the grid shows them.
        QCOMPARE(ivanov.cells[5].type, CellType::Text);
        QCOMPARE(ivanov.cells[5].text, QStringLiteral("Полный"));
        QCOMPARE(ivanov.cells[6].type, CellType::Text);
        QCOMPARE(ivanov.cells[6].text,
                 data::LengthFieldGetText(*f.people.fieldByName(QStringLiteral("years")), 2.5, true));
        // A date before 1900-03-01 has no true spreadsheet serial: it goes as its text.
        f.people.locate(QStringLiteral("name"), QStringLiteral("Петров"));
        f.people.edit();
        f.people.fieldByName(QStringLiteral("born"))->setValue(QDateTime(QDate(1899, 5, 6), QTime(0, 0)));
        f.people.post();
        QCoreApplication::processEvents();
        ReportRow petrov;
        GridReportSource(*f.view).row(2, petrov, Texts::UntypedOnly);
        QCOMPARE(petrov.cells[3].type, CellType::Text);
        QVERIFY(petrov.cells[3].text.contains(QStringLiteral("1899")));
        // Empty values are empty cells of no type.
        QCOMPARE(rows[0].cells[2].type, CellType::Empty);
        QCOMPARE(rows[0].cells[3].type, CellType::Empty);
        QCOMPARE(rows[0].cells[5].type, CellType::Empty);
    }

    void sourceFiltersGroupsExpandedAndSums()
    {
        // The twenty generated rows fall into cities Город 0..6 besides Москва and Тверь.
        Fixture f(20);
        ui::grid::ViewOptions vo = f.view->optionsView();
        vo.footer = true;
        vo.groupFooters = ui::grid::GroupFootersMode::VisibleWhenExpanded;
        f.view->setOptionsView(vo);
        f.col("amount")->setFooterSummary(SummaryKind::Sum);
        f.col("amount")->setGroupSummary(SummaryKind::Sum);
        f.col("name")->setFooterSummary(SummaryKind::Count);
        f.view->groupBy(f.col("city"));
        // The groups are collapsed in the grid, yet the source still reports their data rows.
        f.view->collapseAll();
        QCoreApplication::processEvents();
        // The row count is kept so the test can check afterwards that reading the source did not
        // expand the view.
        const int viewRows = f.view->model()->rowCount();

        const GridReportSource source(*f.view);
        QVERIFY(!captions(source).contains(QStringLiteral("city"))); // it left the header while grouped
        const auto rows = allRows(source);
        QCOMPARE(f.view->model()->rowCount(), viewRows); // the view stays collapsed
        int groups = 0, data = 0, groupFooters = 0;
        double groupSum = 0;
        for (const ReportRow &r : rows) {
            groups += r.kind == RowKind::Group;
            data += r.kind == RowKind::Data;
            groupFooters += r.kind == RowKind::GroupFooter;
        }
        // That is 3 fixed rows plus 20 generated ones.
        QCOMPARE(data, 23);
        QCOMPARE(groups, 9); // Москва, Тверь, Город 0..6
        QCOMPARE(groupFooters, 9);
        // Group footers carry their sums as numbers: the first group is "Город 0" (every seventh row).
        const int amountColumn = int(captions(source).indexOf(QStringLiteral("amount")));
        const auto firstFooter =
            std::find_if(rows.begin(), rows.end(), [](const ReportRow &r) { return r.kind == RowKind::GroupFooter; });
        QVERIFY(firstFooter != rows.end());
        QCOMPARE(firstFooter->cells[std::size_t(amountColumn)].type, CellType::Number);
        // Город 0 takes i = 7 and i = 14, so its sum is (7 + 14) * 0.25 = 5.25.
        QCOMPARE(firstFooter->cells[std::size_t(amountColumn)].number, (7 + 14) * 0.25);
        QCOMPARE(rows.front().kind, RowKind::Group);
        QVERIFY(rows.front().cells[0].text.contains(QStringLiteral("Город 0")));
        // The grand footer comes last, after every group footer.
        const ReportRow &footer = rows.back();
        QCOMPARE(footer.kind, RowKind::Footer);
        const int amount = int(captions(source).indexOf(QStringLiteral("amount")));
        QCOMPARE(footer.cells[std::size_t(amount)].type, CellType::Number);
        for (int i = 1; i <= 20; ++i)
            groupSum += i * 0.25;
        // The generated amounts sum to 0.25 * 210 = 52.5 and the fixed ones to 100.5 + 20 = 120.5
        // (the NULL adds nothing), so the footer holds 173.
        QCOMPARE(footer.cells[std::size_t(amount)].number, groupSum + 120.5);
        QCOMPARE(footer.cells[std::size_t(amount)].text, f.view->footerSummaryText(f.col("amount")));
        QCOMPARE(footer.cells[0].number, 23.0); // the count of names

        // The filter decides the rows as it does in the grid.
        ui::grid::GridFilter filter;
        filter.addCondition(f.col("city")->name(), ui::grid::FilterOperator::Equal, QStringLiteral("Тверь"));
        // Grouping is cleared first; the filter then leaves only Петров.
        f.view->clearGrouping();
        f.view->setFilter(filter);
        QCoreApplication::processEvents();
        const GridReportSource filtered(*f.view);
        int shown = 0;
        for (const ReportRow &r : allRows(filtered))
            shown += r.kind == RowKind::Data;
        QCOMPARE(shown, 1);
    }

    void fileNameTakesTheFormatsExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("written");
        QTest::newRow("txt") << "/tmp/a/report.txt"
                             << "xls"
                             << "/tmp/a/report.xls";
        QTest::newRow("no extension") << "/tmp/a/report"
                                      << "html"
                                      << "/tmp/a/report.html";
        QTest::newRow("default extension") << "/tmp/a/report.XLS"
                                           << "xls"
                                           << "/tmp/a/report.xls";
        QTest::newRow("dotted folder") << "/tmp/a.b/report"
                                       << "xls"
                                       << "/tmp/a.b/report.xls";
        QTest::newRow("two dots") << "/tmp/report.2024.txt"
                                  << "xlsx"
                                  << "/tmp/report.2024.xlsx";
        QTest::newRow("windows folder") << "C:\\a.b\\report"
                                        << "csv"
                                        << "C:\\a.b\\report.csv";
    }
    void fileNameTakesTheFormatsExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, extension);
        QFETCH(QString, written);
        QCOMPARE(exportFileName(chosen, extension), written);
    }

    void xlsReadsBackWithValuesAndTypes()
    {
        // The test skips when no interpreter can import xlrd.
        const QString python = pythonWith(QStringLiteral("xlrd"));
        if (python.isEmpty())
            QSKIP("python3-xlrd is not installed");
        Fixture f;
        ui::grid::ViewOptions vo = f.view->optionsView();
        vo.footer = true;
        f.view->setOptionsView(vo);
        f.col("amount")->setFooterSummary(SummaryKind::Sum);
        // Grouping by city takes city out of the columns and adds a group row above each city's
        // rows.
        f.view->groupBy(f.col("city"));
        QCoreApplication::processEvents();
        const QString file = f.path(QStringLiteral("people.xls"));
        XlsWriter::write(GridReportSource(*f.view), file);
        const QJsonArray sheets = runPython(python, QString::fromUtf8(kXlrdScript), file).toArray();
        // The whole export fits on one sheet, named "Отчет".
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0][QStringLiteral("name")].toString(), QStringLiteral("Отчет"));
        const QJsonArray rows = sheets[0][QStringLiteral("rows")].toArray();
        // cell(r, c) is the [type, value] pair at that position. Row 0 is the header, and column 0
        // is ФИО because id is hidden and city is grouped.
        auto cell = [&](int r, int c) { return rows[r].toArray()[c].toArray(); };
        QCOMPARE(cell(0, 0)[1].toString(), QStringLiteral("ФИО"));
        // Groups: Москва (Ёлкин, Иванов), Тверь (Петров), then the footer.
        QCOMPARE(rows.size(), 1 + 2 + 3 + 1);
        QVERIFY(cell(1, 0)[1].toString().contains(QStringLiteral("Москва")));
        QCOMPARE(cell(2, 0)[1].toString(), QStringLiteral("Ёлкин <б>"));
        // Ёлкин's NULL amount is written with no value, which reads back as type "empty".
        QCOMPARE(cell(2, 1)[0].toString(), QStringLiteral("empty"));
        QCOMPARE(cell(3, 0)[1].toString(), QStringLiteral("Иванов \"Старший\""));
        QCOMPARE(cell(3, 1)[0].toString(), QStringLiteral("number"));
        QCOMPARE(cell(3, 1)[1].toDouble(), 100.5);
        QCOMPARE(cell(3, 2)[0].toString(), QStringLiteral("xldate"));
        // xlrd turns the date serial back into year, month, day, hour, minute and second.
        QCOMPARE(cell(3, 2)[1].toArray(), (QJsonArray{1980, 1, 2, 0, 0, 0}));
        QCOMPARE(cell(5, 2)[1].toArray(), (QJsonArray{1975, 5, 6, 10, 30, 0}));
        QCOMPARE(cell(3, 3)[0].toString(), QStringLiteral("bool"));
        QCOMPARE(cell(3, 4)[1].toString(), QStringLiteral("Полный"));
        // The last row is the footer; its amount sum is 100.5 + 20.
        QCOMPARE(cell(6, 1)[1].toDouble(), 120.5);
    }

    // Long and many texts cross record boundaries of the string table; 150,000 rows need three sheets.
    void xlsKeepsLongTextsAndSplitsSheets()
    {
        const QString python = pythonWith(QStringLiteral("xlrd"));
        if (python.isEmpty())
            QSKIP("python3-xlrd is not installed");
        // A table built directly, without a grid: a wide text column and a narrow, right-aligned
        // number column.
        ReportTable table;
        table.columns() = {ReportColumn{QStringLiteral("Текст"), 300},
                           ReportColumn{QStringLiteral("N"), 60, Align::Right, 0}};
        // 9,000 two-byte characters (18,000 bytes) and 20,000 one-byte characters are each longer
        // than one 8,224-byte record, so they must continue across records.
        const QString cyrillic = QString(9000, QChar(0x0416)) + QStringLiteral("конец");
        const QString latin = QString(20000, QLatin1Char('x')) + QStringLiteral("end");
        const qsizetype n = 150000;
        table.rows().resize(std::size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            ReportRow &r = table.rows()[std::size_t(i)];
            r.cells.resize(2);
            // Row 2 has an empty text, which must come out as an empty cell.
            r.cells[0].setText(i == 0   ? cyrillic
                               : i == 1 ? latin
                               : i == 2 ? QString()
                                        : QStringLiteral("Строка %1").arg(i));
            r.cells[1].type = CellType::Number;
            r.cells[1].number = double(i);
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.xls"));
        ScriptedProgress progress;
        XlsWriter::write(table, file, &progress);
        // The writer reports progress all the way up to the full row count.
        QCOMPARE(progress.last, n);
        const QJsonArray sheets = runPython(python, QString::fromUtf8(kXlrdScript), file).toArray();
        QCOMPARE(sheets.size(), 3);
        QCOMPARE(sheets[1][QStringLiteral("name")].toString(), QStringLiteral("Отчет (2)"));
        qsizetype seen = 0;
        for (const QJsonValue &sheet : sheets) {
            const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
            QCOMPARE(rows[0].toArray()[0].toArray()[1].toString(), QStringLiteral("Текст"));
            // Every sheet starts with the header row again, so seen counts data rows across sheets
            // and must match each N cell in order.
            for (int r = 1; r < rows.size(); ++r, ++seen) {
                const QJsonArray row = rows[r].toArray();
                QCOMPARE(row[1].toArray()[1].toDouble(), double(seen));
                // Texts of generated rows are checked at a fixed stride plus the last row, which
                // keeps the check quick.
                if (seen > 2 && (seen % 9973 == 0 || seen == n - 1))
                    QCOMPARE(row[0].toArray()[1].toString(), QStringLiteral("Строка %1").arg(seen));
            }
        }
        QCOMPARE(seen, n);
        const QJsonArray first = sheets[0][QStringLiteral("rows")].toArray();
        // Rows 1..3 of sheet 0 are source rows 0..2: the long Cyrillic text, the long Latin text,
        // then the empty cell.
        QCOMPARE(first[1].toArray()[0].toArray()[1].toString(), cyrillic);
        QCOMPARE(first[2].toArray()[0].toArray()[1].toString(), latin);
        QCOMPARE(first[3].toArray()[0].toArray()[0].toString(), QStringLiteral("empty"));
        QCOMPARE(first[0].toArray()[1].toArray()[1].toString(), QStringLiteral("N"));
    }

    // The shared string table splits into CONTINUE records at 8,224 bytes: a string's header never
    // splits, its characters may, and each continued part starts with the encoding flag again.
    void sharedStringsContinueExactly_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("firstRecordSize");
        QTest::addColumn<QByteArray>("continued"); // the start of the CONTINUE record's body
        // 8 + 3 + 8213 = 8224: the last 'a' and the flag before it go on.
        QTest::newRow("latin split") << QString(8214, QLatin1Char('a')) << QStringLiteral("b") << 8224
                                     << QByteArray("\x00"
                                                   "a"
                                                   "\x01\x00\x00"
                                                   "b",
                                                   6);
        // One byte left: the next header (3 bytes and a character) starts the CONTINUE record.
        QTest::newRow("header moves") << QString(8212, QLatin1Char('a')) << QStringLiteral("ЖЖ") << 8223
                                      << QByteArray("\x02\x00\x01\x16\x04\x16\x04", 7);
        // Two-byte characters split on a character, never inside one: 4,106 fit, one goes on.
        QTest::newRow("wide split") << (QString(4105, QChar(0x0416)) + QStringLiteral("ЖЖ")) << QStringLiteral("b")
                                    << 8223
                                    << QByteArray("\x01\x16\x04\x01\x00\x00"
                                                  "b",
                                                  7);
    }
    void sharedStringsContinueExactly()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, firstRecordSize);
        QFETCH(QByteArray, continued);
        // One column and one row per text, with the rows in the order first, second.
        ReportTable table;
        table.columns() = {ReportColumn{QStringLiteral("T"), 100}};
        for (const QString &text : {first, second}) {
            ReportRow row;
            row.cells.resize(1);
            row.cells[0].setText(text);
            table.rows().push_back(row);
        }
        // The captions are interned first: the header row comes before the rows.
        table.columns()[0].caption = first;
        // The result is the raw workbook stream, and its records are scanned directly.
        const QByteArray stream = Biff8Workbook::build(table);
        // Reads a little-endian 16-bit value at a byte offset.
        auto u16 = [&](qsizetype at) { return int(quint8(stream[at])) | int(quint8(stream[at + 1])) << 8; };
        qsizetype at = 0;
        // Each record is a 2-byte type, a 2-byte body length and the body. The walk jumps from
        // record to record until it reaches the first one of type 0x00FC.
        while (at + 4 <= stream.size() && u16(at) != 0x00FC)
            at += 4 + u16(at + 2);
        QVERIFY(at + 4 <= stream.size());
        // The body length shows where the split fell: 8224 when the record is full, 8223 when the
        // next piece did not fit into the space left.
        QCOMPARE(u16(at + 2), firstRecordSize);
        // The next record starts right after the 4-byte header and the body; it must be of type
        // 0x003C.
        const qsizetype next = at + 4 + firstRecordSize;
        QCOMPARE(u16(next), 0x003C);
        QCOMPARE(stream.mid(next + 4, continued.size()), continued);
    }

    void xlsxReadsBack()
    {
        // zipfile comes with Python, so this test only needs python3 itself.
        const QString python = pythonWith(QStringLiteral("zipfile"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        Fixture f;
        const QString file = f.path(QStringLiteral("people.xlsx"));
        // The limit of 3 rows a sheet counts the header, which leaves two data rows per sheet:
        // Ёлкин and Иванов on the first sheet, Петров on the second.
        XlsxWriter::write(GridReportSource(*f.view), file, nullptr, 3); // two rows a sheet
        const QJsonArray sheets = runPython(python, QString::fromUtf8(kXlsxScript), file).toArray();
        QCOMPARE(sheets.size(), 2);
        // find returns the [reference, type, value] triple of a cell, or an empty array if there
        // is none.
        auto find = [&](int sheet, const QString &ref) {
            for (const QJsonValue &c : sheets[sheet].toArray())
                if (c[0].toString() == ref)
                    return c.toArray();
            return QJsonArray();
        };
        QCOMPARE(find(0, QStringLiteral("A1"))[2].toString(), QStringLiteral("ФИО"));
        // Columns are A ФИО, B city, C amount, D born, E active, F kind. Row 3 is Иванов because
        // row 1 is the header and row 2 is Ёлкин.
        QCOMPARE(find(0, QStringLiteral("A3"))[2].toString(), QStringLiteral("Иванов \"Старший\""));
        // Type "n" is a number. The date goes out as its serial 29222, and the flag as type "b".
        QCOMPARE(find(0, QStringLiteral("C3"))[1].toString(), QStringLiteral("n"));
        QCOMPARE(find(0, QStringLiteral("C3"))[2].toString().toDouble(), 100.5);
        QCOMPARE(find(0, QStringLiteral("D3"))[2].toString().toDouble(), 29222.0);
        QCOMPARE(find(0, QStringLiteral("E3"))[1].toString(), QStringLiteral("b"));
        QCOMPARE(find(0, QStringLiteral("F3"))[2].toString(), QStringLiteral("Полный"));
        // The second sheet repeats the header.
        QCOMPARE(find(1, QStringLiteral("A1"))[2].toString(), QStringLiteral("ФИО"));
        QCOMPARE(find(1, QStringLiteral("A2"))[2].toString(), QStringLiteral("Петров"));
    }

    void htmlIsValidAndHoldsTheTable()
    {
        // Five generated rows add cities Город 1..5, which gives 7 groups and 8 data rows.
        Fixture f(5);
        ui::grid::TableViewStyles styles;
        // The odd-row style's colour must appear as the tr.o background in the page's CSS.
        styles.contentOdd =
            ui::grid::GridStyle{QStringLiteral("odd"), QColor(0xEE, 0xF4, 0xFF), QColor(), std::nullopt};
        f.view->setStyles(styles);
        f.view->groupBy(f.col("city"));
        QCoreApplication::processEvents();
        const QString file = f.path(QStringLiteral("people.html"));
        HtmlWriter::write(GridReportSource(*f.view), file);
        const QString html = QString::fromUtf8(testFileBytes(file));
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.contains(QStringLiteral("<th>ФИО</th>")));
        // Markup and quotes in the data are escaped.
        QVERIFY(html.contains(QStringLiteral("<td>Ёлкин &lt;б&gt;</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>Иванов &quot;Старший&quot;</td>")));
        QVERIFY(html.contains(QStringLiteral("tr.o td{background:#eef4ff;}")));
        // There is one group row per city: Москва, Тверь and the five generated ones.
        QCOMPARE(html.count(QStringLiteral("<tr class=\"g\">")), 2 + 5);
        // Data rows are striped as e or o: 3 fixed rows plus 5 generated ones.
        QCOMPARE(html.count(QStringLiteral("<tr class=\"e\">")) + html.count(QStringLiteral("<tr class=\"o\">")), 8);
        // The validity check runs only where tidy is installed; the content checks above run
        // regardless.
        const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
        if (tidy.isEmpty())
            QSKIP("tidy is not installed");
        QProcess p;
        // A nonzero exit from tidy fails the test and shows its error output.
        p.start(tidy, {QStringLiteral("-errors"), QStringLiteral("-quiet"), QStringLiteral("-utf8"), file});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    void htmlEscapes_data()
    {
        // Markup characters become entities, line breaks and tabs stay as they are, and other
        // control characters become U+FFFD.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("plain") << "Москва"
                               << "Москва";
        QTest::newRow("markup") << "<b>&\"x\""
                                << "&lt;b&gt;&amp;&quot;x&quot;";
        QTest::newRow("line break and tab") << "a\n\tb"
                                            << "a\n\tb";
        QTest::newRow("control character") << QStringLiteral("a\x01"
                                                             "b")
                                           << QStringLiteral("a\uFFFDb");
    }
    void htmlEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(HtmlWriter::escape(text), html);
    }

    void csvQuotesWhatNeedsIt_data()
    {
        // A field is quoted when it holds a comma, a quote, a line break or a space at either
        // edge, and inner quotes are doubled. Other fields, including the empty one, stay bare.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Москва"
                               << "Москва";
        QTest::newRow("comma") << "1,5"
                               << "\"1,5\"";
        QTest::newRow("quote") << "a \"b\""
                               << "\"a \"\"b\"\"\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        QTest::newRow("edge space") << " a"
                                    << "\" a\"";
        QTest::newRow("empty") << ""
                               << "";
    }
    void csvQuotesWhatNeedsIt()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(CsvWriter::field(text), field);
    }

    void csvHoldsTheRows()
    {
        Fixture f;
        const QString file = f.path(QStringLiteral("people.csv"));
        CsvWriter::write(GridReportSource(*f.view), file);
        // The file starts with a UTF-8 byte order mark, followed by the header row of captions in
        // grid order.
        const QByteArray bytes = testFileBytes(file);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "ФИО,city,amount,"));
        const QList<QByteArray> lines = bytes.mid(3).split('\n');
        QCOMPARE(lines.size(), 5); // header, three rows, the empty rest after the last CR LF
        // lines[1] is Ёлкин. Иванов's quotes are doubled inside a quoted field.
        QVERIFY(lines[2].startsWith("\"Иванов \"\"Старший\"\"\",Москва,"));
    }

    // Cancelling or failing leaves no file behind, and an older file of that name untouched.
    void cancelAndFailureLeaveNothing_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("xls") << int(ExportFormat::Xls);
        QTest::newRow("html") << int(ExportFormat::Html);
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
        QTest::newRow("csv") << int(ExportFormat::Csv);
    }
    void cancelAndFailureLeaveNothing()
    {
        QFETCH(int, format);
        // 5,000 extra rows make the export long enough to reach both the cancel point and the size
        // limit.
        Fixture f(5000);
        const GridReportSource source(*f.view);
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("report.out"));
        QVERIFY(testWriteFile(file, "older"));

        ScriptedProgress progress;
        // advance returns false once done reaches 2048, and the export then throws SilentAbort.
        progress.cancelAt = 2048;
        QVERIFY_THROWS_EXCEPTION(core::SilentAbort, GridExport::write(source, ExportFormat(format), file, &progress));
        // Only the older file remains, and its contents are unchanged.
        QCOMPARE(filesIn(out.path()), QStringList{QStringLiteral("report.out")});
        QCOMPARE(testFileBytes(file), QByteArray("older"));

        // A file size limit makes the writes fail as a full disk would. It is small enough to stop
        // the file itself: the XLSX library does not check the writes of its working files.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered, so the saved limits can be set back afterwards.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        QString message;
        try {
            GridExport::write(source, ExportFormat(format), file);
        } catch (const core::Error &e) {
            message = e.message();
        }
        // The limit is restored before any check, because a failed check returns from the test at
        // once.
        setrlimit(RLIMIT_FSIZE, &old);
        // The error message must name the target file. On failure the message and the folder's
        // files are printed.
        QVERIFY2(message.contains(QStringLiteral("report.out")),
                 qPrintable(message + QLatin1Char(' ') + filesIn(out.path()).join(QLatin1Char(' '))));
        QCOMPARE(filesIn(out.path()), QStringList{QStringLiteral("report.out")});
        QCOMPARE(testFileBytes(file), QByteArray("older"));

        // A folder that does not exist.
        QVERIFY_THROWS_EXCEPTION(
            core::Error, GridExport::write(source, ExportFormat(format), out.filePath(QStringLiteral("none/r.out"))));
    }

    void pdfShowsCaptionHeadersAndPageFooter_data()
    {
        // The same checks run under each style sheet name.
        QTest::addColumn<QString>("styleSheet");
        QTest::newRow("black and white") << "Black and White";
        QTest::newRow("professional") << "Professional";
        QTest::newRow("green") << "Green";
    }
    void pdfShowsCaptionHeadersAndPageFooter()
    {
        QFETCH(QString, styleSheet);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("poppler-utils is not installed");
        // 150 extra rows, 153 in all, fill three pages.
        Fixture f(150);
        ReportLink link;
        link.styleSheet = styleSheet;
        // A fixed print time makes the footer text predictable.
        link.printedAt = QDateTime(QDate(2026, 3, 4), QTime(5, 6));
        const QString file = f.path(QStringLiteral("people.pdf"));
        ReportPrinter(GridReportSource(*f.view), link).printToPdf(file);
        QProcess p;
        // -layout keeps the columns in place, and "-" sends the text to standard output.
        p.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        const QList<QByteArray> pages = p.readAllStandardOutput().split('\f');
        QCOMPARE(pages.size() - 1, 3); // pdftotext ends every page with a form feed
        for (int i = 0; i < 3; ++i) {
            const QString page = QString::fromUtf8(pages[i]);
            // The report caption appears only on the first page, while the column headers and the
            // page footer with the print time repeat on every page.
            QCOMPARE(page.contains(QStringLiteral("Отчет")), i == 0);
            QVERIFY2(page.contains(QStringLiteral("ФИО")), qPrintable(page.left(300)));
            QVERIFY(page.contains(QStringLiteral("Page %1 of 3").arg(i + 1)));
            QVERIFY(page.contains(QLocale().toString(link.printedAt, QLocale::ShortFormat)));
        }
        // As text, "Строка 99" sorts after every other generated name, so it lands on the last
        // page.
        QVERIFY(QString::fromUtf8(pages[2]).contains(QStringLiteral("Строка 99")));
    }

    // The command-line export: the program's database and object view, a clear refusal otherwise.
    void commandLineExport()
    {
        // The database is a fresh copy decoded from the template beside the test binary, so the
        // rows added here reach no other test.
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("zep.dat"));
        codec::DecodeFile(QCoreApplication::applicationDirPath() + QStringLiteral("/zep.dat"), db,
                          QStringLiteral("TundraFoxel"));
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(db.toUtf8().constData(), &h), SQLITE_OK);
        // One employee, one member kind, one member and one contribution give the export exactly
        // one row.
        sqlite3_exec(h,
                     "insert into employees(id, full_name) values (1, 'Сидорова Анна');"
                     "insert into member_kinds(id, name, fee, period) values (1, 'Обычный', 1200, 'Ежегодно');"
                     "insert into members(id, full_name, join_date, status) values (1, 'Петров Пётр', '2024-01-01', "
                     "'Действующий');"
                     "insert into contributions(id, pay_date, employee_id, member_id, kind_id, amount, pay_form)"
                     "  values (1, '2024-05-01', 1, 1, 1, 1500.5, 'Наличные');",
                     nullptr, nullptr, nullptr);
        // Runs the exporter from beside the test binary and waits up to 120 s. It returns the exit
        // code, or -1 if the program crashed, and fills err with the error output.
        auto zepexport = [&](const QStringList &args, QString *err = nullptr) {
            QProcess p;
            p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zepexport"), args);
            p.waitForFinished(120000);
            if (err)
                *err = QString::fromLocal8Bit(p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        const QStringList args{
            QStringLiteral("--db"), db, QStringLiteral("--object"), QStringLiteral("bo_04"), QStringLiteral("--format"),
            QStringLiteral("csv"),  csv};
        QString err;
        // Held by another process (the program), the database is refused.
        sqlite3_exec(h, "begin exclusive", nullptr, nullptr, nullptr);
        QCOMPARE(zepexport(args, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("уже открыта")), qPrintable(err));
        QVERIFY(!QFile::exists(csv));
        // Committing and closing releases the lock before the successful run.
        sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(h);

        QCOMPARE(zepexport(args, &err), 0);
        const QString text = QString::fromUtf8(testFileBytes(csv));
        QVERIFY2(text.contains(QStringLiteral("Сидорова Анна,Петров Пётр,Обычный,")), qPrintable(text));
        // Two line ends: one for the header and one for the single data row.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 2);

        // An unknown object exits with 1, names the object and leaves no file.
        QCOMPARE(zepexport({QStringLiteral("--db"), db, QStringLiteral("--object"), QStringLiteral("bo_99"),
                            QStringLiteral("--format"), QStringLiteral("xls"), dir.filePath(QStringLiteral("x.xls"))},
                           &err),
                 1);
        QVERIFY2(err.contains(QStringLiteral("bo_99"), Qt::CaseInsensitive), qPrintable(err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.xls"))));
        // Exit code 2 marks rejected arguments: here the unknown style sheet Blue, and below the
        // doc format.
        QCOMPARE(zepexport(QStringList{QStringLiteral("--style-sheet"), QStringLiteral("Blue")} + args), 2);
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        // With a valid style sheet the PDF export succeeds and writes a PDF file.
        QCOMPARE(zepexport({QStringLiteral("--db"), db, QStringLiteral("--object"), QStringLiteral("bo_04"),
                            QStringLiteral("--style-sheet"), QStringLiteral("Green"), QStringLiteral("--format"),
                            QStringLiteral("pdf"), pdf}),
                 0);
        QVERIFY(testFileBytes(pdf).startsWith("%PDF"));
        // A view name that is not in the store exits with 1 and quotes the name.
        QCOMPARE(zepexport(QStringList{QStringLiteral("--view"), QStringLiteral("Мой")} + args, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("\"Мой\"")), qPrintable(err));
        QCOMPARE(zepexport({QStringLiteral("--db"), db, QStringLiteral("--object"), QStringLiteral("bo_04"),
                            QStringLiteral("--format"), QStringLiteral("doc"), dir.filePath(QStringLiteral("x.doc"))}),
                 2);
        // A missing database file is refused with 1, and no file of that name is created.
        QCOMPARE(zepexport({QStringLiteral("--db"), dir.filePath(QStringLiteral("none.dat")),
                            QStringLiteral("--object"), QStringLiteral("bo_04"), QStringLiteral("--format"),
                            QStringLiteral("xls"), dir.filePath(QStringLiteral("x.xls"))}),
                 1);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.dat"))));
    }

    // --view applies a view of the program's view store (beside the program), leaving the store as
    // it was; without it the object's view is the one the program builds.
    void commandLineExportAppliesAStoredView()
    {
        QTemporaryDir dir;
        // The exporter is copied into its own folder, so the view store it reads from beside
        // itself is the one this test writes.
        const QString program = dir.filePath(QStringLiteral("program/"));
        QVERIFY(QDir().mkpath(program));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/zepexport"),
                            program + QStringLiteral("zepexport")));
        // Read and execute rights for the owner let the copy be started.
        QFile(program + QStringLiteral("zepexport")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString db = dir.filePath(QStringLiteral("zep.dat"));
        codec::DecodeFile(QCoreApplication::applicationDirPath() + QStringLiteral("/zep.dat"), db,
                          QStringLiteral("TundraFoxel"));
        {
            testutil::RecordingHost host;
            data::TDM dm(host);
            dm.OpenDatabase(db);
            ui::grid::GridControl grid;
            grid.setObjectName(QStringLiteral("ObjectsGrid"));
            ui::grid::TableView *tableViewTemplate = ui::makeTableViewTemplate(&grid);
            ui::grid::GridLevel *level = grid.addLevel(QStringLiteral("bo_04"));
            ui::grid::TableView *view = ui::CreateObjectView(dm, *tableViewTemplate, *level, QStringLiteral("bo_04"));
            ui::TGridViewStore store(nullptr);
            QComboBox chooser;
            store.SetFolder(program);
            store.SetGrid(&grid);
            store.SetViewEdit(&chooser);
            store.Load();
            store.SetActive(true);
            view->columnByFieldName(QStringLiteral("comment"))->setVisible(false);
            chooser.setEditText(QStringLiteral("Без комментария"));
            store.ViewEditValueChanged();
            store.Save();
            store.Clear();
        }
        // The store file is named after the grid's object name. Its bytes are kept to check that
        // the exporter leaves them unchanged.
        const QString store = program + QStringLiteral("ObjectsGrid.gvstore");
        const QByteArray stored = testFileBytes(store);
        QVERIFY(!stored.isEmpty());

        // Runs the copied exporter with extra arguments and returns the CSV's first line (the
        // header), or "exit N: errors" when it fails. The old CSV is removed first, so a failed
        // run cannot show a stale header.
        auto header = [&](const QStringList &extra) {
            const QString csv = dir.filePath(QStringLiteral("out.csv"));
            QFile::remove(csv);
            QProcess p;
            p.start(program + QStringLiteral("zepexport"),
                    extra
                        + QStringList{QStringLiteral("--db"), db, QStringLiteral("--object"), QStringLiteral("bo_04"),
                                      QStringLiteral("--format"), QStringLiteral("csv"), csv});
            p.waitForFinished(120000);
            if (p.exitCode() != 0)
                return QStringLiteral("exit %1: %2")
                    .arg(p.exitCode())
                    .arg(QString::fromLocal8Bit(p.readAllStandardError()));
            return QString::fromUtf8(testFileBytes(csv)).section(QStringLiteral("\r\n"), 0, 0);
        };
        // Without --view, the object's built view keeps the comment column.
        QVERIFY(header({}).contains(QStringLiteral("Комментарий")));
        // The name is given in a different case from the saved one, and the stored view still
        // applies.
        const QString viewed = header({QStringLiteral("--view"), QStringLiteral("без комментария")});
        QVERIFY2(viewed.contains(QStringLiteral("Сумма")) && !viewed.contains(QStringLiteral("Комментарий")),
                 qPrintable(viewed));
        // The view named "Простой список" is accepted and keeps the comment column.
        QVERIFY(header({QStringLiteral("--view"), QStringLiteral("Простой список")})
                    .contains(QStringLiteral("Комментарий")));
        // An unknown view name fails with exit code 1.
        QVERIFY(header({QStringLiteral("--view"), QStringLiteral("Другое")}).startsWith(QStringLiteral("exit 1")));
        QCOMPARE(testFileBytes(store), stored);
    }

private:
    // Returns the whole file's contents, or an empty array if the file cannot be opened.
    static QByteArray testFileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes the bytes without creating folders; returns false if opening fails or the write falls
    // short.
    static bool testWriteFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    core::ScriptedDialogService m_dialogs;
};

// The widgets built by these tests need the application object that QTEST_MAIN creates.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
