/*
 * Implements the combo box editor and the line splitting its item text uses. createEditor() builds
 * the box from the stored items and style. setEditorValue() selects the matching item.
 * editorValue() reads the result back.
 */
#include "ui/grid/combo_box_properties.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace ui::grid {

QStringList splitLines(const QString &text)
{
    // Empty text gives no items rather than one empty item.
    if (text.isEmpty())
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // Only one trailing empty line is dropped: "a\nb\n" gives "a","b", while "a\n\n" gives "a","".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void ComboBoxProperties::setItemsText(const QString &text) { m_items = splitLines(text); }

QWidget *ComboBoxProperties::createEditor(QWidget *parent, const data::db::Field *) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("comboEditor"));
    box->setFrame(false);
    box->setEditable(m_style == DropDownListStyle::EditList);
    box->addItems(m_items);
    // NoInsert keeps typed text from being added to the list as a new item.
    if (box->isEditable())
        box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

void ComboBoxProperties::setEditorValue(QWidget *editor, const QVariant &, const QString &editText) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // MatchFixedString compares without case; an unlisted text gives -1, so a fixed list then
    // shows no selection.
    const int i = box->findText(editText, Qt::MatchFixedString);
    if (box->isEditable()) {
        box->setCurrentIndex(i);
        // setCurrentIndex() puts the item's text into the edit field. Setting the text afterwards
        // keeps exactly the given text, its case included.
        box->setEditText(editText);
    } else {
        box->setCurrentIndex(i);
    }
}

QVariant ComboBoxProperties::editorValue(QWidget *editor) const
{
    auto *box = static_cast<QComboBox *>(editor);
    if (box->isEditable())
        return box->currentText();
    // A fixed list that shows nothing keeps nothing: the value stays empty rather than invented.
    return box->currentIndex() < 0 ? QVariant() : QVariant(box->currentText());
}

} // namespace ui::grid
