#pragma once
// The main window's status bar with four panels: 0 a text panel (the hint of the control under
// the mouse, script status texts), 1 a container holding the progress bar DisplayProgress,
// 2 a text panel, 3 the error indicator (hidden until the first error).

#include <QStatusBar>

class QLabel;
class QProgressBar;

namespace ui {

class ErrorIndicator;

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);

    static constexpr int kPanelCount = 4;

    // Text of panel 0 or 2 (the other panels carry no text).
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    QWidget *panel(int index) const;
    QProgressBar *progress() const { return m_progress; }
    ErrorIndicator *indicator() const { return m_indicator; }

private:
    QLabel *textPanel(int index) const;

    QLabel *m_text0;
    QWidget *m_container1;
    QProgressBar *m_progress;
    QLabel *m_text2;
    ErrorIndicator *m_indicator;
};

} // namespace ui
