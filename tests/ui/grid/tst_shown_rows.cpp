// ShownRows without widgets: a real dataset over a SQLite file, records edited, inserted,
// cancelled and deleted one at a time under sorting, filtering and grouping; after every step the
// rows are consistent and show what rows rebuilt from scratch show, reached without a reset.

#include "data/db/connection.h"
#include "data/db/dataset.h"
#include "shown_rows_harness.h"
#include "ui/grid/filter_matcher.h"
#include "ui/grid/grid_filter.h"
#include "ui/grid/shown_rows.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ui::grid;
using ui::grid::testing::ShownRowsHarness;

namespace {

// Test fixture that owns a temporary directory, a connection and a dataset. Members are built in
// declaration order and destroyed in reverse. So `dir` exists before the connection opens a file
// in it and outlives it, and `conn` exists before `ds` takes its address.
struct People {
    QTemporaryDir dir;
    data::db::Connection conn;
    data::db::Dataset ds{&conn};

    People()
    {
        const QString path = dir.filePath(QStringLiteral("t.dat"));
        // The file is created empty on disk first, so `conn.open` is handed a path that already
        // exists inside the temporary directory.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.close();
        conn.open(path);
        conn.execute(QStringLiteral("create table people(id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(40), "
                                    "city varchar(30), amount float, active bit, kind integer)"));
        // Six rows that mix capitals and lower case, Е against Ё, a NULL amount and a NULL kind.
        // Sorting, grouping and filtering therefore start with ties, nulls and locale-sensitive
        // text.
        conn.execute(QStringLiteral("insert into people(name,city,amount,active,kind) values"
                                    "('Иванов','Москва',100.5,1,1),('петров','Тверь',20,0,2),"
                                    "('Ёлкин','Москва',NULL,1,3),('Елисеев','Казань',300,0,1),"
                                    "('Жуков','Тверь',50,1,2),('абрамов','Москва',10,0,NULL)"));
        ds.setSql(QStringLiteral("select * from people"));
        ds.open();
    }
    // Maps a column name to its field index. The name must exist, because the result of
    // `fieldByName` is dereferenced with no check.
    int field(const char *name) const { return ds.fieldByName(QString::fromLatin1(name))->index(); }
};

} // namespace

