/*
 * Draws and handles the horizontal header of a TableView. Each section is painted by hand:
 * background, border lines, sort arrow, filter button, and a wrapped or elided caption. Mouse
 * input is split three ways: the filter button, a click or drag on a section, and QHeaderView's
 * own sizing on the grips. A press away from a grip records m_pressSection. Moving past the
 * start-drag distance creates a ColumnDrag, which the view returns from columnDrag(). The release
 * then drops and deletes that drag, or emits sectionClicked when no drag began. m_hover drives
 * both the hover look and whether the filter button is shown.
 */
#include "ui/grid/grid_header.h"

#include "core/errors.h"
#include "ui/grid/column_drag.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/table_view.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace ui::grid {

namespace {
// Side of the square filter button, in pixels.
constexpr int kFilterButton = 13;
// Upper bound on caption lines when the header grows to fit wrapped captions.
constexpr int kMaxCaptionLines = 3;
} // namespace

GridHeader::GridHeader(TableView *view) : QHeaderView(Qt::Horizontal, view), m_view(view)
{
    setObjectName(QStringLiteral("header"));
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setMouseTracking(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumSectionSize(8);
    setTextElideMode(Qt::ElideRight);
}

QRect GridHeader::filterButtonIn(const QRect &section) const
{
    // The button sits 2 px inside the section's right edge and is centred vertically. A section at
    // x 100 with width 80 has right() 179, so the button spans x 164 to 176.
    return QRect(section.right() - kFilterButton - 2, section.center().y() - kFilterButton / 2, kFilterButton,
                 kFilterButton);
}

QRect GridHeader::filterButtonRect(int logical) const
{
    // The rect is empty when filtering is off, the index is invalid or the section is hidden. An
    // empty rect contains no point, so mousePressEvent then treats the press as an ordinary one.
    if (!m_view->optionsCustomize().columnFiltering || logical < 0 || isSectionHidden(logical))
        return QRect();
    // sectionViewportPosition gives viewport x, so the rect is in the same coordinates as mouse
    // event positions.
    const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
    return filterButtonIn(section);
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    const QFontMetrics fm(font());
    // The height of one line plus 8 px padding; the header is never shorter than this.
    const int oneLine = fm.height() + 8;
    int h = oneLine;
    if (m_view->optionsView().headerAutoHeight && model()) {
        for (int i = 0; i < count(); ++i) {
            if (isSectionHidden(i))
                continue;
            const QString text = model()->headerData(i, Qt::Horizontal).toString();
            // The room left for the caption after fixed margins of 8 and 14 px. Captions that
            // already fit on one line add nothing.
            const int w = sectionSize(i) - 8 - 14;
            if (w <= 0 || fm.horizontalAdvance(text) <= w)
                continue;
            const QRect br = fm.boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, text);
            // Rounds the wrapped height up to whole lines, then caps it at kMaxCaptionLines. A
            // bounding height of 40 with line spacing 15 gives (40 + 14) / 15 = 3 lines, so the
            // header is 53 px.
            const int lines = std::min(kMaxCaptionLines, (br.height() + fm.lineSpacing() - 1) / fm.lineSpacing());
            h = std::max(h, lines * fm.lineSpacing() + 8);
        }
    }
    s.setHeight(h);
    return s;
}

