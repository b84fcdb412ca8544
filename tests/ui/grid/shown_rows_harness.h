#pragma once
// Drives ShownRows from a dataset's signals the way the grid's item model does, applies every
// script it returns after checking that each edit fits the rows (what an item model would refuse),
// and compares the rows with those of a ShownRows rebuilt from scratch. Qt Core only: shared by
// the ShownRows test and its fuzz target.

#include "data/db/dataset.h"
#include "ui/grid/filter_matcher.h"
#include "ui/grid/shown_rows.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ui::grid::testing {

struct ShownRowsHarness {
    data::db::Dataset &ds;
    ShownRows rows;
    bool newItemRow = false;
    GroupFootersMode footers = GroupFootersMode::Invisible;
    bool expanded = true;
    std::vector<SortKey> groups, sorts;
    std::shared_ptr<const FilterMatcher> filter;
    int rankedField = -1; // ranks and groups by rankText() instead of its values
    // Resets that a change of single records caused, and the first script that did not fit.
    int recordResets = 0;
    QString fault;
    bool expectNewItem = false;
    std::vector<QMetaObject::Connection> connections;

    explicit ShownRowsHarness(data::db::Dataset &dataset) : ds(dataset)
    {
        connections.push_back(QObject::connect(&ds, &data::db::Dataset::rowsReset, [this] {
            rows.forgetRecords();
            rebuild();
        }));
        connections.push_back(QObject::connect(&ds, &data::db::Dataset::rowChanged, [this](int r) {
            const bool editing = ds.isEditing() && ds.recNo() == r;
            if (!editing && rows.hasSpec() && r != rows.newItemRecord())
                rows.queue(r);
        }));
        connections.push_back(QObject::connect(&ds, &data::db::Dataset::rowInserted, [this](int r) {
            const bool forNewItem = expectNewItem && rows.newItemRowVisible();
            expectNewItem = false;
            perform(rows.recordInserted(r, forNewItem), false);
        }));
        connections.push_back(QObject::connect(&ds, &data::db::Dataset::rowRemoved,
                                               [this](int r) { perform(rows.recordRemoved(r), true); }));
        connections.push_back(QObject::connect(&ds, &data::db::Dataset::stateChanged, [this] {
            if (ds.state() == data::db::DatasetState::Browse)
                perform(rows.recordsPosted(), true);
        }));
    }
    ~ShownRowsHarness()
    {
        for (const auto &c : connections)
            QObject::disconnect(c);
    }
    ShownRowsHarness(const ShownRowsHarness &) = delete;
    ShownRowsHarness &operator=(const ShownRowsHarness &) = delete;

    static QString rankText(const QVariant &v)
    {
        // Not monotonic, and two values share a text.
        return QStringLiteral("k%1").arg((7 - v.toLongLong() % 5 + 5) % 5);
    }

    ShownRows::Spec spec() const
    {
        ShownRows::Spec s;
        s.groups = groups;
        s.sorts = sorts;
        s.filter = filter;
        const data::db::Dataset *d = &ds;
        const int ranked = rankedField;
        s.cellText = [d, ranked](int row, int field) {
            return field == ranked ? (d->isNull(row, field) ? QString() : rankText(d->value(row, field)))
                                   : d->field(field)->displayTextAt(row);
        };
        s.rankText = [ranked](int field) { return field == ranked ? RankText(&rankText) : RankText(); };
        return s;
    }

    void perform(RowScript script, bool fromRecords)
    {
        for (RowEdit &e : script.edits) {
            const int n = rows.rowCount();
            bool fits = true;
            switch (e.op) {
            case RowEdit::Op::Remove: fits = 0 <= e.first && e.first <= e.last && e.last < n; break;
            case RowEdit::Op::Insert: fits = 0 <= e.first && e.first <= n && !e.codes.empty(); break;
            case RowEdit::Op::Move:
                fits = 0 <= e.first && e.first < n && 0 <= e.to && e.to <= n && e.to != e.first && e.to != e.first + 1;
                break;
            case RowEdit::Op::Reset:
                if (fromRecords)
                    ++recordResets;
                break;
            }
            if (!fits) {
                if (fault.isEmpty())
                    fault = QStringLiteral("edit %1 (%2, %3, %4) does not fit %5 rows")
                                .arg(int(e.op))
                                .arg(e.first)
                                .arg(e.last)
                                .arg(e.to)
                                .arg(n);
                RowEdit reset; // an empty reset leaves nothing half done
                rows.apply(reset);
                perform(rows.rebuild(&ds), false);
                return;
            }
            rows.apply(e);
        }
    }

    void configure(ShownRows &target) const
    {
        target.setSpec(spec());
        target.setAllExpanded(expanded);
        target.setFootersMode(footers);
        RowScript s = target.setNewItemRowVisible(newItemRow);
        for (RowEdit &e : s.edits)
            target.apply(e);
    }
    // Takes the settings above (as changing sort, filter or grouping does).
    void rebuild()
    {
        rows.setSpec(spec());
        perform(rows.setAllExpanded(expanded), false);
        perform(rows.setFootersMode(footers), false);
        perform(rows.setNewItemRowVisible(newItemRow), false);
        perform(rows.rebuild(&ds), false);
    }
    void placePending() { perform(rows.placePending(ds), true); }
    void beginNewItem()
    {
        expectNewItem = true;
        ds.append();
        expectNewItem = false;
    }

    // Each shown row as the grid shows it: kind, record or group caption, level, count, state.
    static QStringList describe(const ShownRows &r)
    {
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            const int g = r.groupOfRow(i);
            switch (r.kind(i)) {
            case ShownRows::Kind::Data: out << QStringLiteral("data %1").arg(r.datasetRow(i)); break;
            case ShownRows::Kind::NewItem: out << QStringLiteral("new item %1").arg(r.datasetRow(i)); break;
            case ShownRows::Kind::Group:
            case ShownRows::Kind::GroupFooter:
                out << QStringLiteral("%1 %2 \"%3\" (%4)%5")
                           .arg(r.kind(i) == ShownRows::Kind::Group ? QStringLiteral("group")
                                                                    : QStringLiteral("footer"))
                           .arg(r.groupLevel(g))
                           .arg(r.groupText(g))
                           .arg(r.groupEnd(g) - r.groupBegin(g))
                           .arg(r.groupExpanded(g) ? QStringLiteral(" +") : QString());
                break;
            }
        }
        return out;
    }

    // Empty when the rows are consistent and show what a rebuild shows, else what differs.
    QString check() const
    {
        if (!fault.isEmpty())
            return fault;
        QString why = rows.checkConsistency();
        if (!why.isEmpty())
            return QStringLiteral("inconsistent: ") + why;
        ShownRows reference;
        configure(reference);
        RowScript s = reference.rebuild(&ds);
        for (RowEdit &e : s.edits)
            reference.apply(e);
        const QStringList a = describe(rows), b = describe(reference);
        if (a != b)
            return QStringLiteral("row by row:\n%1\nrebuilt:\n%2")
                .arg(a.join(QLatin1Char('\n')), b.join(QLatin1Char('\n')));
        if (rows.order() != reference.order())
            return QStringLiteral("the order differs from a rebuilt one");
        return QString();
    }
};

} // namespace ui::grid::testing
