/*
 * Creates a frameless one-line editor for a grid cell, fills it with the cell's edit text, and
 * reads back the typed text as a string.
 */
#include "ui/grid/text_edit_properties.h"

#include "data/db/field.h"

#include <QLineEdit>

namespace ui::grid {

QWidget *TextEditProperties::createEditor(QWidget *parent, const data::db::Field *field) const
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("textEditor"));
    edit->setFrame(false);
    // An explicit maxLength wins. Otherwise a Text field's size limits input: maxLength 0 and a
    // Text field of size 40 give a limit of 40. Any other field kind gives no limit.
    const int size =
        m_maxLength > 0 ? m_maxLength : (field && field->kind() == data::db::FieldKind::Text ? field->size() : 0);
    if (size > 0)
        edit->setMaxLength(size);
    return edit;
}

void TextEditProperties::setEditorValue(QWidget *editor, const QVariant &, const QString &editText) const
{
    auto *e = static_cast<QLineEdit *>(editor);
    e->setText(editText);
    // Selecting everything lets the first keystroke replace the old text.
    e->selectAll();
}

QVariant TextEditProperties::editorValue(QWidget *editor) const { return static_cast<QLineEdit *>(editor)->text(); }

} // namespace ui::grid
