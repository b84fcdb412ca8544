/*
 * Builds tagged, bevelled panels and switches between work panels. The tag lives in a dynamic
 * property that any code can read. The AlignLayout made in the constructor becomes the panel's
 * layout, which alignLayout and addControl assume.
 */
#include "ui/shell/panel.h"

#include "ui/shell/align_layout.h"

#include <QVariant>

namespace ui {

namespace {
constexpr const char *kTagProperty = "tag";
constexpr int kDesignBevelWidth = 3;
} // namespace

Panel::Panel(const QString &name, int tag, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setTag(tag);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setBevelWidth(kDesignBevelWidth);
    // A QLayout given a widget installs itself as that widget's layout. alignLayout's static_cast
    // depends on it staying so.
    new AlignLayout(this);
}

int Panel::tag() const { return property(kTagProperty).toInt(); }
void Panel::setTag(int tag) { setProperty(kTagProperty, tag); }

AlignLayout *Panel::alignLayout() const { return static_cast<AlignLayout *>(layout()); }

void Panel::addControl(QWidget *control, Align align)
{
    alignLayout()->addWidget(control);
    setAlign(control, align);
}

// Returns early when the panel is already visible relative to its parent, leaving its siblings
// alone. Otherwise it hides each direct child Panel tagged 2 and then shows this one.
void showWorkPanel(QWidget *panel)
{
    Q_ASSERT(panel);
    QWidget *parent = panel->parentWidget();
    if (!parent) {
        panel->show();
        return;
    }
    if (panel->isVisibleTo(parent))
        return;
    for (QObject *child : parent->children()) {
        auto *sibling = qobject_cast<Panel *>(child);
        if (sibling && sibling->tag() == 2)
            sibling->hide();
    }
    panel->show();
}

} // namespace ui
