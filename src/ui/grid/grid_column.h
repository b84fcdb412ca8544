#pragma once
// A column of a table view: a name of its own, the dataset field it shows (bound by field name),
// caption, width, visibility, sorting, grouping, summaries and its in-place editor. Columns belong
// to their view, which applies every change at once (or at endUpdate()).

#include "ui/grid/editor_properties.h"
#include "ui/grid/table_view_options.h"

#include <QString>
#include <memory>

namespace ui::grid {

class TableView;

enum class SortOrder { None, Ascending, Descending };

class GridColumn {
public:
    explicit GridColumn(TableView *view);
    ~GridColumn();
    GridColumn(const GridColumn &) = delete;
    GridColumn &operator=(const GridColumn &) = delete;

    TableView *view() const { return m_view; }
    int index() const; // position among the view's columns, which is also the shown order

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &fieldName);
    // The dataset field index the column is bound to, -1 when the name finds no field.
    int fieldIndex() const { return m_field; }

    // Empty caption = the field's display label.
    QString caption() const;
    void setCaption(const QString &caption);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    int width() const { return m_width; }
    void setWidth(int width);
    int minWidth() const { return m_minWidth; }
    void setMinWidth(int width);
    void setIndex(int index);

    SortOrder sortOrder() const { return m_sortOrder; }
    // Sorting by this column; a newly sorted column is added after the others that sort.
    void setSortOrder(SortOrder order);
    int sortIndex() const { return m_sortIndex; }
    int groupIndex() const { return m_groupIndex; }
    // -1 ungroups; a new group index inserts the column at that grouping level.
    void setGroupIndex(int index);

    SummaryKind footerSummary() const { return m_footerSummary; }
    void setFooterSummary(SummaryKind kind);
    SummaryKind groupSummary() const { return m_groupSummary; }
    void setGroupSummary(SummaryKind kind);

    // The editor properties (nullptr = the default editor of the field's kind).
    EditorProperties *properties() const { return m_properties.get(); }
    QString propertiesClassName() const { return m_properties ? m_properties->className() : QString(); }
    // Replaces the properties by new default ones of that class (empty or unknown name: none).
    void setPropertiesClassName(const QString &className);
    void setProperties(std::unique_ptr<EditorProperties> properties);

    // Widest text of the header and of the first records (the view's best-fit record count).
    void applyBestFit();

    // ---- kept by the view, which applies these changes itself (nothing is told)
    // The caption set on the column, empty when it shows the field's label.
    const QString &ownCaption() const { return m_caption; }
    void bindField(int field) { m_field = field; }
    void placeInSorting(int index) { m_sortIndex = index; }
    void placeInGrouping(int index) { m_groupIndex = index; }
    void dropSorting()
    {
        m_sortOrder = SortOrder::None;
        m_sortIndex = -1;
    }
    // A width the user gave the header section (not below the minimum width).
    void takeWidth(int width)
    {
        Q_ASSERT(width >= m_minWidth);
        m_width = width;
    }

private:
    // The layout stream reads and writes the stored settings directly (to be replaced by the
    // accessors above and the public setters).
    friend class LayoutStream;
    TableView *m_view;
    QString m_name;
    QString m_fieldName;
    QString m_caption;
    int m_field = -1;
    bool m_visible = true;
    int m_width = 100;
    int m_minWidth = 20;
    SortOrder m_sortOrder = SortOrder::None;
    int m_sortIndex = -1;
    int m_groupIndex = -1;
    SummaryKind m_footerSummary = SummaryKind::None;
    SummaryKind m_groupSummary = SummaryKind::None;
    std::unique_ptr<EditorProperties> m_properties;
};

} // namespace ui::grid
