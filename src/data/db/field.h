#pragma once
// One column of a dataset: its kind, display settings and access to the current record's value
// (the edit buffer while the dataset is in edit or insert state). Values are QVariants at this
// edge only; the rows themselves are kept in typed column stores (column_store.h).

#include <QString>
#include <QVariant>
#include <functional>

namespace data::db {

class Dataset;

enum class FieldKind {
    Text,     // text of a given size
    WideText, // text without size (results of expressions)
    Integer,
    SmallInt,
    Float,
    DateTime,
    Memo,
    AutoInc,
    Boolean,
};

bool isNumericKind(FieldKind kind);
bool isTextKind(FieldKind kind);

class Field {
public:
    Field(Dataset *dataset, int index, QString fieldName, FieldKind kind, int size);

    Dataset *dataset() const { return m_dataset; }
    int index() const { return m_index; }
    const QString &fieldName() const { return m_fieldName; }
    FieldKind kind() const { return m_kind; }
    int size() const { return m_size; } // characters for Text, 0 otherwise

    // The component name (empty until someone names the field).
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    // Width in characters; 0 means the default width of the kind.
    int displayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    // Number pattern such as ",0.00" (thousands grouped, two decimals); empty = plain.
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    // Text handler: produces the display text (display == true) or the editing text of a value.
    using GetTextHandler = std::function<QString(const Field &field, const QVariant &value, bool display)>;
    void setOnGetText(GetTextHandler handler) { m_onGetText = std::move(handler); }
    bool hasOnGetText() const { return bool(m_onGetText); }

    // Current record (edit buffer while editing).
    QVariant value() const;
    void setValue(const QVariant &value); // dataset must be in edit or insert state
    bool isNull() const;
    void clear() { setValue(QVariant()); }
    QString asString() const;
    void setAsString(const QString &text); // converted to the field's kind; throws on bad text
    QString displayText() const;
    QString editText() const;
    void setText(const QString &text) { setAsString(text); }

    // Any row, without moving the current record.
    QVariant valueAt(int row) const;
    QString displayTextAt(int row) const;
    QString editTextAt(int row) const;

    // Text of a value as this field shows or edits it (handler, display format, locale).
    QString formatValue(const QVariant &value, bool display) const;
    // Converts text to a value of this field's kind; throws core::Error on bad text.
    QVariant parseText(const QString &text) const;
    // Converts any value to this field's kind (QVariant() for null); throws on a bad value,
    // and for texts longer than the field's size.
    QVariant coerce(const QVariant &value) const;

private:
    Dataset *m_dataset;
    int m_index;
    QString m_fieldName;
    FieldKind m_kind;
    int m_size;
    QString m_name;
    QString m_displayLabel;
    int m_displayWidth = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    QString m_displayFormat;
    GetTextHandler m_onGetText;
};

// Formats a number with a pattern such as ",0.00" or "0.###" under the default locale.
QString formatFloat(const QString &pattern, double value);

} // namespace data::db
