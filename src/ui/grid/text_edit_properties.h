#pragma once
// "TcxTextEditProperties": one line of plain text, whatever the field's kind (a date typed as text
// is converted by the field).

#include "ui/grid/editor_properties.h"

namespace ui::grid {

class TextEditProperties : public EditorProperties {
public:
    QString className() const override { return QStringLiteral("TcxTextEditProperties"); }
    std::unique_ptr<EditorProperties> clone() const override { return std::make_unique<TextEditProperties>(*this); }

    QWidget *createEditor(QWidget *parent, const data::db::Field *field) const override;
    void setEditorValue(QWidget *editor, const QVariant &value, const QString &editText) const override;
    QVariant editorValue(QWidget *editor) const override;

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = std::max(0, length); } // 0 = the field's size

private:
    int m_maxLength = 0;
};

} // namespace ui::grid
