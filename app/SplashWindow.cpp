/*
 * Builds the frameless, always-on-top start-up window and the optional logo loader it uses. The
 * constructor creates the labels, swaps the maker's name for the logo when one loads, lays
 * everything out in one column, sizes the window and centres it on the primary screen. setStatus
 * is then called during start-up to change the bottom line, and paintEvent adds a grey border.
 */
#include "app/SplashWindow.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/RegularFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

bool LoadLogoPicture(QPixmap &picture)
{
    // 16 << 20 is 16 × 1,048,576 = 16,777,216 bytes, the largest logo ReadWholeFile is allowed to
    // read.
    constexpr qint64 MaxLogoSize = qint64(16) << 20;
    const QString logo = ExeDir + QStringLiteral("logo.bmp");
    // A missing file returns false before any read is tried, so no exception is raised for it.
    if (!QFileInfo::exists(logo))
        return false;
    try {
        // loadFromData detects the image format from the bytes, so a file that is not a picture
        // gives false here.
        return picture.loadFromData(ReadWholeFile(logo, MaxLogoSize));
    } catch (const EKxError &) {
        return false;
    }
}

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fSplash"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setAlignment(Qt::AlignCenter);

    Label1 = new QLabel(Res("Program pro měřicí ústředny"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSize(12);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);

    Label2 = new QLabel(SplashProductLine, this);
    QFont product(QStringLiteral("Arial"), 24);
    product.setBold(true);
    Label2->setFont(product);
    Label2->setAlignment(Qt::AlignCenter);

    Label3 = new QLabel(FixedText("VELDA"), this);
    QFont maker = Label3->font();
    maker.setPointSize(10);
    Label3->setFont(maker);
    Label3->setAlignment(Qt::AlignCenter);

    StatusLabel = new QLabel(this);
    StatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // With a logo, the picture takes the maker's place: Label3 is emptied but stays in the layout.
    // Without one, Image1 is hidden so the column closes up.
    QPixmap picture;
    if (LoadLogoPicture(picture)) {
        Image1->setPixmap(picture);
        Label3->clear();
    } else {
        Image1->hide();
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 10);
    layout->setSpacing(10);
    layout->addWidget(Image1);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addSpacing(10);
    layout->addWidget(StatusLabel);

    // adjustSize sets the final size from the layout before centring, so the frame centred below
    // is the real one. With no primary screen the window keeps its default position.
    setMinimumWidth(400);
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void SplashWindow::setStatus(const QString &text, bool repaintNow)
{
    StatusLabel->setText(text);
    // repaint paints at once, so the text appears even while a start-up step blocks the event
    // loop. A hidden window skips it.
    if (repaintNow && isVisible())
        repaint();
}

QString SplashWindow::status() const
{
    return StatusLabel->text();
}

void SplashWindow::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(QColor(128, 128, 128));
    // The -1 shrink keeps the 1-pixel border inside the widget: a window 400 wide gets its outline
    // from x 0 to 399.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
