/*
 * Keeps the table print settings: a confirmed copy held for the program's run, read from the
 * "Printing" settings section until a font has been confirmed. The margins dialog edits the
 * margins, the font, space saving and landscape. On OK it writes them to the settings, to the
 * confirmed copy and, when it has one, to the engine's text options. The dialog loads its fields
 * from the settings, not from the confirmed copy. TakeTablePrintOrientation updates only the
 * orientation, in both places.
 */
#include "print/SetMargins.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "widgets/WholeNumberBox.h"
#include "print/PreviewPrinter.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Starts as null; nothing in this file sets it.
TPreviewPrinter *MainPreview = nullptr;

// A function-local static: one instance, created on first use.
TTablePrintSettings &ConfirmedTablePrint()
{
    static TTablePrintSettings settings;
    return settings;
}

namespace {
const QString Section = QStringLiteral("Printing");
} // namespace

// An empty font name means nothing has been confirmed yet, so the font, size and orientation come
// from the settings. Only the returned copy is filled; the confirmed one stays empty.
TTablePrintSettings TablePrintSettingsInForce()
{
    TTablePrintSettings s = ConfirmedTablePrint();
    if (s.TabFontName.isEmpty()) {
        s.TabFontName = ReadSettingString(Section, QStringLiteral("TabFontName"), QStringLiteral("Courier New"));
        // A stored size of 0 or below gives 1.
        s.TabFontSize = std::max(1, ReadSettingInt(Section, QStringLiteral("TabFontSize"), 8));
        s.Landscape = ReadSettingBool(Section, QStringLiteral("Landscape"), false);
        // A font name stored as empty falls back to Courier New as well.
        if (s.TabFontName.isEmpty())
            s.TabFontName = QStringLiteral("Courier New");
    }
    return s;
}

// Writes both places, so the orientation agrees whether the settings or the confirmed copy is read
// next.
void TakeTablePrintOrientation(bool landscape)
{
    WriteSettingBool(Section, QStringLiteral("Landscape"), landscape);
    ConfirmedTablePrint().Landscape = landscape;
}

