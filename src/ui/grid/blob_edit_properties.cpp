#include "ui/grid/blob_edit_properties.h"

#include "ui/grid/blob_editor.h"

namespace ui::grid {

QWidget *BlobEditProperties::createEditor(QWidget *parent, const data::db::Field *) const
{
    auto *editor = new BlobEditor(parent);
    editor->setProperty("dropDownLines", m_lines);
    return editor;
}

void BlobEditProperties::setEditorValue(QWidget *editor, const QVariant &, const QString &editText) const
{
    auto *e = static_cast<BlobEditor *>(editor);
    e->setPlainText(editText);
    e->selectAll();
}

QVariant BlobEditProperties::editorValue(QWidget *editor) const
{
    // Lines go back with the line breaks the user typed ("\n"); the field keeps what it is given.
    return static_cast<BlobEditor *>(editor)->toPlainText();
}

} // namespace ui::grid
