#pragma once
// The about box, which also serves as the splash screen while the main window comes up.
// As designed it is a tool window with an "Ok" button and without the initialisation line;
// ShowAsSplash turns one instance into the borderless splash.

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {

class TFAbout : public QDialog {
    Q_OBJECT
public:
    // The maker's web page, opened by a click on the maker line.
    static const QString kMakerWebPage;

    explicit TFAbout(QWidget *parent = nullptr);

    // Borderless, no button, "Инициализация..." shown; shown without being modal and painted
    // before returning, since no event loop runs yet to paint it.
    void ShowAsSplash();

    void cxLabel3Click();

    QLabel *Image1;
    QLabel *cxLabel1;
    QLabel *LabelVersion;
    QLabel *cxLabel3;
    QLabel *cxLabel2;
    QLabel *LabelInit;
    QPushButton *cxButton1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