namespace {

// Margins range from 0 to 80 mm, and a stored value outside that is clamped: 120 shows as 80, and
// -5 as 0.
WholeNumberBox *marginEdit(QWidget *parent, const char *name, int value)
{
    auto *edit = new WholeNumberBox(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setRange(0, 80);
    edit->setValue(std::clamp(value, 0, 80));
    return edit;
}

} // namespace

TfSetMargins::TfSetMargins(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fSetMargins"));
    setWindowTitle(Res("Nastavení tiskárny"));
    setProperty("HelpContext", 900);
    // No close icon: the dialog ends with OK only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *main = new QVBoxLayout(this);
    Label1 = new QLabel(Res("Nastavení okrajů pro tisk tabulky:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    main->addWidget(Label1);

    auto *grid = new QGridLayout;
    // Each margin defaults to 10 mm.
    EditLeft = marginEdit(this, "EditLeft", ReadSettingInt(Section, QStringLiteral("TabLeft"), 10));
    EditRight = marginEdit(this, "EditRight", ReadSettingInt(Section, QStringLiteral("TabRight"), 10));
    EditTop = marginEdit(this, "EditTop", ReadSettingInt(Section, QStringLiteral("TabTop"), 10));
    EditBottom = marginEdit(this, "EditBottom", ReadSettingInt(Section, QStringLiteral("TabBottom"), 10));
    // Each entry places its label at col, its box at col + 1 and "mm" at col + 2, on a grid of two
    // rows and two pairs.
    const struct {
        const char *caption;
        WholeNumberBox *edit;
        int row, col;
    } fields[] = {{ResLater("Vlevo:"), EditLeft, 0, 0}, {ResLater("Vpravo:"), EditRight, 0, 3},
                  {ResLater("Nahoře:"), EditTop, 1, 0}, {ResLater("Dole:"), EditBottom, 1, 3}};
    for (const auto &f : fields) {
        auto *label = new QLabel(Res(f.caption), this);
        label->setBuddy(f.edit);
        // The label's translated text, without its trailing colon, becomes the box's field
        // caption.
        QString caption = label->text();
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        f.edit->setFieldCaption(caption);
        grid->addWidget(label, f.row, f.col);
        grid->addWidget(f.edit, f.row, f.col + 1);
        grid->addWidget(new QLabel(FixedText("mm"), this), f.row, f.col + 2);
    }
    grid->setColumnMinimumWidth(2, 40);   // "mm" and a gap before the right-hand pair
    main->addLayout(grid);

    // Read from the settings, so the dialog shows what was stored, whatever the confirmed copy
    // holds.
    ChosenFont = QFont(ReadSettingString(Section, QStringLiteral("TabFontName"), QStringLiteral("Courier New")));
    ChosenFont.setPointSize(std::max(1, ReadSettingInt(Section, QStringLiteral("TabFontSize"), 8)));
    auto *fontRow = new QHBoxLayout;
    FontBut = new QPushButton(Res("Font ..."), this);
    FontBut->setObjectName(QStringLiteral("FontBut"));
    FontLabel = new QLabel(this);
    FontLabel->setObjectName(QStringLiteral("FontLabel"));
    fontRow->addWidget(FontBut);
    fontRow->addWidget(FontLabel, 1);
    main->addLayout(fontRow);

    CheckSpaceSaving = new QCheckBox(Res("Úsporný tisk"), this);
    CheckSpaceSaving->setObjectName(QStringLiteral("CheckSpaceSaving"));
    CheckSpaceSaving->setChecked(ReadSettingBool(Section, QStringLiteral("SpaceSaving"), false));
    // Hidden, yet it is still loaded and saved on OK.
    CheckSpaceSaving->setVisible(false);
    main->addWidget(CheckSpaceSaving);
    CheckLandscape = new QCheckBox(Res("Tisk na šířku"), this);
    CheckLandscape->setObjectName(QStringLiteral("CheckLandscape"));
    CheckLandscape->setChecked(ReadSettingBool(Section, QStringLiteral("Landscape"), false));
    main->addWidget(CheckLandscape);

    OkBut = new QPushButton(Res("OK"), this);
    OkBut->setObjectName(QStringLiteral("OkBut"));
    OkBut->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBut);
    main->addLayout(buttons);

    connect(FontBut, &QPushButton::clicked, this, [this] { GuardedCall([this] { FontButClick(); }); });
    connect(OkBut, &QPushButton::clicked, this, [this] { GuardedCall([this] { OkButClick(); }); });
    showFont();
}

void TfSetMargins::showFont()
{
    // Shows, for example, "Courier New, 8".
    FontLabel->setText(ChosenFont.family() + QStringLiteral(", ") + QString::number(ChosenFont.pointSize()));
}

void TfSetMargins::FontButClick()
{
    QFontDialog dialog(ChosenFont, this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    if (Prompts().execDialog(dialog) != QDialog::Accepted)
        return;
    ChosenFont = dialog.selectedFont();
    // A font given in pixels reports a point size of -1, so 8 points are used instead.
    if (ChosenFont.pointSize() <= 0)
        ChosenFont.setPointSize(8);
    showFont();
}

void TfSetMargins::OkButClick()
{
    // A failed commit keeps the dialog open, with nothing written.
    if (!TypedField::commitAll(this))
        return;
    // Without an engine, only the settings and the confirmed copy change.
    if (Engine) {
        Engine->TextOptions.MarginLeft = EditLeft->value();
        Engine->TextOptions.MarginRight = EditRight->value();
        Engine->TextOptions.MarginTop = EditTop->value();
        Engine->TextOptions.MarginBottom = EditBottom->value();
    }
    WriteSettingInt(Section, QStringLiteral("TabLeft"), EditLeft->value());
    WriteSettingInt(Section, QStringLiteral("TabRight"), EditRight->value());
    WriteSettingInt(Section, QStringLiteral("TabTop"), EditTop->value());
    WriteSettingInt(Section, QStringLiteral("TabBottom"), EditBottom->value());
    WriteSettingString(Section, QStringLiteral("TabFontName"), ChosenFont.family());
    WriteSettingInt(Section, QStringLiteral("TabFontSize"), ChosenFont.pointSize());
    WriteSettingBool(Section, QStringLiteral("SpaceSaving"), CheckSpaceSaving->isChecked());
    WriteSettingBool(Section, QStringLiteral("Landscape"), CheckLandscape->isChecked());

    // From now on the non-empty font name makes TablePrintSettingsInForce use this copy instead of
    // the settings.
    TTablePrintSettings &confirmed = ConfirmedTablePrint();
    confirmed.TabFontName = ChosenFont.family();
    confirmed.TabFontSize = ChosenFont.pointSize();
    confirmed.Landscape = CheckLandscape->isChecked();
    accept();
}
