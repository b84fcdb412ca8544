#pragma once
// The action of one user command (an SQL statement or a script stored with an object). The data
// module owns every such action; the widgets layer shows a button per action and calls execute().

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace data {

class TBOUserFuncAction : public QObject {
    Q_OBJECT
public:
    explicit TBOUserFuncAction(QObject *owner = nullptr) : QObject(owner) { }

    QString ObjectName;    // upper-cased name of the owning object
    QString FieldName;     // fld_name of the command's definition row
    std::int32_t Kind = 0; // 1 SQL, 2 script

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption)
    {
        m_caption = caption;
        emit changed();
    }
    QString hint() const { return m_hint; }
    void setHint(const QString &hint)
    {
        m_hint = hint;
        emit changed();
    }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible)
    {
        if (m_visible != visible) {
            m_visible = visible;
            emit changed();
        }
    }

    std::function<void(TBOUserFuncAction &sender)> onExecute;
    // Runs the command; errors propagate to the caller.
    void execute()
    {
        if (onExecute)
            onExecute(*this);
    }

signals:
    void changed();

private:
    QString m_caption;
    QString m_hint;
    bool m_visible = true;
};

} // namespace data
