/*
 * Builds the fixed-size About dialog. The labels sit in a content widget with a vertical layout,
 * and stretches above and below keep them centred. The OK button is placed by hand below that
 * area. A picture from LoadLogoPicture, when there is one, is shrunk to fit and takes the place of
 * the maker's line; without one, the empty picture label is hidden. The version line comes from
 * the build's KX_VERSION definition.
 */
#include "app/About.h"

#include "app/SplashWindow.h"
#include "core/AppEnv.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef KX_VERSION
// Without a build-defined KX_VERSION, the version label shows only the "Verze" text followed by a
// blank.
#define KX_VERSION ""
#endif

QString TfAbout::VersionText()
{
    return Res("Verze") + QLatin1Char(' ') + QStringLiteral(KX_VERSION);
}

TfAbout::TfAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(Res("O programu ..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The content area (347x184 at 8,8) and the OK button (at y 200) are positioned by hand within
    // this size, so changing it means moving them too.
    setFixedSize(363, 239);
    setProperty("helpContext", 10);

    auto *content = new QWidget(this);
    content->setGeometry(8, 8, 347, 184);

    Image1 = new QLabel(content);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);

    Label1 = new QLabel(Res("Program pro měřicí ústředny"), content);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);

    Label2 = new QLabel(SplashProductLine, content);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont product(QStringLiteral("Arial"), 20);
    product.setBold(true);
    Label2->setFont(product);
    Label2->setAlignment(Qt::AlignCenter);

    Label3 = new QLabel(FixedText("VELDA"), content);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);

    Version = new QLabel(VersionText(), content);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setFont(bold);
    Version->setAlignment(Qt::AlignCenter);

    QPixmap picture;
    if (LoadLogoPicture(picture)) {
        // Only a larger picture is shrunk, keeping its aspect ratio: 662x64 becomes 331x32. A
        // smaller picture keeps its own size and is never enlarged.
        if (picture.width() > 331 || picture.height() > 64)
            picture = picture.scaled(331, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        Image1->setPixmap(picture);
        // The picture replaces the maker's line. A hidden label takes no room in the layout, so
        // the remaining lines close up.
        Label3->hide();
    } else {
        Image1->hide();
    }

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(Image1);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(Version);
    layout->addStretch(1);

    BitBtn1 = new QPushButton(Res("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(144, 200, 75, 25);
    // As the default button, OK is also pressed by Enter.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}
