#pragma once
// A panel of the program's windows: a raised bevelled frame whose children are laid out by their
// alignment (AlignLayout). Its "tag" property is the only meaning the program gives a panel:
// 0 ordinary, 1 main content, 2 work panel (one of several sharing a place), 3 sub-panel of a
// work panel. Panels are designed with a bevel 3 wide; the layout at start-up thins it.

#include "ui/shell/align.h"

#include <QFrame>

namespace ui {

class AlignLayout;

class Panel : public QFrame {
    Q_OBJECT
public:
    // The panel joins the parent's AlignLayout when the parent has one.
    Panel(const QString &name, int tag, QWidget *parent);

    int tag() const;
    void setTag(int tag);
    int bevelWidth() const { return lineWidth(); }
    void setBevelWidth(int width) { setLineWidth(width); }

    AlignLayout *alignLayout() const;
    // Adds a child control to this panel's layout with the given alignment.
    void addControl(QWidget *control, Align align);
};

// Makes panel the one visible work panel (tag 2) among its siblings: the others are hidden.
// Nothing changes when it is visible already; a panel without a parent is just shown.
void showWorkPanel(QWidget *panel);

} // namespace ui
