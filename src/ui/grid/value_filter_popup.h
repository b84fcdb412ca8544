#pragma once
// The value list of a column's filter button: "(Все)" removes the column's filter, "(Условие...)"
// opens the condition dialog, "(Пустые)" and "(Непустые)" filter on empty values, and a click on a
// value filters to it (Ctrl+click adds it to the values already chosen).

#include <QFrame>

class QListWidget;
class QListWidgetItem;

namespace ui::grid {

class GridColumn;
class TableView;

class ValueFilterPopup : public QFrame {
    Q_OBJECT
public:
    ValueFilterPopup(TableView *view, GridColumn *column);

    QListWidget *list() const { return m_list; }
    static constexpr int kMaxValues = 2000;

private:
    void choose(QListWidgetItem *item);

    TableView *m_view;
    QString m_columnName;
    QListWidget *m_list;
};

} // namespace ui::grid
