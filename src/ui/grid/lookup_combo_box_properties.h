#pragma once
// "TcxLookupComboBoxProperties": the cell stores a key of another dataset (the list source) and
// shows that record's list field. The list of the drop-down is the list source's rows; the user can
// only pick one of them. The key-to-text index is built on first use and rebuilt after the list
// source changes; copies share it, since it only mirrors the list source.

#include "ui/grid/editor_properties.h"

#include "data/db/dataset.h"

#include <QPointer>
#include <memory>

namespace ui::grid {

class LookupComboBoxProperties : public EditorProperties {
public:
    LookupComboBoxProperties();
    ~LookupComboBoxProperties() override;
    LookupComboBoxProperties(const LookupComboBoxProperties &other);
    LookupComboBoxProperties &operator=(const LookupComboBoxProperties &other);

    QString className() const override { return QStringLiteral("TcxLookupComboBoxProperties"); }
    std::unique_ptr<EditorProperties> clone() const override
    {
        return std::make_unique<LookupComboBoxProperties>(*this);
    }

    QWidget *createEditor(QWidget *parent, const data::db::Field *field) const override;
    void setEditorValue(QWidget *editor, const QVariant &value, const QString &editText) const override;
    QVariant editorValue(QWidget *editor) const override;
    QString displayText(const QVariant &value) const override;
    bool showsOwnText() const override { return true; }

    data::db::Dataset *listSource() const { return m_listSource; }
    void setListSource(data::db::Dataset *dataset);
    // Field names separated by ";"; the first list field is the text shown.
    const QString &keyFieldNames() const { return m_keyFieldNames; }
    void setKeyFieldNames(const QString &names);
    const QString &listFieldNames() const { return m_listFieldNames; }
    void setListFieldNames(const QString &names);

    struct Index;

private:
    const Index &index() const;

    QPointer<data::db::Dataset> m_listSource;
    QString m_keyFieldNames;
    QString m_listFieldNames;
    mutable std::shared_ptr<Index> m_index;
};

} // namespace ui::grid