void GridHeader::paintSection(QPainter *p, const QRect &rect, int logical) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logical;
    // The text is cleared and no sort indicator is set, so the style draws only the section frame.
    // The caption and arrow are drawn below by hand.
    opt.text = QString();
    opt.sortIndicator = QStyleOptionHeader::None;
    // Middle is used for every section so each one gets the same frame whatever its position.
    opt.position = QStyleOptionHeader::Middle;
    if (m_hover == logical)
        opt.state |= QStyle::State_MouseOver;
    p->save();
    // The fill comes before the style's drawing, so parts the style leaves unpainted keep this
    // colour.
    p->fillRect(rect, QColor(236, 236, 232));
    style()->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
    p->setPen(QColor(188, 188, 184));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());

    GridColumn *col = m_view->columnOfField(logical);
    QRect textRect = rect.adjusted(4, 2, -4, -2);
    // A section counts as filtered only when the filter restricts rows and has conditions for this
    // column's name.
    const bool filtered = col && m_view->filter().isEffective() && m_view->filter().columnFilter(col->name());
    const bool showFilter = m_view->optionsCustomize().columnFiltering && (m_hover == logical || filtered);
    // Space for the button is taken whenever filtering is on, even while the button is hidden, so
    // the caption does not shift when the mouse hovers.
    if (m_view->optionsCustomize().columnFiltering)
        textRect.setRight(textRect.right() - kFilterButton - 2);
    if (col && col->sortOrder() != SortOrder::None) {
        // Sort arrow at the right of the caption.
        const int ax = textRect.right() - 8;
        const int ay = rect.center().y();
        QPainterPath path;
        if (col->sortOrder() == SortOrder::Ascending) {
            path.moveTo(ax, ay + 3);
            path.lineTo(ax + 8, ay + 3);
            path.lineTo(ax + 4, ay - 3);
        } else {
            path.moveTo(ax, ay - 3);
            path.lineTo(ax + 8, ay - 3);
            path.lineTo(ax + 4, ay + 3);
        }
        path.closeSubpath();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->fillPath(path, QColor(90, 90, 90));
        p->setRenderHint(QPainter::Antialiasing, false);
        textRect.setRight(ax - 3);
    }
    if (showFilter) {
        // This uses the same section rect as filterButtonRect(), so the drawn button and the
        // clickable area coincide.
        const QRect b = filterButtonIn(rect);
        p->fillRect(b, filtered ? QColor(255, 236, 170) : QColor(250, 250, 248));
        p->setPen(QColor(150, 150, 146));
        p->drawRect(b.adjusted(0, 0, -1, -1));
        QPainterPath tri;
        tri.moveTo(b.left() + 3, b.top() + 5);
        tri.lineTo(b.right() - 2, b.top() + 5);
        tri.lineTo(b.center().x() + 0.5, b.bottom() - 3);
        tri.closeSubpath();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->fillPath(tri, QColor(60, 60, 60));
        p->setRenderHint(QPainter::Antialiasing, false);
    }

    const QString text = model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString();
    const QFontMetrics fm(font());
    p->setPen(palette().color(QPalette::ButtonText));
    if (m_view->optionsView().headerAutoHeight) {
        // Whole words on as many lines as the header has; the last shown line ends in "...".
        const int maxLines = std::max(1, textRect.height() / fm.lineSpacing());
        QStringList lines;
        QString rest = text;
        // Greedy breaking: each pass takes the longest prefix that fits, preferring to cut at a
        // space.
        while (!rest.isEmpty() && lines.size() < maxLines) {
            int cut = rest.size();
            while (cut > 0 && fm.horizontalAdvance(rest.left(cut)) > textRect.width()) {
                const int sp = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
                // With no earlier space (a space at index 0 counts as none), one character is
                // dropped at a time, so an overlong word is broken inside the word.
                cut = sp > 0 ? sp : cut - 1;
            }
            // Forces at least one character per line so the loop always shortens rest and ends.
            if (cut <= 0)
                cut = 1;
            lines << rest.left(cut).trimmed();
            rest = rest.mid(cut).trimmed();
        }
        // Text left over after the last allowed line is appended to that line and elided when
        // ellipsis is on, so "..." marks the cut. With ellipsis off it is simply not shown.
        if (!rest.isEmpty() && !lines.isEmpty()) {
            lines.last() = m_view->optionsView().headerEndEllipsis
                               ? fm.elidedText(lines.last() + QLatin1Char(' ') + rest, Qt::ElideRight, textRect.width())
                               : lines.last();
        }
        const int total = int(lines.size()) * fm.lineSpacing();
        // Centres the block of lines vertically in the text area.
        int y = textRect.top() + (textRect.height() - total) / 2;
        for (const QString &line : lines) {
            const QString shown =
                m_view->optionsView().headerEndEllipsis ? fm.elidedText(line, Qt::ElideRight, textRect.width()) : line;
            p->drawText(QRect(textRect.left(), y, textRect.width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                        shown);
            y += fm.lineSpacing();
        }
    } else {
        const QString shown =
            m_view->optionsView().headerEndEllipsis ? fm.elidedText(text, Qt::ElideRight, textRect.width()) : text;
        // Clipping keeps a long caption without ellipsis from painting over the sort arrow or the
        // filter button.
        p->setClipRect(textRect);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    p->restore();
}

bool GridHeader::isOnSizingHandle(int x) const
{
    // The same margins QHeaderView sizes by: a few pixels either side of a section's right edge.
    const int visual = visualIndexAt(x);
    if (visual < 0)
        return false;
    const int logical = logicalIndex(visual);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(logical);
    int handle = -1;
    // In the left grip, the handle belongs to the nearest visible section to the left. Hidden
    // sections are skipped because they have no width to size.
    if (x < left + grip) {
        for (int v = visual - 1; v >= 0 && handle < 0; --v)
            if (!isSectionHidden(logicalIndex(v)))
                handle = logicalIndex(v);
    } else if (x > left + sectionSize(logical) - grip) {
        handle = logical;
    }
    // Only interactively sized sections count, so presses on the grips of fixed or stretched
    // sections are kept here for clicks and drags.
    return handle >= 0 && sectionResizeMode(handle) == QHeaderView::Interactive;
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    // Modifiers are stored on both press and release, so lastClickModifiers() reports the state at
    // the click, such as Shift for adding a sort column.
    m_clickModifiers = event->modifiers();
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    m_pressOnFilter = false;
    m_pressSection = -1;
    // A press on the filter button opens the value filter and is not passed on. m_pressOnFilter
    // makes the matching release be swallowed too.
    if (event->button() == Qt::LeftButton && logical >= 0 && filterButtonRect(logical).contains(pos)) {
        m_pressOnFilter = true;
        core::guard([&] {
            if (GridColumn *col = m_view->columnOfField(logical))
                m_view->showValueFilter(col);
        });
        return;
    }
    // A press on a sizing grip falls through to QHeaderView so resizing works. Other left presses
    // stay here, which keeps QHeaderView's own section moving from starting.
    if (event->button() == Qt::LeftButton && logical >= 0 && !isOnSizingHandle(pos.x())) {
        m_pressSection = logical;
        m_pressPos = pos;
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressOnFilter) {
        m_pressOnFilter = false;
        return;
    }
    m_clickModifiers = event->modifiers();
    if (m_pressSection >= 0) {
        const int section = m_pressSection;
        m_pressSection = -1;
        const QPoint pos = event->position().toPoint();
        // If a drag began while moving, the release ends it with a last move to the release point
        // in the view's coordinates and a drop. The header then deletes the drag.
        if (ColumnDrag *drag = m_view->columnDrag()) {
            core::guard([&] {
                drag->moveTo(viewport()->mapTo(m_view, pos));
                drag->drop();
            });
            delete drag;
        } else if (event->button() == Qt::LeftButton && logicalIndexAt(pos) == section) {
            emit sectionClicked(section);
        }
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    if (logical != m_hover) {
        m_hover = logical;
        // The whole viewport is repainted because both the old and the new hovered sections change
        // their look.
        viewport()->update();
    }
    if (m_pressSection >= 0) {
        core::guard([&] {
            ColumnDrag *drag = m_view->columnDrag();
            // A drag is created once movement from the press point reaches the platform's
            // start-drag distance, measured as a Manhattan length. Later moves reuse the existing
            // drag.
            if (!drag && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
                if (GridColumn *col = m_view->columnOfField(m_pressSection)) {
                    // The hot spot is the press offset within the section, so the column keeps its
                    // grip point under the pointer.
                    const QPoint hotSpot(m_pressPos.x() - sectionViewportPosition(m_pressSection), m_pressPos.y());
                    drag = new ColumnDrag(m_view, col, ColumnDrag::Source::Header, hotSpot);
                }
            }
            if (drag)
                drag->moveTo(viewport()->mapTo(m_view, pos));
        });
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::leaveEvent(QEvent *event)
{
    // Clearing the hover hides the filter button of an unfiltered section once the mouse leaves
    // the header.
    m_hover = -1;
    viewport()->update();
    QHeaderView::leaveEvent(event);
}

void GridHeader::contextMenuEvent(QContextMenuEvent *event)
{
    core::guard([&] {
        const int logical = logicalIndexAt(event->pos());
        QMenu *menu = m_view->createHeaderMenu(m_view->columnOfField(logical), this);
        // Deleted on close, so each right click builds a fresh menu.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
    });
}

} // namespace ui::grid
