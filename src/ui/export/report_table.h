#pragma once
// A grid view's content as the printer and the file writers see it: columns in shown order, then
// rows (data, group, group footer and footer rows) asked for one at a time, so that a million rows
// need not be held twice. Qt Core only; the grid side fills it (grid_report_source.h).

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace ui::report {

enum class CellType : quint8 { Empty, Text, Number, Date, Boolean };

// One cell: the text the grid shows, and for the formats that keep types, the typed value.
struct ReportCell {
    CellType type = CellType::Empty;
    QString text;         // the display text (also for typed cells)
    double number = 0;    // Number: the value; Date: days since 1899-12-30, time as the fraction; Boolean: 0 or 1
    bool hasTime = false; // Date: the value has a time of day

    void setText(const QString &t)
    {
        type = t.isEmpty() ? CellType::Empty : CellType::Text;
        text = t;
    }
};

enum class RowKind : quint8 { Data, Group, GroupFooter, Footer };

struct ReportRow {
    RowKind kind = RowKind::Data;
    int level = 0;                 // group and group footer rows: nesting, 0 = outermost
    bool odd = false;              // data rows: every second data row (alternating styles)
    std::vector<ReportCell> cells; // one per column; a group row's text is cells[0]
};

// Whether a row's typed cells (numbers, dates, booleans) need their display texts too: formats
// that keep types do without them, and making them is most of the cost of a row.
enum class Texts : quint8 { All, UntypedOnly };

enum class Align : quint8 { Left, Right, Center };

struct ReportColumn {
    QString caption;
    int width = 100; // pixels, as the view shows the column
    Align align = Align::Left;
    int decimals = -1;      // numbers: digits after the point, -1 = as many as the value has
    bool thousands = false; // numbers: digits grouped by thousands
};

// Colours are 0xRRGGBB; an unset colour leaves the format's own look.
struct RowStyle {
    std::optional<quint32> background;
    std::optional<quint32> text;
    bool bold = false;
};

struct ReportStyles {
    RowStyle header{std::nullopt, std::nullopt, true};
    RowStyle even;
    RowStyle odd;
    RowStyle group{std::nullopt, std::nullopt, true};
    RowStyle footer{std::nullopt, std::nullopt, true};
};

class ReportSource {
public:
    virtual ~ReportSource() = default;
    virtual QString title() const = 0;
    virtual const std::vector<ReportColumn> &columns() const = 0;
    virtual const ReportStyles &styles() const = 0;
    virtual qsizetype rowCount() const = 0;
    // Fills out with row index (0 <= index < rowCount()), reusing its buffers. Writers ask in order.
    // With Texts::UntypedOnly the text of a typed cell may be left empty.
    virtual void row(qsizetype index, ReportRow &out, Texts texts) const = 0;
};

// A report held in memory: for tests, benchmarks and small reports built by hand.
class ReportTable final : public ReportSource {
public:
    QString title() const override { return m_title; }
    const std::vector<ReportColumn> &columns() const override { return m_columns; }
    const ReportStyles &styles() const override { return m_styles; }
    qsizetype rowCount() const override { return qsizetype(m_rows.size()); }
    void row(qsizetype index, ReportRow &out, Texts) const override { out = m_rows[std::size_t(index)]; }

    void setTitle(const QString &title) { m_title = title; }
    std::vector<ReportColumn> &columns() { return m_columns; }
    ReportStyles &styles() { return m_styles; }
    std::vector<ReportRow> &rows() { return m_rows; }

private:
    QString m_title;
    std::vector<ReportColumn> m_columns;
    ReportStyles m_styles;
    std::vector<ReportRow> m_rows;
};

} // namespace ui::report
