// The graph designer's font buttons: a font chosen there replaces face, size and styles and keeps
// the font's colour; a cancelled font dialog changes nothing.
#include "views/XyEdit.h"

#include "graph/Appearance.h"
#include "graph/XyGraph.h"
#include "tests/support/ScriptedPrompter.h"

#include <QFontDialog>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>

namespace {

struct FontCase {
    const char *name;
    QPushButton *TxyEdit::*button;
    const QFont &(TAppearance::*font)() const;
    TColor (TAppearance::*color)() const;
};

TEST(XyEditFonts, ChosenFontKeepsItsColour)
{
    const FontCase cases[] = {
        {"caption", &TxyEdit::Button3, &TAppearance::CaptionFont, &TAppearance::CaptionFontColor},
        {"axis titles", &TxyEdit::Button1, &TAppearance::TitleFont, &TAppearance::TitleFontColor},
        {"labels", &TxyEdit::Button2, &TAppearance::LabelFont, &TAppearance::LabelFontColor},
    };
    for (const FontCase &c : cases) {
        SCOPED_TRACE(c.name);
        TxyGraph graph;
        TAppearance &a = *graph.Appearance();
        a.SetCaptionFontColor(0x0000FF);
        a.SetTitleFontColor(0xFF0000);
        a.SetLabelFontColor(0x008080);
        const TColor colour = (a.*c.color)();
        TxyEdit edit;
        edit.SetGraph(&graph);
        ScriptedPrompter &prompter = DefaultTestPrompter();

        // Cancelled: neither font nor colour change.
        const QFont before = (a.*c.font)();
        prompter.addDialog([](QDialog &d) {
            QFont f = static_cast<QFontDialog &>(d).currentFont();
            f.setBold(true);
            static_cast<QFontDialog &>(d).setCurrentFont(f);
            d.reject();
            return int(QDialog::Rejected);
        });
        (edit.*c.button)->click();
        EXPECT_EQ((a.*c.font)(), before);
        EXPECT_EQ((a.*c.color)(), colour);

        // Taken: the chosen font replaces the old one, its colour is the one it had.
        QFont chosen;
        prompter.addDialog([&chosen](QDialog &d) {
            auto &fd = static_cast<QFontDialog &>(d);
            QFont f = fd.currentFont();
            f.setPointSize(f.pointSize() + 7);
            f.setUnderline(true);
            fd.setCurrentFont(f);
            fd.accept();
            chosen = fd.selectedFont();
            return int(QDialog::Accepted);
        });
        (edit.*c.button)->click();
        EXPECT_EQ(prompter.pendingDialogs(), 0);
        EXPECT_NE(chosen, before);
        EXPECT_EQ((a.*c.font)(), chosen);
        EXPECT_EQ((a.*c.color)(), colour);
        EXPECT_EQ(a.CaptionFontColor(), 0x0000FF);
        EXPECT_EQ(a.TitleFontColor(), 0xFF0000);
        EXPECT_EQ(a.LabelFontColor(), 0x008080);
    }
}

}  // namespace
