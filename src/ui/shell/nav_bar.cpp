/*
 * Builds an explorer-style navigation bar out of plain Qt widgets. NavBar keeps a vertical layout
 * that ends in a stretch, and each group is inserted above that stretch, so groups stack from the
 * top. A group is a header tool button over a body frame: clicking the header toggles the body's
 * visibility and the arrow, then emits expandedChanged. Items are labels placed in the body; each
 * copies text, hint and enabled state from its QAction whenever the action changes, and triggers
 * the action on a click or a key.
 */
#include "ui/shell/nav_bar.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {
const char *kHeaderStyle = "QToolButton { border: none; border-radius: 3px; padding: 4px 6px; text-align: left;"
                           " font-weight: bold; color: #1c3f7a;"
                           " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ffffff, stop:1 #c6d3f7); }"
                           "QToolButton:hover { color: #3d6ad6; }";
const char *kItemStyle = "QLabel { color: #1f4fb8; background: transparent; }"
                         "QLabel:hover { color: #3d7cff; text-decoration: underline; }"
                         "QLabel:disabled { color: gray; }";
} // namespace

NavBarGroup::NavBarGroup(const QString &name, const QString &caption, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->setSpacing(0);

    m_header = new QToolButton(this);
    m_header->setObjectName(name + QStringLiteral("Header"));
    m_header->setText(caption);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setArrowType(Qt::UpArrow);
    m_header->setStyleSheet(QString::fromLatin1(kHeaderStyle));
    m_header->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_header);

    m_body = new QFrame(this);
    m_body->setObjectName(name + QStringLiteral("Body"));
    // The ID selector confines the background and border to the body frame itself, so the item
    // labels inside keep their own style sheet.
    m_body->setStyleSheet(QStringLiteral("#%1 { background: #eef2fd; border: 1px solid #c6d3f7; border-top: none; }")
                              .arg(m_body->objectName()));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 4, 0, 6);
    m_bodyLayout->setSpacing(1);
    layout->addWidget(m_body);

    connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
}

QString NavBarGroup::caption() const { return m_header->text(); }

void NavBarGroup::setExpanded(bool expanded)
{
    // A repeated state is ignored and emits nothing. A new group starts expanded, so
    // NavBar::addGroup(..., true) changes nothing here.
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    m_body->setVisible(expanded);
    m_header->setArrowType(expanded ? Qt::UpArrow : Qt::DownArrow);
    emit expandedChanged(expanded);
}

NavBarItem *NavBarGroup::addItem(const QString &name, QAction *action, const QString &caption)
{
    // The item is a child of the body, so collapsing the group hides its items along with it.
    auto *item = new NavBarItem(name, action, caption, m_body);
    m_bodyLayout->addWidget(item);
    m_items.append(item);
    return item;
}

NavBarItem::NavBarItem(const QString &name, QAction *action, const QString &caption, QWidget *parent)
    : QLabel(parent), m_action(action), m_caption(caption)
{
    setObjectName(name);
    setWordWrap(true);
    // Plain text, so a caption or action text is never read as rich text.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setContentsMargins(14, 2, 6, 2);
    setStyleSheet(QString::fromLatin1(kItemStyle));
    // The item stays in step with every later change to the action's text, status tip or enabled
    // state, not just its state at construction.
    connect(action, &QAction::changed, this, &NavBarItem::sync);
    sync();
}

void NavBarItem::sync()
{
    if (!m_action)
        return;
    // An item added with an empty caption follows the action's text. With a caption such as "Run",
    // it keeps "Run" even if the action's text changes.
    setText(m_caption.isEmpty() ? m_action->text() : m_caption);
    setToolTip(m_action->statusTip());
    setStatusTip(m_action->statusTip());
    setEnabled(m_action->isEnabled());
}

void NavBarItem::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The action triggers only if the button is released inside the label, so pressing and then
    // dragging off the item cancels the click. The base handler runs first in either case.
    if (m_action && isEnabled() && rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
        m_action->trigger();
}

void NavBarItem::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Space run the action and consume the key. Any other key goes to QLabel.
    if (m_action
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        m_action->trigger();
        return;
    }
    QLabel::keyPressEvent(event);
}

NavBar::NavBar(QWidget *parent) : QFrame(parent)
{
    // The object name must match the "#dxNavBar1" selector below, or the gradient background is
    // lost.
    setObjectName(QStringLiteral("dxNavBar1"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
        "#dxNavBar1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7ba2e7, stop:1 #6375d6); }"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 8);
    m_layout->setSpacing(0);
    // The stretch stays as the last layout item. addGroup inserts at count() - 1: with no groups
    // the count is 1, so the first group goes in at 0; with one group it is 2, so the next goes in
    // at 1.
    m_layout->addStretch(1);
}

NavBarGroup *NavBar::addGroup(const QString &name, const QString &caption, bool expanded)
{
    auto *group = new NavBarGroup(name, caption, this);
    // The state is set before insertion, so a collapsed group is never shown open.
    group->setExpanded(expanded);
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.append(group);
    return group;
}

} // namespace ui
