/*
 * Stores a widget's dock alignment as an int in a dynamic property and reads it back. A change
 * relays out the parent at once.
 */
#include "ui/shell/align.h"

#include <QLayout>
#include <QVariant>
#include <QWidget>

namespace ui {

namespace {
constexpr const char *kAlignProperty = "align";
}

Align alignOf(const QWidget *widget)
{
    const QVariant value = widget->property(kAlignProperty);
    // A widget that never had an alignment set has no property and counts as None.
    return value.isValid() ? static_cast<Align>(value.toInt()) : Align::None;
}

void setAlign(QWidget *widget, Align align)
{
    widget->setProperty(kAlignProperty, static_cast<int>(align));
    if (QWidget *parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->invalidate();
}

} // namespace ui
