#pragma once
// Settings of a column's in-place editor, named by the properties class name the view builder
// chooses ("TcxComboBoxProperties", ...). A column without properties uses the default editor of its
// field's kind (number, date picker, check box, text). Properties are values: clone() gives an
// independent copy whose lists can change without touching the original (detail cards copy the
// columns' editors this way).

#include <QString>
#include <QVariant>
#include <memory>

class QWidget;

namespace data::db {
class Field;
}

namespace ui::grid {

class EditorProperties {
public:
    virtual ~EditorProperties() = default;

    virtual QString className() const = 0;
    virtual std::unique_ptr<EditorProperties> clone() const = 0;

    // The editor widget for a value of field (which may be null for an unbound column).
    virtual QWidget *createEditor(QWidget *parent, const data::db::Field *field) const = 0;
    // value is the stored value, editText its editing text.
    virtual void setEditorValue(QWidget *editor, const QVariant &value, const QString &editText) const = 0;
    // What the editor holds: a text (converted by the field) or a value of the field's kind.
    virtual QVariant editorValue(QWidget *editor) const = 0;
    // A value the user has entered and the grid has accepted.
    virtual void valueEntered(const QVariant &value) { Q_UNUSED(value); }

    // Text shown for a value instead of the field's own display text; a null QString keeps it.
    virtual QString displayText(const QVariant &value) const
    {
        Q_UNUSED(value);
        return QString();
    }
    // True when displayText() replaces the field's text (the grid then sorts, groups and aligns by it).
    virtual bool showsOwnText() const { return false; }
    // True when the editor takes its own keys for Up/Down (lists) or Enter (multi-line text).
    virtual bool wantsEnter() const { return false; }
};

// Properties of the named class with default settings; nullptr for an empty or unknown name.
std::unique_ptr<EditorProperties> createEditorProperties(const QString &className);

} // namespace ui::grid
