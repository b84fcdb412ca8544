#pragma once
// The navigation bar: groups stacked one under the other in an explorer-bar style, each with a
// header that expands or collapses it on its own, and items that run their actions.

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPointer>

class QAction;
class QToolButton;
class QVBoxLayout;

namespace ui {

// An item: a word-wrapped link that runs its action on a click; text, hint and enabled state
// follow the action unless the item has a caption of its own.
class NavBarItem : public QLabel {
    Q_OBJECT
public:
    NavBarItem(const QString &name, QAction *action, const QString &caption, QWidget *parent);
    QAction *action() const { return m_action; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void sync();
    QPointer<QAction> m_action;
    QString m_caption;
};

class NavBarGroup : public QFrame {
    Q_OBJECT
public:
    NavBarGroup(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QString caption() const;
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Adds an item running action; an empty caption shows the action's own text.
    NavBarItem *addItem(const QString &name, QAction *action, const QString &caption = QString());
    QList<NavBarItem *> items() const { return m_items; }
    QToolButton *header() const { return m_header; }

signals:
    void expandedChanged(bool expanded);

private:
    QToolButton *m_header;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QList<NavBarItem *> m_items;
    bool m_expanded = true;
};

class NavBar : public QFrame {
    Q_OBJECT
public:
    explicit NavBar(QWidget *parent = nullptr);

    NavBarGroup *addGroup(const QString &name, const QString &caption, bool expanded);
    QList<NavBarGroup *> groups() const { return m_groups; }
    NavBarGroup *activeGroup() const { return m_active; }
    void setActiveGroup(NavBarGroup *group) { m_active = group; }

private:
    QVBoxLayout *m_layout;
    QList<NavBarGroup *> m_groups;
    NavBarGroup *m_active = nullptr;
};

} // namespace ui
