/*
 * Builds the status bar with four fixed panels addressed by index: 0 and 2 are text labels, 1 is a
 * framed container with a hidden progress bar, and 3 is a hidden error indicator. panel returns
 * any of them, while textPanel and the text accessors handle only the labels. Other indices give
 * null or an empty string, and setPanelText then does nothing.
 */
#include "ui/shell/status_bar.h"

#include "ui/shell/error_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace ui {

namespace {
QLabel *makeTextPanel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(2, 0, 2, 0);
    return label;
}
} // namespace

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("SBar"));
    setFixedHeight(20);

    m_text0 = makeTextPanel(this);
    m_text0->setMinimumWidth(100);
    // Only an initial size: once the label is added with stretch 3, the status bar's layout sets
    // the width, keeping it at least 100.
    m_text0->resize(300, m_text0->height());

    m_container1 = new QFrame(this);
    static_cast<QFrame *>(m_container1)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_container1->setFixedWidth(150);
    auto *box = new QHBoxLayout(m_container1);
    box->setContentsMargins(1, 1, 1, 1);
    m_progress = new QProgressBar(m_container1);
    m_progress->setObjectName(QStringLiteral("DisplayProgress"));
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #7a8da8; background: white; }"
                                             "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                             " stop:0 #0000ff, stop:1 #87ceeb); }"));
    box->addWidget(m_progress);
    m_progress->hide();

    m_text2 = makeTextPanel(this);

    m_indicator = new ErrorIndicator(this);
    m_indicator->hide();

    // Stretch factors 3 and 2 share spare width between the text panels in a 3:2 ratio. The
    // container, fixed at 150, and the indicator take only their own size.
    addWidget(m_text0, 3);
    addWidget(m_container1);
    addWidget(m_text2, 2);
    addWidget(m_indicator);
}

QWidget *StatusBar::panel(int index) const
{
    switch (index) {
    case 0: return m_text0;
    case 1: return m_container1;
    case 2: return m_text2;
    case 3: return m_indicator;
    default: return nullptr;
    }
}

// Only indices 0 and 2 are labels. The progress container and the indicator have no text, so 1 and
// 3 give null like any other index.
QLabel *StatusBar::textPanel(int index) const { return index == 0 ? m_text0 : index == 2 ? m_text2 : nullptr; }

QString StatusBar::panelText(int index) const
{
    const QLabel *label = textPanel(index);
    return label ? label->text() : QString();
}

void StatusBar::setPanelText(int index, const QString &text)
{
    if (QLabel *label = textPanel(index))
        label->setText(text);
}

} // namespace ui
