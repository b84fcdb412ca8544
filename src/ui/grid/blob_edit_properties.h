/*
 * Editor properties for long text. They create a BlobEditor that shows the configured number of
 * lines, fill it with the cell's edit text all selected, and return its plain text. Enter is kept
 * for the editor. The line count is never below 2.
 */
#pragma once
// "TcxBlobEditProperties": long text edited in a drop-down multi-line box.

#include "ui/grid/editor_properties.h"

namespace ui::grid {

class BlobEditProperties : public EditorProperties {
public:
    QString className() const override { return QStringLiteral("TcxBlobEditProperties"); }
    std::unique_ptr<EditorProperties> clone() const override { return std::make_unique<BlobEditProperties>(*this); }

    QWidget *createEditor(QWidget *parent, const data::db::Field *field) const override;
    void setEditorValue(QWidget *editor, const QVariant &value, const QString &editText) const override;
    QVariant editorValue(QWidget *editor) const override;
    // Enter stays with the editor as a new line; the editor accepts on Ctrl+Enter instead.
    bool wantsEnter() const override { return true; }

    int dropDownLines() const { return m_lines; }
    // Counts below 2 become 2: setDropDownLines(0) gives 2.
    void setDropDownLines(int lines) { m_lines = std::max(2, lines); }

private:
    // Passed to each new editor as its "dropDownLines" property.
    int m_lines = 6;
};

} // namespace ui::grid
