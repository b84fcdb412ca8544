#pragma once
// "TcxMRUEditProperties": free text with a list of recently entered values. Each value entered goes
// to the top of the list (a listed value moves there) and the list keeps at most maxItemCount
// entries (0 = no limit).

#include "ui/grid/editor_properties.h"

#include <QStringList>

namespace ui::grid {

class MruEditProperties : public EditorProperties {
public:
    QString className() const override { return QStringLiteral("TcxMRUEditProperties"); }
    std::unique_ptr<EditorProperties> clone() const override { return std::make_unique<MruEditProperties>(*this); }

    QWidget *createEditor(QWidget *parent, const data::db::Field *field) const override;
    void setEditorValue(QWidget *editor, const QVariant &value, const QString &editText) const override;
    QVariant editorValue(QWidget *editor) const override;
    void valueEntered(const QVariant &value) override;

    const QStringList &lookupItems() const { return m_items; }
    void setLookupItems(const QStringList &items);
    void setLookupItemsText(const QString &text);
    int maxItemCount() const { return m_maxItemCount; }
    void setMaxItemCount(int count);
    bool showEllipsis() const { return m_showEllipsis; }
    void setShowEllipsis(bool show) { m_showEllipsis = show; }
    // Puts text at the top of the list, moving it when listed, and drops what exceeds the limit.
    void addItem(const QString &text);

private:
    void trim();

    QStringList m_items;
    int m_maxItemCount = 0;
    bool m_showEllipsis = true;
};

} // namespace ui::grid
