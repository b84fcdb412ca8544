#pragma once
// The state indicator of the status bar: one red light. Clicking it emits clicked().

#include <QFrame>

namespace ui {

class ErrorIndicator : public QFrame {
    Q_OBJECT
public:
    explicit ErrorIndicator(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace ui
