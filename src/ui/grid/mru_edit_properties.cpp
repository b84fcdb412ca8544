/*
 * Keeps a free-text cell's list of recently entered values. Every setter and addItem() ends with
 * trim(). The editor is an editable combo box filled from the list when it is created, so later
 * changes to the list show only in editors made afterwards.
 */
#include "ui/grid/mru_edit_properties.h"

#include "ui/grid/combo_box_properties.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

namespace ui::grid {

void MruEditProperties::setLookupItems(const QStringList &items)
{
    m_items = items;
    trim();
}

void MruEditProperties::setLookupItemsText(const QString &text) { setLookupItems(splitLines(text)); }

void MruEditProperties::setMaxItemCount(int count)
{
    // Negative counts become 0, which trim() treats as no limit.
    m_maxItemCount = std::max(0, count);
    trim();
}

void MruEditProperties::trim()
{
    if (m_maxItemCount > 0 && m_items.size() > m_maxItemCount)
        m_items.erase(m_items.begin() + m_maxItemCount, m_items.end());
}

void MruEditProperties::addItem(const QString &text)
{
    if (text.isEmpty())
        return;
    // Removing the text first keeps each text once. With [a, b, c] and a limit of 3, adding b
    // gives [b, a, c], and adding d then gives [d, b, a].
    m_items.removeAll(text);
    m_items.prepend(text);
    trim();
}

void MruEditProperties::valueEntered(const QVariant &value)
{
    if (value.isValid() && !value.isNull())
        addItem(value.toString());
}

QWidget *MruEditProperties::createEditor(QWidget *parent, const data::db::Field *) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("mruEditor"));
    box->setFrame(false);
    box->setEditable(true);
    // NoInsert keeps typed text out of the box's own list; the list grows only through
    // valueEntered().
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(m_items);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    return box;
}

void MruEditProperties::setEditorValue(QWidget *editor, const QVariant &, const QString &editText) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // Index -1 clears the chosen entry so the edit text set next is what shows; selecting it all
    // lets typing replace it.
    box->setCurrentIndex(-1);
    box->setEditText(editText);
    box->lineEdit()->selectAll();
}

QVariant MruEditProperties::editorValue(QWidget *editor) const
{
    return static_cast<QComboBox *>(editor)->currentText();
}

} // namespace ui::grid
