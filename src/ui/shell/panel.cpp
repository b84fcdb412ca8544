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

} // namespace ui
