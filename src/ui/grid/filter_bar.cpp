/*
 * Builds the filter bar's clear button, active check box and text label, and hands their clicks to
 * the view under core::guard. The buttons never change the bar themselves. refresh() reads the
 * filter's active state and text back from the view, so the bar shows a change only after it is
 * called.
 */
#include "ui/grid/filter_bar.h"

#include "core/errors.h"
#include "ui/grid/table_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace ui::grid {

FilterBar::FilterBar(TableView *view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("filterBar"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 2, 4, 2);
    lay->setSpacing(6);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("filterClearButton"));
    m_clear->setText(QStringLiteral("×"));
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(QStringLiteral("Очистить фильтр"));
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("filterActiveCheck"));
    m_check->setToolTip(QStringLiteral("Фильтр включен"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("filterText"));
    // Plain text format shows the filter text literally, even where it looks like markup.
    m_label->setTextFormat(Qt::PlainText);
    lay->addWidget(m_clear);
    lay->addWidget(m_check);
    lay->addWidget(m_label, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // clicked is emitted only for user clicks, not for setChecked(), so refresh() does not loop
    // back into setFilterActive().
    connect(m_check, &QCheckBox::clicked, this, [this](bool on) { core::guard([&] { m_view->setFilterActive(on); }); });
    connect(m_clear, &QToolButton::clicked, this, [this] { core::guard([&] { m_view->clearFilter(); }); });
}

QString FilterBar::text() const { return m_label->text(); }

void FilterBar::refresh()
{
    m_check->setChecked(m_view->filter().isActive());
    const QString text = m_view->filterText();
    m_label->setText(text);
    // The tooltip repeats the whole text for when the label is too narrow to show it.
    m_label->setToolTip(text);
    QPalette pal = m_label->palette();
    // An inactive filter's text is drawn in the disabled colour but stays visible.
    pal.setColor(QPalette::WindowText, m_view->filter().isActive()
                                           ? palette().color(QPalette::WindowText)
                                           : palette().color(QPalette::Disabled, QPalette::WindowText));
    m_label->setPalette(pal);
}

void FilterBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(228, 228, 222));
    p.setPen(QColor(188, 188, 184));
    p.drawLine(0, 0, width(), 0);
}

} // namespace ui::grid
