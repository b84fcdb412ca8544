#pragma once
// The condition dialog of a column's filter: one or two conditions (operator and value) joined by
// "и" or "или". The value text is converted to the column's field kind when the dialog is
// accepted; a text the field cannot take is reported and the dialog stays open.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ui::grid {

class GridColumn;
class TableView;

class FilterConditionDialog : public QDialog {
    Q_OBJECT
public:
    FilterConditionDialog(TableView *view, GridColumn *column);

    void accept() override;

private:
    TableView *m_view;
    QString m_columnName;
    QComboBox *m_op1, *m_op2;
    QLineEdit *m_value1, *m_value2;
    QRadioButton *m_and, *m_or;
};

} // namespace ui::grid
