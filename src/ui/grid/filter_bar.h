#pragma once
// The filter bar under a table view: a check box that switches the filter on and off, the filter
// as text, and a button that clears it. Shown whenever the view has a filter.

#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

namespace ui::grid {

class TableView;

class FilterBar : public QWidget {
    Q_OBJECT
public:
    explicit FilterBar(TableView *view);

    void refresh();
    QCheckBox *activeCheck() const { return m_check; }
    QToolButton *clearButton() const { return m_clear; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TableView *m_view;
    QCheckBox *m_check;
    QLabel *m_label;
    QToolButton *m_clear;
};

} // namespace ui::grid
