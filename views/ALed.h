#pragma once
// The LED lamp of the live display's rows: a small picture in one of six styles whose lime centre
// shows the lit or the dark colour, optionally blinking while lit.

#include "graph/GraphSurface.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QTimer;

enum class TLEDStyle { LEDSmall, LEDLarge, LEDSqSmall, LEDSqLarge, LEDVertical, LEDHorizontal };

class TALed : public QWidget {
    Q_OBJECT
public:
    explicit TALed(QWidget *parent = nullptr);

    TColor TrueColor() const { return trueColor; }
    TColor FalseColor() const { return falseColor; }
    bool Blink() const { return blink; }
    bool Value() const { return value; }
    int Interval() const { return interval; }
    TLEDStyle LEDStyle() const { return style; }

    void SetTrueColor(TColor c);
    void SetFalseColor(TColor c);
    void SetBlink(bool on);
    void SetValue(bool on);
    void SetInterval(int ms);
    // Rebuilds the pictures, takes the style's size and repaints.
    void SetLEDStyle(TLEDStyle s);

    // The picture shown now: the lit one while lit and not in the dark half of a blink.
    bool ShowingLit() const { return showingLit; }
    const QImage &CurrentPicture() const { return showingLit ? litPicture : darkPicture; }
    bool BlinkTimerActive() const;

    // The style's size in pixels and its picture before colouring (lime where the colour goes).
    static QSize StyleSize(TLEDStyle s);
    static QImage StylePicture(TLEDStyle s);
    // Replaces the pure lime area connected to the centre of the picture by colour.
    static QImage Coloured(const QImage &picture, TColor colour);

    std::function<void(TALed *)> OnTimer;        // after each blink toggle
    std::function<void(TALed *)> OnMouseEnter;
    std::function<void(TALed *)> OnMouseLeave;

    QSize sizeHint() const override { return StyleSize(style); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void rebuild();
    void toggle();

    TColor trueColor = 0x00FF00;    // lime
    TColor falseColor = 0xC0C0C0;   // silver
    bool blink = true;
    bool value = false;
    int interval = 1000;
    TLEDStyle style = TLEDStyle::LEDSmall;
    bool showingLit = false;
    QImage litPicture, darkPicture;
    QTimer *timer;
};

// A Qt colour as a colour number (BBGGRR); WinColor goes the other way.
TColor TColorOf(const QColor &c);
