/*
 * Builds the fixed-size about box from absolutely placed labels, a picture and an Ok button. A
 * click on the maker line opens the maker's page through the shell, inside core::guard.
 * ShowAsSplash turns the same dialog into a centered, borderless splash. It hides the button,
 * shows the initialisation line and paints before returning.
 */
#include "ui/shell/about_form.h"

#include "core/errors.h"
#include "core/utils.h"
#include "ui/shell/product_picture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace ui {

const QString TFAbout::kMakerWebPage = QStringLiteral("https://www.orvel.ru/");

namespace {
constexpr int kClientWidth = 441;
constexpr int kClientHeight = 330;
constexpr int kShowNormal = 5; // the shell's "show" command

// Plain text format keeps any markup-like characters in a caption from being interpreted. All
// labels made here are bold.
QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
} // namespace

TFAbout::TFAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAbout"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(kClientWidth, kClientHeight);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    auto *bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(1);
    // A raised panel as large as the client area draws the dialog's bevel behind every other
    // child.
    bevel->setGeometry(0, 0, kClientWidth, kClientHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(productPicture());
    Image1->setGeometry(12, 12, 164, 277);

    const int left = 192;
    const int width = kClientWidth - left - 14;

    cxLabel1 = makeLabel(QStringLiteral("cxLabel1"), QStringLiteral("ORVEL\u2122 Plenarix"), this);
    QFont title(QStringLiteral("Arial"));
    title.setPointSize(18);
    title.setBold(true);
    cxLabel1->setFont(title);
    cxLabel1->setGeometry(left, 16, width, 34);

    LabelVersion = makeLabel(QStringLiteral("LabelVersion"), QStringLiteral("Версия 1.0"), this);
    LabelVersion->setGeometry(left, 54, width, 20);

    cxLabel3 = makeLabel(QStringLiteral("cxLabel3"), QStringLiteral("Разработчик: ORVEL"), this);
    cxLabel3->setGeometry(left, 82, width, 20);
    // The link colour and pointing cursor make the maker line look clickable. The event filter
    // turns a mouse release on it into cxLabel3Click.
    QPalette link = cxLabel3->palette();
    link.setColor(QPalette::WindowText, link.color(QPalette::Link));
    cxLabel3->setPalette(link);
    cxLabel3->setCursor(Qt::PointingHandCursor);
    cxLabel3->installEventFilter(this);

    cxLabel2 = makeLabel(QStringLiteral("cxLabel2"),
                         QStringLiteral("Внимание! Данная программа защищена законами об авторском праве. "
                                        "Незаконное воспроизведение или распространение этой программы "
                                        "или любой её части влечёт гражданскую и уголовную "
                                        "ответственность."),
                         this);
    cxLabel2->setWordWrap(true);
    cxLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cxLabel2->setGeometry(left, 116, width, 150);

    LabelInit = makeLabel(QStringLiteral("LabelInit"), QStringLiteral("Инициализация..."), this);
    LabelInit->setGeometry(left, 292, width, 24);
    LabelInit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelInit->hide();

    cxButton1 = new QPushButton(QStringLiteral("Ok"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setCursor(Qt::PointingHandCursor);
    cxButton1->setDefault(true);
    cxButton1->setGeometry(kClientWidth - 14 - 90, 292, 90, 26);
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxLabel3 && event->type() == QEvent::MouseButtonRelease)
        core::guard([this] { cxLabel3Click(); });
    return QDialog::eventFilter(watched, event);
}

void TFAbout::cxLabel3Click() { core::ShellOpen(kMakerWebPage, QString(), kShowNormal); }

void TFAbout::ShowAsSplash()
{
    // Changing window flags hides the widget, so it must be shown again below. This is also why
    // the button and initialisation line can be swapped here without flicker.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    cxButton1->hide();
    LabelInit->show();
    // The splash is centered on the primary screen's available area. Without a screen it stays
    // where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    // The window system shows a window only once it has been mapped; give it a moment, then paint.
    QElapsedTimer waited;
    waited.start();
    // Events are processed in slices of at most 50 ms until the window is exposed, for no more
    // than about one second. User input is excluded so no click or key acts on the half-built
    // program.
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    // repaint() paints synchronously, and the last processEvents delivers whatever that queued.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ui
