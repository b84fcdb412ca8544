/*
 * Builds a row of tool buttons and a record-number label for a table view. A click calls run()
 * with the button's object name, which moves focus or starts a dataset action through the view and
 * then calls refresh(). refresh() decides each button's visibility and enabled state from the
 * view's navigator settings together with the dataset's state, and rewrites the label. The object
 * names are the keys shared by addButton(), run(), button() and the table in refresh().
 */
#include "ui/grid/record_navigator.h"

#include "core/errors.h"
#include "data/db/dataset.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/table_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace ui::grid {

RecordNavigator::RecordNavigator(TableView *view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("navigator"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 1, 4, 1);
    lay->setSpacing(1);
    // The spacer comes first in the layout, so its width, set from navigatorOffset in refresh(),
    // shifts every button to the right.
    m_spacer = new QWidget(this);
    lay->addWidget(m_spacer);
    addButton(QStringLiteral("navFirst"), QStringLiteral("|◀"), QStringLiteral("Первая запись"));
    addButton(QStringLiteral("navPriorPage"), QStringLiteral("◀◀"), QStringLiteral("Предыдущая страница"));
    addButton(QStringLiteral("navPrior"), QStringLiteral("◀"), QStringLiteral("Предыдущая запись"));
    addButton(QStringLiteral("navNext"), QStringLiteral("▶"), QStringLiteral("Следующая запись"));
    addButton(QStringLiteral("navNextPage"), QStringLiteral("▶▶"), QStringLiteral("Следующая страница"));
    addButton(QStringLiteral("navLast"), QStringLiteral("▶|"), QStringLiteral("Последняя запись"));
    addButton(QStringLiteral("navInsert"), QStringLiteral("+"), QStringLiteral("Вставить запись"));
    addButton(QStringLiteral("navDelete"), QStringLiteral("−"), QStringLiteral("Удалить запись"));
    addButton(QStringLiteral("navEdit"), QStringLiteral("✎"), QStringLiteral("Редактировать запись"));
    addButton(QStringLiteral("navPost"), QStringLiteral("✓"), QStringLiteral("Сохранить изменения"));
    addButton(QStringLiteral("navCancel"), QStringLiteral("✗"), QStringLiteral("Отменить изменения"));
    addButton(QStringLiteral("navRefresh"), QStringLiteral("↻"), QStringLiteral("Обновить данные"));
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("navInfo"));
    m_info->setContentsMargins(8, 0, 0, 0);
    lay->addWidget(m_info);
    lay->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QToolButton *RecordNavigator::addButton(const QString &name, const QString &glyph, const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(glyph);
    // The hint is stored as a property rather than as the tooltip, because refresh() sets or
    // clears the tooltip according to the navigatorHints option.
    b->setProperty("hint", hint);
    b->setAutoRaise(true);
    // Buttons never take keyboard focus, so a click leaves focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(24, 20);
    static_cast<QHBoxLayout *>(layout())->addWidget(b);
    m_buttons << b;
    // The name is captured by value; it selects the branch taken in run().
    connect(b, &QToolButton::clicked, this, [this, name] { core::guard([&] { run(name); }); });
    return b;
}

