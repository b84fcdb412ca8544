#pragma once
// Lays out a container's controls by their alignment (align.h): first every Top control from the
// top down, then Bottom from the bottom up, then Left, then Right, each group in the order the
// controls were added and each keeping its own height or width; Client controls fill what is left.
// Controls aligned None keep the geometry they were given. Hidden controls take no space.

#include <QLayout>
#include <QList>

namespace ui {

class AlignLayout : public QLayout {
    Q_OBJECT
public:
    explicit AlignLayout(QWidget *parent);
    ~AlignLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

    // The space left for Client controls by the last layout pass.
    QRect clientRect() const { return m_clientRect; }
    // The widest minimum width among the visible Client controls.
    int clientMinimumWidth() const;

private:
    enum class Measure { Hint, Minimum };
    QSize measure(Measure measure) const;

    QList<QLayoutItem *> m_items;
    QRect m_clientRect;
};

} // namespace ui
