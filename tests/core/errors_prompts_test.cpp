/*
 * Tests the error types' messages and the prompt layer against a scripted prompter that records
 * each message instead of opening a box. The fixture clears the default test prompter before every
 * test, so its shown list and answer queue start empty. GuardedCall is checked for the Czech text
 * it shows for each kind of exception. The shorthand prompts are checked for their captions and
 * answers, SetPrompter for installing and resetting, and execDialog for running a scripted or
 * rejected dialog.
 */
#include "core/Errors.h"
#include "core/Prompts.h"
#include "tests/core/QStringPrint.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

class ErrorsTest : public ::testing::Test {
protected:
    // p is bound at construction, before SetUp runs, but both name the same default prompter, so
    // clearing here empties what p reads.
    void SetUp() override { DefaultTestPrompter().clear(); }
    ScriptedPrompter &p = DefaultTestPrompter();
};

TEST_F(ErrorsTest, CommErrorAndInterruptTexts)
{
    // The message keeps a trailing space after the parenthesis, and code() returns the number
    // passed in, here 3.
    const ECommError e = ECommError::forOperation(QStringLiteral("ReadConfig"), 3);
    EXPECT_EQ(e.message(), QStringLiteral("Chyba komunikace - proc ReadConfig (Error: 3) "));
    EXPECT_EQ(e.code(), 3);
    EXPECT_EQ(EUserInterrupt().message(), QString::fromUtf8("Proces přerušen uživatelem!"));
    EXPECT_EQ(EUserInterrupt(QStringLiteral("Jiný text")).message(), QStringLiteral("Jiný text"));
}

TEST_F(ErrorsTest, GuardedCallShowsEveryKindOfException)
{
    // GuardedCall returns true when the callable finishes and shows nothing; every throwing call
    // below returns false after showing exactly one error.
    EXPECT_TRUE(GuardedCall([] {}));
    EXPECT_TRUE(p.shown.isEmpty());
    EXPECT_FALSE(GuardedCall([] { throw ECommError::forOperation(QStringLiteral("Ping"), 7); }));
    EXPECT_FALSE(GuardedCall([] { throw EUserInterrupt(); }));
    // The standard library's own English texts never reach the user.
    EXPECT_FALSE(GuardedCall([] { throw std::runtime_error("bad things"); }));
    EXPECT_FALSE(GuardedCall([] { throw 42; }));
    EXPECT_FALSE(GuardedCall([] { throw std::bad_alloc(); }));
    // at(3) on an empty string throws std::out_of_range, which gets the same generic text as
    // runtime_error (shown[5] equals shown[2]).
    EXPECT_FALSE(GuardedCall([] { (void)std::string().at(3); }));
    // A class of the program's own (the table layer's) keeps its message.
    struct OwnError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    EXPECT_FALSE(GuardedCall([] { throw OwnError("Tabulku nelze číst"); }));
    // Seven throwing calls, one recorded message each, in call order.
    ASSERT_EQ(p.shown.size(), 7);
    EXPECT_EQ(p.shown[0].text, QStringLiteral("Chyba komunikace - proc Ping (Error: 7) "));
    EXPECT_EQ(p.shown[1].text, QString::fromUtf8("Proces přerušen uživatelem!"));
    EXPECT_EQ(p.shown[2].text, QString::fromUtf8("Neočekávaná chyba programu."));
    EXPECT_EQ(p.shown[3].text, QString::fromUtf8("Neznámá chyba."));
    EXPECT_EQ(p.shown[4].text, QString::fromUtf8("Nedostatek paměti."));
    EXPECT_EQ(p.shown[5].text, QString::fromUtf8("Neočekávaná chyba programu."));
    EXPECT_EQ(p.shown[6].text, QString::fromUtf8("Tabulku nelze číst"));
    // Whatever was thrown, every error is shown as PromptKind::Error with caption "Chyba" and an
    // OK button only.
    for (const auto &s : p.shown) {
        EXPECT_EQ(s.kind, PromptKind::Error);
        EXPECT_EQ(s.caption, QStringLiteral("Chyba"));
        EXPECT_EQ(s.buttons, int(PbOk));
    }
}

TEST_F(ErrorsTest, ShorthandsUseCaptionsAndScriptedAnswers)
{
    ShowWarning(QStringLiteral("w"));
    ShowInfo(QStringLiteral("i"));
    // With no queued answer the scripted prompter answers No, recorded as shown[2].answer.
    EXPECT_FALSE(AskYesNo(QStringLiteral("default is No")));
    p.addAnswer(PbYes);
    EXPECT_TRUE(AskYesNo(QStringLiteral("q")));
    ASSERT_EQ(p.shown.size(), 4);
    EXPECT_EQ(p.shown[0].caption, QString::fromUtf8("Varování"));
    EXPECT_EQ(p.shown[1].caption, QStringLiteral("Informace"));
    EXPECT_EQ(p.shown[2].caption, QString::fromUtf8("Potvrzení"));
    EXPECT_EQ(p.shown[2].answer, int(PbNo));
    EXPECT_EQ(p.shown[3].answer, int(PbYes));
    // No answer is queued here, so a Yes|Cancel warning returns Cancel; pendingAnswers() of 0
    // shows the one queued PbYes was used by AskYesNo.
    EXPECT_EQ(Prompts().message(PromptKind::Warning, QString(), QString(), PbYes | PbCancel), int(PbCancel));
    EXPECT_EQ(p.pendingAnswers(), 0);
}

TEST_F(ErrorsTest, InstalledPrompterAndNullFallBackToTheTestDefault)
{
    ScriptedPrompter own;
    SetPrompter(&own);
    ShowError(QStringLiteral("x"));
    // Only "x" reaches own; after the reset, messages go to the default test prompter.
    SetPrompter(nullptr);
    EXPECT_EQ(own.shown.size(), 1);
    ShowError(QStringLiteral("y"));   // back to the default: never a real message box
    EXPECT_EQ(p.lastText(), QStringLiteral("y"));
}

TEST_F(ErrorsTest, DialogsAreScriptedOrRejected)
{
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    bool shownBeforeScript = false;
    // The script gets the dialog already visible, fills the field, accepts, and its return value
    // becomes execDialog's result.
    p.addDialog([&](QDialog &d) {
        shownBeforeScript = d.isVisible();
        edit->setText(QStringLiteral("filled"));
        d.accept();
        return d.result();
    });
    EXPECT_EQ(Prompts().execDialog(dialog), int(QDialog::Accepted));
    EXPECT_TRUE(shownBeforeScript);
    EXPECT_EQ(edit->text(), QStringLiteral("filled"));
    // execDialog hides the dialog again after the script returns.
    EXPECT_FALSE(dialog.isVisible());
    // No script is left, so the dialog is rejected and its result set to Rejected; dialogsShown
    // counts both runs.
    EXPECT_EQ(Prompts().execDialog(dialog), int(QDialog::Rejected));
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(p.dialogsShown.size(), 2);
}
