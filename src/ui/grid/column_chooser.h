#pragma once
// The column chooser: a small tool window listing every column of a view with a check box; the
// check box shows and hides the column.

#include <QDialog>

class QListWidget;

namespace ui::grid {

class TableView;

class ColumnChooser : public QDialog {
    Q_OBJECT
public:
    explicit ColumnChooser(TableView *view);

    void refresh();
    QListWidget *list() const { return m_list; }

private:
    TableView *m_view;
    QListWidget *m_list;
    bool m_filling = false;
};

} // namespace ui::grid
