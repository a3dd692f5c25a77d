#pragma once
// "Nastavení tiskárny" for the table printouts: margins, table font and orientation of the
// measurement and statistics protocols, stored in the settings section "Printing". OK gives the
// margins to the engine, writes the settings and makes font, size and orientation the confirmed
// ones the protocols use for the rest of the run.

#include <QDialog>
#include <QFont>

class QCheckBox;
class QLabel;
class QPushButton;
class TPreviewPrinter;
class WholeNumberBox;

// The last confirmed table font, size and landscape switch (empty, 0 and false until the first OK).
struct TTablePrintSettings {
    QString TabFontName;
    int TabFontSize = 0;
    bool Landscape = false;
};
TTablePrintSettings &ConfirmedTablePrint();
// What the protocols print with: the confirmed values, or while none were confirmed in this run
// (the settings dialog cancelled) the stored "Printing" values with their defaults.
TTablePrintSettings TablePrintSettingsInForce();
// The orientation chosen in the printer set-up: stored and confirmed as the protocols' landscape
// switch, so the next protocol is printed (and its settings dialog opens) that way.
void TakeTablePrintOrientation(bool landscape);

// The program's one engine, the main window's `Preview` (nullptr while there is none), for the
// windows that print from below the main window.
extern TPreviewPrinter *MainPreview;

class TfSetMargins : public QDialog {
    Q_OBJECT
public:
    explicit TfSetMargins(QWidget *parent = nullptr);

    // The engine the margins go to (not owned; may be null).
    TPreviewPrinter *Engine = nullptr;

    QLabel *Label1 = nullptr;                  // "Nastavení okrajů pro tisk tabulky:"
    WholeNumberBox *EditLeft = nullptr, *EditRight = nullptr, *EditTop = nullptr, *EditBottom = nullptr;
    QLabel *FontLabel = nullptr;               // the chosen font's name and size
    QPushButton *FontBut = nullptr;            // "Font ..."
    QCheckBox *CheckSpaceSaving = nullptr;     // "Úsporný tisk", hidden
    QCheckBox *CheckLandscape = nullptr;       // "Tisk na šířku"
    QPushButton *OkBut = nullptr;              // "OK"

    // The font of the font dialog (name and point size).
    QFont ChosenFont;

    void FontButClick();
    void OkButClick();

private:
    void showFont();
};
