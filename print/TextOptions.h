#pragma once
// Margins and text settings of the print engine. Only the four margins act, and they always
// hold millimetres whatever the engine's length unit is; the rest is kept for the settings.

#include <QFont>
#include <QString>

enum TDrawStyle { dsStandard, dsOwnerDrawFixed, dsOwnerDrawVariable };
enum TPrintPageNumber { pnBottom, pnTop, pnNone };

class TTextOptions {
public:
    TTextOptions();

    TDrawStyle DrawStyle = dsStandard;
    double MarginLeft = 1.0;
    double MarginTop = 1.0;
    double MarginRight = 1.0;
    double MarginBottom = 1.0;
    QFont BodyFont;
    QFont HeaderFont;
    QFont FooterFont;
    QFont PageNumFont;
    QString Header;
    QString Footer;
    double HeaderMargin = 0.5;
    double FooterMargin = 0.75;
    Qt::Alignment HeaderAlign = Qt::AlignHCenter;
    Qt::Alignment FooterAlign = Qt::AlignHCenter;
    TPrintPageNumber PrintPageNumber = pnBottom;
    Qt::Alignment PageNumAlign = Qt::AlignRight;
    QString PageNumText;
};
