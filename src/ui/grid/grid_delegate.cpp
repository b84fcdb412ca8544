/*
 * Paints and edits the cells of a table view, whose model columns are dataset field indexes. paint
 * picks the row colour from the view's even, odd or new-item styles, applies selection colours,
 * and then draws either a check box for boolean fields or the display text, with a focus frame and
 * grid lines on top; group rows are left to the table. Editors come from the column's editor
 * properties when it has any, otherwise from the field kind. setModelData writes only values that
 * differ from the current ones. Boolean cells have no editor and are toggled in editorEvent.
 */
#include "ui/grid/grid_delegate.h"

#include "data/db/dataset.h"
#include "ui/grid/blob_editor.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/table_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace ui::grid {

using data::db::FieldKind;

namespace {
const QColor kLine(214, 214, 210);

// A 13 by 13 box centred in the cell; paint and the click test both use it, so they agree.
QRect checkBoxRect(const QRect &cell) { return QRect(cell.center().x() - 6, cell.center().y() - 6, 13, 13); }

void drawCheck(QPainter *p, const QRect &box, bool checked, bool enabled)
{
    p->setPen(enabled ? QColor(96, 96, 96) : QColor(160, 160, 160));
    p->setBrush(Qt::white);
    p->drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        QPen pen(QColor(30, 30, 30), 2);
        p->setPen(pen);
        // The tick is two strokes: from the middle of the left side down near the bottom, then up
        // to the top right.
        const QPointF a(box.left() + 3, box.center().y()), b(box.left() + 5.5, box.bottom() - 3.5),
            c(box.right() - 2.5, box.top() + 3);
        p->drawLine(a, b);
        p->drawLine(b, c);
    }
    p->setBrush(Qt::NoBrush);
}
} // namespace

GridDelegate::GridDelegate(TableView *view) : QStyledItemDelegate(view), m_view(view) { }

QColor GridDelegate::rowBackground(int row, bool newItem) const
{
    const TableViewStyles &st = m_view->styles();
    if (newItem)
        return st.newItemRowInfoText && st.newItemRowInfoText->color.isValid()
                   ? st.newItemRowInfoText->color
                   : m_view->palette().color(QPalette::Base);
    const int first = m_view->model()->firstDataRow();
    // Parity is counted from the first data row, so the rows above it do not shift the stripes;
    // with firstDataRow 1, row 1 is even and row 2 is odd.
    const bool even = ((row - first) % 2) == 0;
    const auto &s = even ? st.contentEven : st.contentOdd;
    if (s && s->color.isValid())
        return s->color;
    return m_view->palette().color(QPalette::Base);
}

void GridDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridModel *model = m_view->model();
    const int row = index.row();
    const GridModel::RowKind kind = model->rowKind(row);
    if (kind == GridModel::RowKind::Group)
        return; // painted across the row by the table
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool focusCell = option.state & QStyle::State_HasFocus;
    // A selection counts as active only while the table itself has focus, not just the window.
    const bool active = option.state & QStyle::State_Active && m_view->table()->hasFocus();
    const QPalette &pal = m_view->palette();

    QColor bg, fg;
    if (kind == GridModel::RowKind::GroupFooter) {
        bg = QColor(240, 240, 236);
        fg = pal.color(QPalette::Text);
    } else {
        bg = rowBackground(row, kind == GridModel::RowKind::NewItem);
        const TableViewStyles &st = m_view->styles();
        const auto &s = kind == GridModel::RowKind::NewItem
                            ? st.newItemRowInfoText
                            : ((row - model->firstDataRow()) % 2 == 0 ? st.contentEven : st.contentOdd);
        fg = s && s->textColor.isValid() ? s->textColor : pal.color(QPalette::Text);
    }
    // Group footers never take selection colours.
    if (selected && kind != GridModel::RowKind::GroupFooter) {
        // In cell-select mode the focused cell turns white while active and otherwise keeps its
        // row colour; other selected cells use the highlight colours, or a grey-blue when
        // inactive.
        if (focusCell && m_view->optionsSelection().cellSelect) {
            bg = active ? QColor(255, 255, 255) : bg;
            fg = pal.color(QPalette::Text);
        } else {
            bg = active ? pal.color(QPalette::Highlight) : QColor(200, 208, 220);
            fg = active ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
        }
    }
    p->fillRect(r, bg);

    const data::db::Dataset *ds = m_view->dataset();
    const bool isBool =
        ds && index.column() < ds->fieldCount() && ds->field(index.column())->kind() == FieldKind::Boolean;
    // Check boxes are drawn only for rows backed by a dataset row. A cell that is not editable
    // gets a dimmed box.
    if (isBool && kind != GridModel::RowKind::GroupFooter && model->datasetRow(row) >= 0) {
        const QVariant v = model->data(index, Qt::CheckStateRole);
        drawCheck(p, checkBoxRect(r), v.toInt() == Qt::Checked, model->flags(index) & Qt::ItemIsEditable);
    } else {
        const QString text = model->data(index, Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const Qt::Alignment align = Qt::Alignment(model->data(index, Qt::TextAlignmentRole).toInt());
            const QRect tr = r.adjusted(4, 1, -4, -1);
            p->setPen(fg);
            p->setFont(option.font);
            const QFontMetrics &fm = option.fontMetrics;
            // Text wraps only with cellAutoHeight and a cell at least one and a half lines tall:
            // with a font height of 16, the text rect must be over 24 pixels. Otherwise the first
            // line is shown with an ellipsis when more lines follow, then elided on the right.
            if (m_view->optionsView().cellAutoHeight && tr.height() > fm.height() * 3 / 2) {
                p->drawText(tr, int(align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap, text);
            } else {
                const QString line = text.contains(QLatin1Char('\n'))
                                         ? text.section(QLatin1Char('\n'), 0, 0) + QStringLiteral("…")
                                         : text;
                p->drawText(tr, int(align) | Qt::TextSingleLine, fm.elidedText(line, Qt::ElideRight, tr.width()));
            }
        }
    }
    if (focusCell && selected && active && m_view->optionsSelection().cellSelect
        && !m_view->optionsSelection().hideFocusRect) {
        QPen pen(pal.color(QPalette::Highlight));
        pen.setWidth(1);
        p->setPen(pen);
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    // Only the right and bottom edges are drawn, so neighbouring cells share a single line.
    if (m_view->optionsView().gridLines) {
        p->setPen(kLine);
        p->drawLine(r.topRight(), r.bottomRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
    }
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = m_view->model()->data(index, Qt::DisplayRole).toString();
    // The height is always the view's row height; only the width follows the text.
    return QSize(option.fontMetrics.horizontalAdvance(text) + 10, m_view->rowHeight());
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const data::db::Dataset *ds = m_view->dataset();
    if (!ds || index.column() >= ds->fieldCount())
        return nullptr;
    const data::db::Field *field = ds->field(index.column());
    GridColumn *col = m_view->columnOfField(index.column());
    QWidget *editor = nullptr;
    // A column's editor properties take precedence over the field's kind.
    if (col && col->properties()) {
        editor = col->properties()->createEditor(parent, field);
    } else {
        switch (field->kind()) {
        case FieldKind::DateTime: {
            const QVariant v = m_view->model()->data(index, GridModel::RawValueRole);
            // The time is shown only when the current value has a non-midnight time; a null value
            // or midnight gives a date-only format.
            const bool withTime = v.isValid() && !v.isNull() && v.toDateTime().time() != QTime(0, 0);
            auto *e = new QDateTimeEdit(parent);
            e->setObjectName(QStringLiteral("dateEditor"));
            e->setCalendarPopup(true);
            e->setDisplayFormat(withTime ? QStringLiteral("dd.MM.yyyy HH:mm:ss") : QStringLiteral("dd.MM.yyyy"));
            e->setFrame(false);
            editor = e;
            break;
        }
        case FieldKind::Boolean: return nullptr; // toggled in place
        default: {
            auto *e = new QLineEdit(parent);
            e->setObjectName(data::db::isNumericKind(field->kind()) ? QStringLiteral("numberEditor")
                                                                    : QStringLiteral("textEditor"));
            e->setFrame(false);
            if (data::db::isNumericKind(field->kind()))
                e->setAlignment(Qt::AlignRight);
            // A length limit applies only to Text fields with a positive size.
            if (field->kind() == FieldKind::Text && field->size() > 0)
                e->setMaxLength(field->size());
            editor = e;
            break;
        }
        }
    }
    if (editor) {
        editor->setAutoFillBackground(true);
        // A blob editor commits and closes itself on accepted. The const_cast is needed because
        // createEditor is const while the signals are not.
        if (auto *blob = qobject_cast<BlobEditor *>(editor)) {
            connect(blob, &BlobEditor::accepted, this, [this, blob] {
                emit const_cast<GridDelegate *>(this)->commitData(blob);
                emit const_cast<GridDelegate *>(this)->closeEditor(blob, QAbstractItemDelegate::NoHint);
            });
        }
    }
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(GridModel::RawValueRole);
    const QString text = index.data(GridModel::EditTextRole).toString();
    GridColumn *col = m_view->columnOfField(index.column());
    if (col && col->properties()) {
        col->properties()->setEditorValue(editor, value, text);
        return;
    }
    if (auto *e = qobject_cast<QDateTimeEdit *>(editor)) {
        const QDateTime dt = value.toDateTime();
        // An invalid or null date opens at today's midnight.
        e->setDateTime(dt.isValid() ? dt : QDateTime(QDate::currentDate(), QTime(0, 0)));
        return;
    }
    if (auto *e = qobject_cast<QLineEdit *>(editor)) {
        e->setText(text);
        // Selecting all makes the first keystroke replace the old text.
        e->selectAll();
    }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Nothing is written while the view is being destroyed.
    if (m_view->isBeingDestroyed())
        return;
    GridColumn *col = m_view->columnOfField(index.column());
    QVariant value;
    if (col && col->properties()) {
        value = col->properties()->editorValue(editor);
    } else if (auto *e = qobject_cast<QDateTimeEdit *>(editor)) {
        value = e->dateTime();
    } else if (auto *e = qobject_cast<QLineEdit *>(editor)) {
        value = e->text();
    } else {
        return;
    }
    // Leaving an editor untouched must not start an edit of the record.
    const QVariant old =
        index.data(col && col->properties() ? int(GridModel::RawValueRole) : int(GridModel::EditTextRole));
    // Each check below returns without writing: equal strings; an equal date-time; null replacing
    // null or empty text; and a property-editor value whose text equals the raw value's text. For
    // example, an untouched line edit holding "12" over edit text "12" stops here.
    if (value.metaType().id() == QMetaType::QString && old.metaType().id() == QMetaType::QString
        && value.toString() == old.toString())
        return;
    if (value.metaType().id() == QMetaType::QDateTime && old.isValid() && value.toDateTime() == old.toDateTime())
        return;
    if ((!value.isValid() || value.isNull()) && (!old.isValid() || old.isNull() || old.toString().isEmpty()))
        return;
    if (col && col->properties() && value.isValid() && !value.isNull()
        && value.toString() == index.data(GridModel::RawValueRole).toString())
        return;
    // valueEntered is called only when the model accepted the value.
    if (model->setData(index, value, Qt::EditRole) && col && col->properties())
        col->properties()->valueEntered(value);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    QRect r = option.rect;
    if (auto *blob = qobject_cast<BlobEditor *>(editor)) {
        // A blob editor grows past its cell, to at least 260 pixels wide and at least two lines
        // tall (lines × line spacing + 10). It is raised so that it covers its neighbours.
        const int lines = blob->property("dropDownLines").toInt();
        r.setWidth(std::max(r.width(), 260));
        r.setHeight(std::max(r.height(), option.fontMetrics.lineSpacing() * std::max(lines, 2) + 10));
        blob->raise();
    }
    editor->setGeometry(r);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    // Only user-checkable items are handled here. The value toggles on a left-button release
    // inside the box grown by 4 pixels, or on Space. Presses and double clicks inside that area
    // return true without toggling, so each click toggles once.
    if (!(model->flags(index) & Qt::ItemIsUserCheckable))
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton
            || !checkBoxRect(option.rect).adjusted(-4, -4, 4, 4).contains(me->position().toPoint()))
            return false;
    } else if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Space)
            return false;
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        return checkBoxRect(option.rect)
            .adjusted(-4, -4, 4, 4)
            .contains(static_cast<QMouseEvent *>(event)->position().toPoint());
    } else {
        return false;
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // A drop-down list keeps Up and Down to itself; Enter in the long-text box starts a new line.
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (auto *box = qobject_cast<QComboBox *>(object)) {
            // Alt+Down or Alt+Up opens a combo box's list and consumes the key; every other event
            // goes to the base filter.
            if ((ke->key() == Qt::Key_Down || ke->key() == Qt::Key_Up) && (ke->modifiers() & Qt::AltModifier)) {
                box->showPopup();
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace ui::grid
