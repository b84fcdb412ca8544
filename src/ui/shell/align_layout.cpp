/*
 * Implements a QLayout that places each child by its align property. setGeometry docks the visible
 * children side by side, shrinks the remaining rectangle and gives that rest to Client children.
 * It also records the rest for clientRect(). sizeHint and minimumSize run the reverse sum through
 * measure(). The layout owns its QLayoutItem wrappers and deletes them when destroyed.
 */
#include "ui/shell/align_layout.h"

#include "ui/shell/align.h"

#include <QWidget>

namespace ui {

namespace {
// Items that wrap no widget, such as spacers, count as None and are never placed.
Align itemAlign(const QLayoutItem *item)
{
    const QWidget *w = item->widget();
    return w ? alignOf(w) : Align::None;
}
} // namespace

AlignLayout::AlignLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

AlignLayout::~AlignLayout()
{
    // Only the item wrappers are deleted here.
    while (!m_items.isEmpty())
        delete m_items.takeLast();
}

void AlignLayout::addItem(QLayoutItem *item) { m_items.append(item); }
int AlignLayout::count() const { return int(m_items.size()); }
// QList::value gives nullptr for an index out of range, as QLayout expects.
QLayoutItem *AlignLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem *AlignLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

// The layout takes every bit of space it is given, in both directions, for its Client controls.
Qt::Orientations AlignLayout::expandingDirections() const { return Qt::Horizontal | Qt::Vertical; }

void AlignLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    QRect rest = contentsRect();
    // The order of the passes decides which control gets the corner. A Top control spans the full
    // width, and Left or Right controls only get the height Top and Bottom left.
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right}) {
        for (QLayoutItem *item : std::as_const(m_items)) {
            if (item->isEmpty() || itemAlign(item) != pass)
                continue;
            QWidget *w = item->widget();
            const QSize min = w->minimumSize();
            const QSize max = w->maximumSize();
            // A docked control keeps its current extent along its axis, clamped to its own minimum
            // and maximum. Its other axis is stretched to fill the rest.
            const int h = qBound(min.height(), w->height(), max.height());
            const int wd = qBound(min.width(), w->width(), max.width());
            switch (pass) {
            case Align::Top:
                w->setGeometry(rest.left(), rest.top(), rest.width(), h);
                rest.setTop(rest.top() + h);
                break;
            case Align::Bottom:
                // Example: in a 400x300 rect, a 30-high Top, a 20-high Bottom and a 100-wide Left
                // leave the Client rect at x 100, y 30, size 300x250.
                w->setGeometry(rest.left(), rest.bottom() - h + 1, rest.width(), h);
                rest.setBottom(rest.bottom() - h);
                break;
            case Align::Left:
                w->setGeometry(rest.left(), rest.top(), wd, rest.height());
                rest.setLeft(rest.left() + wd);
                break;
            case Align::Right:
                w->setGeometry(rest.right() - wd + 1, rest.top(), wd, rest.height());
                rest.setRight(rest.right() - wd);
                break;
            default: break;
            }
        }
    }
    m_clientRect = rest;
    for (QLayoutItem *item : std::as_const(m_items)) {
        // Several visible Client controls all get the same rectangle and overlap.
        if (!item->isEmpty() && itemAlign(item) == Align::Client)
            item->widget()->setGeometry(rest);
    }
}

int AlignLayout::clientMinimumWidth() const
{
    int width = 0;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty() && itemAlign(item) == Align::Client)
            width = qMax(width, item->widget()->minimumSizeHint().expandedTo(item->widget()->minimumSize()).width());
    }
    return width;
}

// Example: a Client hint of 200x100, one Left control 80 wide and one Top control 30 tall give
// 280x130, plus the margins.
QSize AlignLayout::measure(Measure measure) const
{
    // Docked controls add their own extent on their axis to what the Client controls need.
    QSize inner(0, 0);
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty() && itemAlign(item) == Align::Client) {
            const QWidget *w = item->widget();
            // For the hint, Client controls report their size hint, but docked controls below
            // report their current size, since that is the extent setGeometry gives them.
            const QSize s = measure == Measure::Hint ? item->sizeHint() : w->minimumSize();
            inner = inner.expandedTo(s);
        }
    }
    for (Align pass : {Align::Right, Align::Left, Align::Bottom, Align::Top}) {
        for (const QLayoutItem *item : m_items) {
            if (item->isEmpty() || itemAlign(item) != pass)
                continue;
            const QWidget *w = item->widget();
            const QSize own = measure == Measure::Hint ? w->size() : w->minimumSize();
            if (pass == Align::Left || pass == Align::Right)
                inner.rwidth() += own.width();
            else
                inner.rheight() += own.height();
        }
    }
    const QMargins m = contentsMargins();
    return inner + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize AlignLayout::sizeHint() const { return measure(Measure::Hint); }
QSize AlignLayout::minimumSize() const { return measure(Measure::Minimum); }

} // namespace ui
