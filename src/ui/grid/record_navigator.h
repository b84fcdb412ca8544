#pragma once
// The record navigator under a table view: first, prior page, prior, next, next page, last,
// insert, delete, edit, post, cancel, refresh, and the record number. Buttons act on the view (so
// that focus, posting and confirmations follow the grid's rules) and are enabled as the dataset's
// state allows.

#include <QWidget>

class QLabel;
class QToolButton;

namespace ui::grid {

class TableView;

class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    explicit RecordNavigator(TableView *view);

    void refresh();
    QToolButton *button(const QString &objectName) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *addButton(const QString &name, const QString &glyph, const QString &hint);
    void run(const QString &name);

    TableView *m_view;
    QWidget *m_spacer;
    QLabel *m_info;
    QList<QToolButton *> m_buttons;
};

} // namespace ui::grid
