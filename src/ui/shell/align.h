#pragma once
// Alignment of a control inside its parent, as the program's panels are designed: a control is
// docked to one side of what is left of its parent, fills the rest, or stays where it was put.
// The value lives in the widget's dynamic property "align"; AlignLayout reads it.

class QWidget;

namespace ui {

enum class Align { None, Top, Bottom, Left, Right, Client };

Align alignOf(const QWidget *widget);
// Sets the alignment and asks the parent's layout to lay its children out again.
void setAlign(QWidget *widget, Align align);

} // namespace ui
