/*
 * A plain-text box that wraps at word boundaries, lets Tab move the focus and emits accepted() on
 * Ctrl+Enter.
 */
#include "ui/grid/blob_editor.h"

#include <QKeyEvent>

namespace ui::grid {

BlobEditor::BlobEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("blobEditor"));
    setFrameShape(QFrame::Box);
    // Tab moves the focus instead of inserting a tab character.
    setTabChangesFocus(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAutoFillBackground(true);
}

void BlobEditor::keyPressEvent(QKeyEvent *event)
{
    // With Ctrl held, Return or keypad Enter accepts and the key goes no further, so no line break
    // is added. Without Ctrl it falls through and starts a new line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier)) {
        emit accepted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace ui::grid