class TestShownRows : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test function, so every data row and test uses the Russian default
    // locale when text is compared.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Each data row fixes a grouping, footer, filter and new-item setup together with its own
    // seed. A failing row replays the same 200 random steps every run.
    void rowByRowMatchesRebuild_data()
    {
        QTest::addColumn<int>("groupLevels");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("newItemRow");
        QTest::addColumn<bool>("ranked");
        QTest::addColumn<int>("footers");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("outer"); // the field of the outer groups
        QTest::addColumn<quint32>("seed");
        const QString city = QStringLiteral("city"), kind = QStringLiteral("kind");
        QTest::newRow("two levels expanded, footers")
            << 2 << true << false << false << int(GroupFootersMode::Always) << true << city << 11u;
        QTest::newRow("one level collapsed")
            << 1 << false << false << false << int(GroupFootersMode::Invisible) << true << city << 12u;
        QTest::newRow("sorted and filtered only")
            << 0 << true << false << false << int(GroupFootersMode::Invisible) << true << city << 13u;
        QTest::newRow("sorted only") << 0 << true << false << false << int(GroupFootersMode::Invisible) << false << city
                                     << 16u;
        QTest::newRow("new-item row") << 1 << true << true << false << int(GroupFootersMode::VisibleWhenExpanded)
                                      << true << city << 14u;
        QTest::newRow("grouped by a ranking text")
            << 2 << true << false << true << int(GroupFootersMode::Invisible) << false << kind << 15u;
        QTest::newRow("grouped by numbers")
            << 1 << true << false << false << int(GroupFootersMode::Always) << false << kind << 18u;
        QTest::newRow("footers when expanded, mixed")
            << 2 << false << true << true << int(GroupFootersMode::VisibleWhenExpanded) << true << kind << 17u;
    }
    // Drives one random sequence of dataset edits per data row. After each step, pending records
    // are placed into the shown rows and the result is checked. At the end, no step may have
    // needed a full reset.
    void rowByRowMatchesRebuild()
    {
        QFETCH(int, groupLevels);
        QFETCH(bool, expanded);
        QFETCH(bool, newItemRow);
        QFETCH(bool, ranked);
        QFETCH(int, footers);
        QFETCH(bool, filtered);
        QFETCH(QString, outer);
        QFETCH(quint32, seed);
        People p;
        ShownRowsHarness h(p.ds);
        QRandomGenerator rng(seed);
        h.newItemRow = newItemRow;
        h.footers = GroupFootersMode(footers);
        h.expanded = expanded;
        // With ranking on, `kind` is both the ranked field and the leading sort key. Otherwise
        // rows sort by `name` and then `amount`.
        if (ranked) {
            h.rankedField = p.field("kind");
            h.sorts = {{p.field("kind"), true}, {p.field("name"), false}};
        } else {
            h.sorts = {{p.field("name"), false}, {p.field("amount"), true}};
        }
        // The outer group field comes from the data row as text. It is converted to Latin-1 for
        // `field`, which then needs that column to exist.
        if (groupLevels >= 1)
            h.groups.push_back({p.field(outer.toLatin1().constData()), false});
        if (groupLevels >= 2)
            h.groups.push_back({p.field("active"), true});
        // Two conditions on `amount`: it is NULL, or it is at least 5. The lambda resolves names
        // to indexes and gives -1 for an unknown name. It captures `p` by reference, which works
        // because `p` is declared before `h` and so outlives it.
        if (filtered) {
            GridFilter filter;
            filter.addCondition(QStringLiteral("amount"), FilterOperator::IsNull, QVariant());
            filter.addCondition(QStringLiteral("amount"), FilterOperator::GreaterEqual, 5);
            h.filter = std::make_shared<FilterMatcher>(filter, p.ds, [&p](const QString &n) {
                return p.ds.fieldByName(n) ? p.ds.fieldByName(n)->index() : -1;
            });
        }
        // The baseline built from scratch must already pass the check before any incremental step
        // runs.
        h.rebuild();
        QVERIFY2(h.check().isEmpty(), qPrintable(h.check()));

        const QStringList names{QStringLiteral("Белов"), QStringLiteral("белов"), QStringLiteral("Ёжиков"),
                                QStringLiteral("Ежов"),  QStringLiteral("Яшин"),  QStringLiteral("Аксёнов")};
        const QStringList cities{QStringLiteral("Москва"), QStringLiteral("Тверь"), QStringLiteral("Омск"),
                                 QStringLiteral("Сочи"), QString()};
        const QList<QVariant> amounts{QVariant(),     QVariant(5.0), QVariant(10.0),
                                      QVariant(20.5), QVariant(1.0), QVariant(300.0)};
        // Draws a uniform index in [0, size), so every list entry is equally likely.
        auto pick = [&](const auto &list) { return list.at(qsizetype(rng.bounded(quint32(list.size())))); };
        // Each of `count` passes picks one of five columns, and the same column may be hit twice.
        // `kind` becomes NULL with chance 1/4, otherwise a value from 1 to 8, since the upper
        // bound of `bounded(1, 9)` is exclusive.
        auto setRandomFields = [&](int count) {
            for (int i = 0; i < count; ++i) {
                switch (rng.bounded(5)) {
                case 0: p.ds.setFieldValue(p.field("name"), pick(names)); break;
                case 1: {
                    const QString c = pick(cities);
                    // The null `QString` in `cities` becomes an invalid `QVariant`, so the city is
                    // stored as NULL rather than as empty text.
                    p.ds.setFieldValue(p.field("city"), c.isNull() ? QVariant() : QVariant(c));
                    break;
                }
                case 2: p.ds.setFieldValue(p.field("amount"), pick(amounts)); break;
                case 3: p.ds.setFieldValue(p.field("active"), rng.bounded(2) == 1); break;
                default:
                    p.ds.setFieldValue(p.field("kind"), rng.bounded(4) == 0 ? QVariant() : QVariant(rng.bounded(1, 9)));
                    break;
                }
            }
        };

        // `op` ranges over 0..9 when the new-item row is on and 0..8 otherwise. Only the first
        // case reaches the final else. Fewer than 3 records always forces an insert, so every
        // branch that calls `moveTo(bounded(count))` sees `count` of at least 3.
        for (int step = 0; step < 200; ++step) {
            const int count = p.ds.recordCount();
            const int op = int(rng.bounded(newItemRow ? 10 : 9));
            QString what;
            if (count < 3 || op == 2) {
                what = QStringLiteral("insert, post");
                if (count > 0)
                    p.ds.moveTo(int(rng.bounded(quint32(count))));
                // Display row of the record the insert happens at, taken before the insert; it is
                // -1 when the dataset is empty.
                const int shownBefore = count > 0 ? h.rows.displayRow(p.ds.recNo()) : -1;
                p.ds.insert();
                // Until it is posted the new record stands where it was inserted.
                if (shownBefore >= 0)
                    QCOMPARE(h.rows.displayRow(p.ds.recNo()), shownBefore);
                QVERIFY2(h.rows.checkConsistency().isEmpty(), qPrintable(h.rows.checkConsistency()));
                // Fields are filled only after the position check, so the new record's place can
                // change only at post.
                setRandomFields(3);
                p.ds.post();
            } else if (op == 0 || op == 6) {
                what = QStringLiteral("edit, post");
                p.ds.moveTo(int(rng.bounded(quint32(count))));
                setRandomFields(1 + int(rng.bounded(2)));
                p.ds.post();
            } else if (op == 1) {
                what = QStringLiteral("edit, cancel");
                p.ds.moveTo(int(rng.bounded(quint32(count))));
                setRandomFields(2);
                // Cancelling the edit must leave the shown rows exactly as they were once pending
                // records are placed.
                p.ds.cancel();
            } else if (op == 3) {
                what = QStringLiteral("insert, cancel");
                p.ds.moveTo(int(rng.bounded(quint32(count))));
                // An inserted record that is cancelled must disappear from the rows without a
                // trace.
                p.ds.insert();
                setRandomFields(2);
                p.ds.cancel();
            } else if (op == 4) {
                what = QStringLiteral("append, post");
                // Unlike insert, append needs no cursor move, so the record is added at the end of
                // the dataset.
                p.ds.append();
                setRandomFields(3);
                p.ds.post();
            } else if (op == 5) {
                what = QStringLiteral("delete");
                p.ds.moveTo(int(rng.bounded(quint32(count))));
                p.ds.deleteRecord();
            } else if (op == 7) {
                // A group collapsed or expanded by hand, and back.
                what = QStringLiteral("toggle a group");
                // Collects the display rows that are group headers. With no grouping the list is
                // empty and the step does nothing.
                std::vector<int> groupRows;
                for (int r = 0; r < h.rows.rowCount(); ++r)
                    if (h.rows.kind(r) == ShownRows::Kind::Group)
                        groupRows.push_back(r);
                if (!groupRows.empty()) {
                    const int r = groupRows[rng.bounded(quint32(groupRows.size()))];
                    const bool was = h.rows.groupExpanded(h.rows.groupOfRow(r));
                    // The group is toggled and then set back, so later steps keep the expansion
                    // state the data row configured. The intermediate state is still checked for
                    // consistency.
                    h.perform(h.rows.setExpanded(r, !was), false);
                    QVERIFY2(h.rows.checkConsistency().isEmpty(), qPrintable(h.rows.checkConsistency()));
                    QCOMPARE(h.rows.groupExpanded(h.rows.groupOfRow(r)), !was);
                    h.perform(h.rows.setExpanded(r, was), false);
                }
            } else if (op == 8) {
                // Several records posted before the rows catch up: placed in one go.
                what = QStringLiteral("three edits, post each");
                // `count` is taken before the loop. Nothing is deleted inside it, so every index
                // drawn stays valid across all three posts.
                for (int i = 0; i < 3; ++i) {
                    p.ds.moveTo(int(rng.bounded(quint32(count))));
                    setRandomFields(1 + int(rng.bounded(2)));
                    p.ds.post();
                }
            } else {
                what = QStringLiteral("new-item row, post");
                // After `beginNewItem`, display row 0 must map to the dataset's current record,
                // which is the one being filled in.
                h.beginNewItem();
                QCOMPARE(h.rows.datasetRow(0), p.ds.recNo());
                setRandomFields(3);
                p.ds.post();
            }
            // Pending records are placed once per step, after all of the step's dataset changes.
            // The step number and operation name go into the failure text.
            h.placePending();
            const QString why = h.check();
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("step %1: %2\n%3").arg(step).arg(what, why)));
        }
        // Every step must have been handled by incremental placement; a single reset fails the
        // test.
        QCOMPARE(h.recordResets, 0);
    }

    // Two records posted into one group before the rows catch up, the first emptying its own group
    // on the way: both join the group that is there (none is made twice).
    void severalRecordsIntoOneGroup()
    {
        People p;
        // Kinds 3, 5, 4, 1, 2, 5. The first record is alone in kind 3, so moving it to 4 empties
        // that group. The second leaves kind 5 to 'z'. Both then join the existing kind-4 group
        // beside 'Ж', sorted as А, В, Ж.
        p.conn.execute(QStringLiteral("delete from people"));
        p.conn.execute(
            QStringLiteral("insert into people(name,kind) values('Б',3),('Я',5),('Ж',4),('x',1),('y',2),('z',5)"));
        p.ds.refresh();
        ShownRowsHarness h(p.ds);
        h.groups = {{p.field("kind"), false}};
        h.sorts = {{p.field("name"), false}};
        h.rebuild();
        const std::pair<int, const char *> edits[] = {{0, "В"}, {1, "А"}};
        for (const auto &[row, name] : edits) {
            p.ds.moveTo(row);
            p.ds.setFieldValue(p.field("kind"), 4);
            p.ds.setFieldValue(p.field("name"), QString::fromUtf8(name));
            p.ds.post();
        }
        h.placePending();
        QVERIFY2(h.check().isEmpty(), qPrintable(h.check()));
        QCOMPARE(h.recordResets, 0);
    }

    // Many records changed at once are not placed one by one: the rows are rebuilt.
    void manyChangesRebuild()
    {
        People p;
        p.conn.execute(
            QStringLiteral("insert into people(name) select name || id from people, "
                           "(select 1 union select 2 union select 3) a, (select 1 union select 2 union select 3) b, "
                           "(select 1 union select 2 union select 3) c, (select 1 union select 2) d"));
        p.ds.refresh();
        QVERIFY(p.ds.recordCount() > int(ShownRows::kMaxPlacedRows));
        ShownRowsHarness h(p.ds);
        h.sorts = {{p.field("name"), true}};
        h.rebuild();
        // Every record is queued, so the pending set is larger than the placement limit.
        // `placePending` must then return a reset script instead of per-row moves.
        for (int i = 0; i < p.ds.recordCount(); ++i)
            h.rows.queue(i);
        RowScript s = h.rows.placePending(p.ds);
        QVERIFY(s.isReset());
        // The reset script is applied, and the rebuilt rows must still pass the same check.
        h.perform(std::move(s), false);
        QVERIFY2(h.check().isEmpty(), qPrintable(h.check()));
    }
};

// Runs the tests under a `QCoreApplication` only, since no widgets are created.
QTEST_GUILESS_MAIN(TestShownRows)
#include "tst_shown_rows.moc"
