/*
 * Lets the user set one or two conditions on one column's filter, joined by AND or OR. accept()
 * turns each row into a FilterCondition. It puts the conditions into a copy of the view's filter
 * for that column, switches the filter on and sets the copy back. The work runs inside
 * core::guard, and QDialog::accept() closes the dialog only when guard reports success. The column
 * is kept by name and looked up again on accept; if it is gone, the filter is left unchanged.
 */
#include "ui/grid/filter_condition_dialog.h"

#include "core/errors.h"
#include "data/db/dataset.h"
#include "ui/grid/table_view.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ui::grid {

namespace {
// The order here is the order of both operator lists; each item carries its operator's int value
// as data.
const FilterOperator kOps[] = {FilterOperator::Equal,     FilterOperator::NotEqual, FilterOperator::Less,
                               FilterOperator::LessEqual, FilterOperator::Greater,  FilterOperator::GreaterEqual,
                               FilterOperator::Like,      FilterOperator::NotLike,  FilterOperator::IsNull,
                               FilterOperator::IsNotNull};

QComboBox *operatorBox(QWidget *parent, const QString &name, bool withNone)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    if (withNone)
        box->addItem(QString(), -1);
    for (FilterOperator op : kOps)
        box->addItem(filterOperatorText(op), int(op));
    return box;
}
} // namespace

FilterConditionDialog::FilterConditionDialog(TableView *view, GridColumn *column)
    : QDialog(view), m_view(view), m_columnName(column->name())
{
    setObjectName(QStringLiteral("filterConditionDialog"));
    setWindowTitle(QStringLiteral("Условие фильтра"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QGridLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Показать строки, в которых «%1»:").arg(column->caption()), this), 0, 0, 1,
                   2);
    m_op1 = operatorBox(this, QStringLiteral("filterOperator"), false);
    m_value1 = new QLineEdit(this);
    m_value1->setObjectName(QStringLiteral("filterValue"));
    m_and = new QRadioButton(QStringLiteral("и"), this);
    m_and->setObjectName(QStringLiteral("filterAnd"));
    m_or = new QRadioButton(QStringLiteral("или"), this);
    m_or->setObjectName(QStringLiteral("filterOr"));
    // AND is the default join.
    m_and->setChecked(true);
    m_op2 = operatorBox(this, QStringLiteral("filterOperator2"), true);
    m_value2 = new QLineEdit(this);
    m_value2->setObjectName(QStringLiteral("filterValue2"));
    lay->addWidget(m_op1, 1, 0);
    lay->addWidget(m_value1, 1, 1);
    auto *joins = new QHBoxLayout;
    joins->addWidget(m_and);
    joins->addWidget(m_or);
    joins->addStretch(1);
    lay->addLayout(joins, 2, 0, 1, 2);
    lay->addWidget(m_op2, 3, 0);
    lay->addWidget(m_value2, 3, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    lay->addWidget(buttons, 4, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &FilterConditionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FilterConditionDialog::reject);
}

void FilterConditionDialog::accept()
{
    const bool ok = core::guard([&] {
        GridColumn *column = m_view->columnByName(m_columnName);
        if (!column)
            return;
        const data::db::Field *field =
            m_view->dataset() && column->fieldIndex() >= 0 ? m_view->dataset()->field(column->fieldIndex()) : nullptr;
        auto condition = [&](QComboBox *opBox, QLineEdit *edit) {
            const auto op = FilterOperator(opBox->currentData().toInt());
            FilterCondition c{op, QVariant(), QString()};
            const QString text = edit->text();
            // Like and NotLike patterns, unbound columns and text fields keep the raw text. Other
            // field kinds convert it with the field's parseText(). IsNull and IsNotNull keep a
            // null value.
            if (op == FilterOperator::Like || op == FilterOperator::NotLike || !field
                || data::db::isTextKind(field->kind()))
                c.value = text;
            else if (op != FilterOperator::IsNull && op != FilterOperator::IsNotNull)
                c.value = field->parseText(text);
            // The typed text is kept as the display text whatever the value became.
            c.displayText = text;
            return c;
        };
        std::vector<FilterCondition> conds{condition(m_op1, m_value1)};
        if (m_op2->currentData().toInt() >= 0)
            conds.push_back(condition(m_op2, m_value2));
        // Only this column's conditions are replaced; the other columns' conditions in the copied
        // filter stay.
        GridFilter f = m_view->filter();
        f.setColumnFilter(m_columnName, conds, m_or->isChecked());
        // Accepting always switches the filter on, even if it was off.
        f.setActive(true);
        m_view->setFilter(f);
    });
    if (ok)
        QDialog::accept();
}

} // namespace ui::grid
