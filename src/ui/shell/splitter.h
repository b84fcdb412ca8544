#pragma once
// A splitter bar docked beside the control it resizes: dragging it changes that control's width
// (Left or Right) or height (Top or Bottom), and the parent lays its children out again.
// The control never gets smaller than 30 pixels (or its own minimum), and the parent's Client
// controls keep at least their minimum width.

#include "ui/shell/align.h"

#include <QPoint>
#include <QWidget>

namespace ui {

class Splitter : public QWidget {
    Q_OBJECT
public:
    // The splitter is 8 pixels across; control is the sibling it resizes.
    Splitter(const QString &name, Align align, QWidget *control, QWidget *parent);

    QWidget *control() const { return m_control; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool horizontal() const;

    Align m_align;
    QWidget *m_control;
    bool m_dragging = false;
    QPoint m_pressPos;
    int m_pressExtent = 0;
};

} // namespace ui
