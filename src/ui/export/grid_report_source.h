#pragma once
// The content of a table view as a report: its visible columns in shown order with their captions
// and widths (a column hidden because the view groups by it stays out), the rows the filter and the
// sort leave, every group expanded whatever the view shows, group footers as the view has them, and
// the footer when the view shows one. Texts are those of the grid (lookups and durations included);
// numbers, dates and booleans also carry their values, unless the column shows a text of its own.
//
// The source reads the view as it is when constructed; the view and its dataset must stay
// unchanged and alive while the source is used. When a group of the view is collapsed the source
// makes a private model with every group expanded, so the view itself is not touched.

#include "ui/export/report_table.h"

#include <QDateTime>
#include <memory>
#include <unordered_map>
#include <vector>

namespace data::db {
class Dataset;
class Field;
}

namespace ui::grid {
class GridColumn;
class GridModel;
class TableView;
}

namespace ui::report {

class GridReportSource final : public ReportSource {
public:
    explicit GridReportSource(const grid::TableView &view, const QString &title = QStringLiteral("Отчет"));
    ~GridReportSource() override;

    QString title() const override { return m_title; }
    const std::vector<ReportColumn> &columns() const override { return m_columns; }
    const ReportStyles &styles() const override { return m_styles; }
    qsizetype rowCount() const override { return qsizetype(m_rows.size()) + (m_hasFooter ? 1 : 0); }
    void row(qsizetype index, ReportRow &out, Texts texts) const override;

    // Days since 1899-12-30 with the time of day as the fraction, the serial of spreadsheets.
    static double dateSerial(const QDateTime &value);

private:
    // StoredText: a text column shown as stored (no handler, no text of the column's own).
    enum class Typed : quint8 { Text, StoredText, Number, Date, Boolean };
    void typedCell(const data::db::Field &field, Typed typed, const QVariant &value, ReportCell &cell) const;
    bool storedTypedCell(int dsRow, int field, Typed typed, ReportCell &cell) const;
    bool storedText(int dsRow, int field, ReportCell &cell) const;

    const grid::TableView &m_view;
    const data::db::Dataset *m_dataset = nullptr;
    std::unique_ptr<grid::GridModel> m_expanded;
    const grid::GridModel *m_model = nullptr;
    QString m_title;
    std::vector<ReportColumn> m_columns;
    std::vector<const grid::GridColumn *> m_gridColumns;
    std::vector<int> m_fields;
    std::vector<Typed> m_typed;
    ReportStyles m_styles;
    std::vector<int> m_rows; // model rows; a negative value marks an odd data row (-row - 1)
    // Group footers: the dataset rows of their group, as a range of m_groupRows, so that their
    // summaries can be typed values too.
    std::vector<int> m_groupRows;
    std::unordered_map<qsizetype, std::pair<std::size_t, std::size_t>> m_footerRanges;
    bool m_hasFooter = false;
};

} // namespace ui::report