QToolButton *RecordNavigator::button(const QString &objectName) const
{
    for (QToolButton *b : m_buttons)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

void RecordNavigator::run(const QString &name)
{
    GridTable *table = m_view->table();
    GridModel *model = m_view->model();
    data::db::Dataset *ds = m_view->dataset();
    const int rows = model->rowCount();
    const int cur = table->currentIndex().row();
    // Rows per page is the viewport height divided by the row height, less one, and at least 1; a
    // 400 pixel viewport with 20 pixel rows gives 19. The inner max keeps a zero row height from
    // dividing by zero.
    const int page = std::max(1, table->viewport()->height() / std::max(1, m_view->rowHeight()) - 1);
    // This is the lowest row a move may reach: first, prior page and prior never go above the
    // model's firstDataRow().
    const int first = std::min(model->firstDataRow(), rows - 1);
    if (name == QLatin1String("navFirst"))
        m_view->setFocusedRow(first);
    else if (name == QLatin1String("navPriorPage"))
        m_view->setFocusedRow(std::max(first, cur - page));
    else if (name == QLatin1String("navPrior"))
        m_view->setFocusedRow(std::max(first, cur - 1));
    else if (name == QLatin1String("navNext"))
        m_view->setFocusedRow(std::min(rows - 1, cur + 1));
    else if (name == QLatin1String("navNextPage"))
        m_view->setFocusedRow(std::min(rows - 1, cur + page));
    else if (name == QLatin1String("navLast"))
        m_view->setFocusedRow(rows - 1);
    else if (name == QLatin1String("navInsert"))
        m_view->insertRecord();
    else if (name == QLatin1String("navDelete"))
        m_view->deleteSelectedRecords(true);
    else if (name == QLatin1String("navEdit")) {
        // Editing starts only on a current record, and only when the view allows editing.
        if (ds && m_view->canEdit() && ds->recNo() >= 0)
            ds->edit();
    } else if (name == QLatin1String("navPost"))
        m_view->postEdit();
    else if (name == QLatin1String("navCancel"))
        m_view->cancelEdit();
    else if (name == QLatin1String("navRefresh")) {
        if (ds && ds->isOpen())
            ds->refresh();
    }
    // Every action ends with a refresh, so enabled states and the record number follow the
    // dataset's new state.
    refresh();
}

void RecordNavigator::refresh()
{
    const NavigatorButtons &nb = m_view->navigatorButtons();
    m_spacer->setFixedWidth(std::max(0, m_view->optionsView().navigatorOffset));
    data::db::Dataset *ds = m_view->dataset();
    const bool open = ds && ds->isOpen();
    const bool editing = open && ds->isEditing();
    const bool hasRecord = open && ds->recNo() >= 0;
    // Each entry pairs a button name with its setting from the view and the dataset state in which
    // its action applies.
    const struct {
        const char *name;
        const NavigatorButton &b;
        bool enabled;
    } table[] = {
        {"navFirst", nb.first, open},
        {"navPriorPage", nb.priorPage, open},
        {"navPrior", nb.prior, open},
        {"navNext", nb.next, open},
        {"navNextPage", nb.nextPage, open},
        {"navLast", nb.last, open},
        {"navInsert", nb.insert, open && m_view->canInsert()},
        {"navDelete", nb.remove, hasRecord && m_view->canDelete()},
        {"navEdit", nb.edit, hasRecord && !editing && m_view->canEdit()},
        {"navPost", nb.post, editing},
        {"navCancel", nb.cancel, editing},
        {"navRefresh", nb.refresh, open},
    };
    for (const auto &e : table) {
        QToolButton *b = button(QString::fromLatin1(e.name));
        b->setVisible(e.b.visible);
        // A button is enabled only when both its setting and the current state allow it.
        b->setEnabled(e.b.enabled && e.enabled);
        // Tooltips show the stored hint only while the view's navigatorHints option is on.
        b->setToolTip(m_view->optionsBehavior().navigatorHints ? b->property("hint").toString() : QString());
    }
    // recNo() counts from 0, so the label shows recNo() + 1: the first of five records reads 1 of
    // 5.
    if (!open || ds->recordCount() == 0)
        m_info->setText(QStringLiteral("Нет записей"));
    else
        m_info->setText(QStringLiteral("Запись %1 из %2").arg(ds->recNo() + 1).arg(ds->recordCount()));
}

void RecordNavigator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Paints a flat background with a line along the top edge, across the whole widget.
    p.fillRect(rect(), QColor(236, 236, 232));
    p.setPen(QColor(188, 188, 184));
    p.drawLine(0, 0, width(), 0);
}

} // namespace ui::grid
