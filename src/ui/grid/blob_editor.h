#pragma once
// The long-text editor: a multi-line box that drops down over the cell and the rows below it.
// Enter starts a new line; Ctrl+Enter or Tab accepts, Escape cancels.

#include <QPlainTextEdit>

namespace ui::grid {

class BlobEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BlobEditor(QWidget *parent = nullptr);

signals:
    void accepted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace ui::grid
