#pragma once
// "TcxComboBoxProperties": a drop-down list. In the fixed style the user can only pick a listed
// value; in the edit style the list only suggests.

#include "ui/grid/editor_properties.h"

#include <QStringList>

namespace ui::grid {

enum class DropDownListStyle { EditList, FixedList };

class ComboBoxProperties : public EditorProperties {
public:
    QString className() const override { return QStringLiteral("TcxComboBoxProperties"); }
    std::unique_ptr<EditorProperties> clone() const override { return std::make_unique<ComboBoxProperties>(*this); }

    QWidget *createEditor(QWidget *parent, const data::db::Field *field) const override;
    void setEditorValue(QWidget *editor, const QVariant &value, const QString &editText) const override;
    QVariant editorValue(QWidget *editor) const override;

    const QStringList &items() const { return m_items; }
    void setItems(const QStringList &items) { m_items = items; }
    // The items as one text, one per line (CR LF, LF or CR).
    void setItemsText(const QString &text);
    DropDownListStyle dropDownListStyle() const { return m_style; }
    void setDropDownListStyle(DropDownListStyle style) { m_style = style; }

private:
    QStringList m_items;
    DropDownListStyle m_style = DropDownListStyle::EditList;
};

// Lines of a text split at CR LF, LF or CR; a final empty line is dropped.
QStringList splitLines(const QString &text);

} // namespace ui::grid
