// The unit documentation: its input rows and values, our two templates laid out, the recorded and
// saved page, and the whole OK against the fake unit (archive, preview, save question).
#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "core/Errors.h"
#include "data/DataUnit.h"
#include "print/PreviewForm.h"
#include "print/PreviewPrinter.h"
#include "tests/support/Watchdog.h"
#include "tests/unitconfig/ServiceFixture.h"
#include "unitconfig/Dokumentace.h"
#include "unitconfig/DocumentationRow.h"
#include "unitconfig/ZarukaUpres.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Ends in a slash so template file names can be appended directly; the folder is found relative to
// the test directory given at compile time.
const QString TemplateFolder = QStringLiteral(KX_UNITCONFIG_TEST_DIR "/../../templates/");

// Builds one constant record: the input code, the type text and the range text per language, with
// index 1 Czech and index 2 English. Trailing spaces are left in on purpose, since the Rows test
// expects them trimmed.
KonstRecord record(int code, const char *typ, const char *rangeCz, const char *rangeEn)
{
    KonstRecord r;
    r.SetKodVstupu(uint8_t(code));
    r.SetTyp(QString::fromUtf8(typ));
    r.SetZaruka(1, QString::fromUtf8(rangeCz));
    r.SetZaruka(2, QString::fromUtf8(rangeEn));
    return r;
}

// Six records with input codes 10, 11, 6, 126, 16 and 15. The records for codes 6, 126 and 16 have
// empty ranges, so Rows must ask for clarification on those channels. Code 15 is the RS input.
KonstList sampleConstants()
{
    KonstList list;
    list.AddKonst(record(10, "A4 ", "-50 ... 150 °C   ", "-50 ... 150 deg C  "), false, 0);
    list.AddKonst(record(11, "A1 ", "0 ... 100 %", "0 ... 100 %"), false, 0);
    list.AddKonst(record(6, "R  ", "", ""), false, 0);
    list.AddKonst(record(126, "R2 ", "", ""), false, 0);
    list.AddKonst(record(16, "U  ", "", ""), false, 0);
    list.AddKonst(record(15, "RS ", "RS485", "RS485"), false, 0);
    return list;
}

// Each of the 16 info bytes is the input code of one channel. Code 77 has no record and 0 is an
// unused channel. Channel 9 holds code 15, the RS input. Channels 10 and 11 hold codes that do
// have records, yet the test expects them to show as mapped.
TEST(DocumentationRows, TypesRangesAndTheRsRule)
{
    const KonstList list = sampleConstants();
    std::array<uint8_t, 16> info{};
    info = {10, 11, 0, 77, 0, 0, 0, 0, 15, 10, 11, 0, 0, 0, 0, 0};
    // Both languages share the types and the percent range; only the range text and the mapped
    // note differ.
    for (const bool english : {false, true}) {
        const auto rows = Documentation::Rows(list, info, english, nullptr);
        // Channel 1 holds code 10, whose record says "A4 ", but the row is expected to read "A0".
        // The range comes back without its trailing spaces.
        EXPECT_EQ(rows[0], (DocumentationRow{QStringLiteral("1:"), QStringLiteral("A0"),
                                             english ? QStringLiteral("-50 ... 150 deg C")
                                                     : QString::fromUtf8("-50 ... 150 °C")}));
        EXPECT_EQ(rows[1], (DocumentationRow{QStringLiteral("2:"), QStringLiteral("A1"), QStringLiteral("0 ... 100 %")}));
        EXPECT_EQ(rows[3], (DocumentationRow{QStringLiteral("4:"), QStringLiteral("---"), QString()}));   // no record
        EXPECT_EQ(rows[8], (DocumentationRow{QStringLiteral("9:"), QStringLiteral("RS"), QStringLiteral("RS485")}));
        // The Czech mapped note carries the English text as well; the English one carries only the
        // English part.
        const QString mapped = english ? QStringLiteral("Mapped as RS input")
                                       : QString::fromUtf8("Mapped as RS input /mapován jako RS vstup");
        // Every channel after the RS one, 10 through 16, is expected as "---" with the mapped
        // note, whatever code it holds.
        for (int n = 10; n <= 16; ++n)
            EXPECT_EQ(rows[size_t(n - 1)], (DocumentationRow{QStringLiteral("%1:").arg(n), QStringLiteral("---"), mapped}))
                << n;
    }
}

TEST(DocumentationRows, ClarificationAskedOncePerKindWhenKeptForAll)
{
    const KonstList list = sampleConstants();
    // Channels 1 and 3 hold code 6 and channel 2 holds code 126, all asked as resistance. Channels
    // 4 and 5 hold code 16, asked as voltage. Nothing after channel 5 is asked about.
    const std::array<uint8_t, 16> info = {6, 126, 6, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char *what;
        bool accept, forAll;
        QStringList asked;
        const char *ohm, *volt;
    } cases[] = {
        {"kept", true, true, {"1R", "4U"}, "0 ... 5000  [ohm]", "0 ... 10  [V]"},
        {"each", true, false, {"1R", "2R", "3R", "4U", "5U"}, "0 ... 5000  [ohm]", "0 ... 10  [V]"},
        {"cancelled", false, true, {"1R", "2R", "3R", "4U", "5U"}, "0 ... 1000  [ohm]", "0 ... 1  [V]"},
    };
    // The callback records "channel + R/U" for each question. It answers with the limit 5000 and a
    // fixed voltage text. When accepted with forAll, only the first channel of each kind is asked
    // (1R, 4U). Without forAll, every channel is asked. When cancelled, every channel is asked
    // even with forAll set, and the defaults 1000 ohm and 1 V are printed instead.
    for (const auto &c : cases) {
        QStringList asked;
        const auto rows = Documentation::Rows(list, info, false, [&](int channel, bool resistance) {
            asked << QString::number(channel) + QLatin1String(resistance ? "R" : "U");
            return RangeAnswer{c.accept, 5000, QStringLiteral("0 ... 10  [V]"), c.forAll};
        });
        EXPECT_EQ(asked, c.asked) << c.what;
        // The resistance text is built from the number, giving "0 ... 5000  [ohm]" with two
        // spaces. The voltage text is taken from the answer as it stands.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rows[size_t(i)].description, QLatin1String(c.ohm)) << c.what << i;
        // The clarified description replaces only the range; channel 2 keeps its own type R2.
        EXPECT_EQ(rows[1].type, QStringLiteral("R2")) << c.what;
        for (int i = 3; i < 5; ++i)
            EXPECT_EQ(rows[size_t(i)].description, QLatin1String(c.volt)) << c.what << i;
    }
}

// The capacity in kB is printed as "512 kB". Model 4 takes the name at index 2 and the dimensions
// 250 x 320 x 110 mm. Cell(column, row) has headings in row 0 and rows[r] in row r+1, so Cell(1,
// 1) is rows[0].type.
TEST(DocumentationValues, TitlesBoxAndModel)
{
    std::array<DocumentationRow, 16> rows;
    rows[0] = {QStringLiteral("1:"), QStringLiteral("A0"), QStringLiteral("x")};
    const TemplateValues en = Documentation::Values(4, QStringLiteral("12345678"), 512, QStringLiteral("Firma"), true,
                                                    QStringLiteral("pozn."), true, rows);
    EXPECT_EQ(en.Logger, UnitTypeNames.value(2));
    EXPECT_EQ(en.Capacity, QStringLiteral("512 kB"));
    EXPECT_EQ(en.Dimensions, QStringLiteral("250 x 320 x 110 mm"));
    EXPECT_EQ(en.Cell(0, 0), QStringLiteral("Channel"));
    EXPECT_EQ(en.Cell(2, 0), QStringLiteral("Description"));
    EXPECT_EQ(en.Cell(1, 1), QStringLiteral("A0"));
    const TemplateValues cz = Documentation::Values(9, QStringLiteral("1"), 128, QString(), false, QString(), false, rows);
    EXPECT_EQ(cz.Logger, UnitTypeNames.value(1));   // any other type: the name of type 3
    EXPECT_EQ(cz.Dimensions, QStringLiteral("220 x 180 x 90 mm"));
    // In Czech the headings carry both languages, split by a bar.
    EXPECT_EQ(cz.Cell(1, 0), QStringLiteral("Type|Typ"));
}

// Fixed-width metrics at 600 dpi: every character 0.6 of the size wide, lines 1.2 of it high.
class GridMetrics : public TemplateMetrics {
public:
    // Widths are the character count times size times 5; for example, 10 characters at size 12
    // give 600. Heights are size times 10, so size 12 gives 120.
    int TextWidth(const TemplateFont &f, const QString &t) const override { return int(t.size()) * f.size * 50 / 10; }
    int TextHeight(const TemplateFont &f) const override { return f.size * 10; }
};

TEST(DocumentationTemplates, OurTemplatesPrintEveryValueInsideThePage)
{
    // Each row gets a distinct range text, so every table cell can be found among the texts that
    // are laid out.
    std::array<DocumentationRow, 16> rows;
    for (int n = 1; n <= 16; ++n)
        rows[size_t(n - 1)] = {QStringLiteral("%1:").arg(n), QStringLiteral("T%1").arg(n), QStringLiteral("range %1").arg(n)};
    for (const bool english : {false, true}) {
        QFile file(TemplateFolder + (english ? QStringLiteral("PrintEN.pmk") : QStringLiteral("PrintCZ.pmk")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        // The template file is turned into lines of text before layout.
        const QStringList lines = DecodeTemplate(file.readAll());
        // A note with directive-like text and control characters prints as it stands.
        const TemplateValues values = Documentation::Values(
            4, QStringLiteral("12345678"), 128, QStringLiteral("VeldaLoggers"), true,
            QStringLiteral("Sklad {$SERIAL}\x07 {$ENDTABLE}\tkonec"), english, rows);
        // A4 at 600 dpi less a margin of 1 mm; SETPOINT counts millimetres.
        const QRect page(QPoint(24, 24), QPoint(4960 - 48, 7016 - 48));
        const std::vector<TemplateOp> ops = LayoutTemplate(lines, values, page, 24, GridMetrics());
        QStringList texts;
        int frames = 0;
        // Every non-empty text must start at x 0 or more, start above the page bottom, and, by the
        // same metrics, end at or before the right edge.
        for (const TemplateOp &op : ops) {
            if (op.kind == TemplateOp::Kind::Text && !op.text.isEmpty()) {
                texts << op.text;
                EXPECT_GE(op.p1.x(), 0) << op.text.toStdString();
                EXPECT_LT(op.p1.y(), page.bottom()) << op.text.toStdString();
                EXPECT_LE(op.p1.x() + GridMetrics().TextWidth(op.font, op.text), page.right()) << op.text.toStdString();
            }
            if (op.kind == TemplateOp::Kind::Frame)
                ++frames;
        }
        const QString all = texts.join(QLatin1Char('\n'));
        // The identity values only need to appear somewhere in the joined text, but each range and
        // the note must each be one whole text operation. This proves the note was not split,
        // expanded or stripped.
        for (const QString &v : {values.Logger, values.Serial, values.Capacity, values.Company, values.Dimensions})
            EXPECT_TRUE(all.contains(v)) << v.toStdString();
        for (int n = 1; n <= 16; ++n)
            EXPECT_TRUE(texts.contains(QStringLiteral("range %1").arg(n))) << n;
        EXPECT_TRUE(texts.contains(QStringLiteral("Sklad {$SERIAL}\x07 {$ENDTABLE}\tkonec")));
        EXPECT_EQ(frames, 3);   // the page, the identity box, the table
        EXPECT_TRUE(all.contains(english ? QStringLiteral("Serial number:") : QString::fromUtf8("Výrobní číslo:")));
    }
}

TEST(DocumentationPage, RecordedSavedNumberedAndAMissingTemplateReported)
{
    // The engine keeps pages in memory instead of printing; 100 dpi applies because there is no
    // printer.
    QTemporaryDir dir;
    TPreviewPrinter engine;
    engine.UsePrinter = false;
    engine.FallbackDpi = 100;
    engine.SetUnits(unCentimeters);
    TemplateValues values;
    values.Serial = QStringLiteral("42");
    // A missing template must throw an error naming the file. The engine must then be out of its
    // document, with a page count of one.
    try {
        TfDokumentace::RecordPage(engine, values, dir.filePath(QStringLiteral("none.pmk")));
        FAIL() << "no error";
    } catch (const EKxError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("none.pmk")));
    }
    EXPECT_FALSE(engine.InDocument());
    EXPECT_EQ(engine.GetPageCount(), 1);
    // One that cannot be read (a folder of that name): the same.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bad.pmk")));
    // A folder named like the template cannot be read and fails the same way, leaving the engine
    // in the same state.
    EXPECT_THROW(TfDokumentace::RecordPage(engine, values, dir.filePath(QStringLiteral("bad.pmk"))), EKxError);
    EXPECT_FALSE(engine.InDocument());
    EXPECT_EQ(engine.GetPageCount(), 1);

    TfDokumentace::RecordPage(engine, values, TemplateFolder + QStringLiteral("PrintCZ.pmk"));
    // The base name is the caller's choice and does not come from values.Serial. The docprint
    // folder does not exist yet, so SavePage must create it.
    const QString base = dir.filePath(QStringLiteral("docprint/12345678"));
    // Each save takes the next free three-digit suffix, so the same base gives .000 and then .001.
    EXPECT_EQ(TfDokumentace::SavePage(engine, base), base + QStringLiteral(".000"));
    EXPECT_EQ(TfDokumentace::SavePage(engine, base), base + QStringLiteral(".001"));
    QFile pdf(base + QStringLiteral(".001"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The saved page is a PDF, checked by its header.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

class DocumentationTest : public ServiceFixture {
protected:
    // ExeDir is shared state, so it is saved here and restored in TearDown. It is pointed at a
    // temporary folder holding copies of both templates, which is where the dialog looks. Five
    // channels are fitted with the sample codes: two resistance channels (code 6) and one voltage
    // channel (code 16). Modules 1 to 5 each get a distinct marker byte.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ServiceFixture::SetUp());
        savedExeDir = ExeDir;
        ExeDir = dir.path() + QStringLiteral("/exe/");
        QDir().mkpath(ExeDir);
        for (const char *name : {"PrintCZ.pmk", "PrintEN.pmk"})
            QFile::copy(TemplateFolder + QLatin1String(name), ExeDir + QLatin1String(name));
        konsts = sampleConstants();
        fit(1, 10, 3);
        fit(2, 11, 8);
        fit(3, 6, 4);
        fit(4, 6, 4);
        fit(5, 16, 2);
        for (int n = 1; n <= 5; ++n)
            unit.moduleMemory(n)[0x80] = char(0xA0 + n);   // something to find in the archive
        engine.UsePrinter = false;
        engine.FallbackDpi = 72;
        engine.SetUnits(unCentimeters);
    }
    void TearDown() override
    {
        ExeDir = savedExeDir;
        ServiceFixture::TearDown();
    }
    // Reads what the command reads before the window, then runs OK with the answers given.
    void runOk(TfDokumentace &d, bool save)
    {
        k->session().ReadRecordParams();
        d.FormShow();
        prompts().addDialog([](QDialog &q) {
            auto &z = dynamic_cast<TfZarukaUpres &>(q);
            z.seMez->setValue(5000);
            z.cbForAll->setChecked(true);
            return QDialog::Accepted;
        });
        prompts().addDialog([](QDialog &q) {
            auto &z = dynamic_cast<TfZarukaUpres &>(q);
            z.ePopis->setText(QStringLiteral("0 ... 10  [V]"));
            return QDialog::Accepted;
        });
        prompts().addDialog([this](QDialog &q) {
            previewShown = true;
            // The preview is only grabbed as an image when KX_SCREENSHOTS names a folder;
            // otherwise it is just closed.
            const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
            if (!shots.isEmpty()) {
                q.resize(700, 800);
                q.show();
                q.grab().save(shots + QStringLiteral("/dokumentace_preview.png"));
            }
            return QDialog::Rejected;
        });
        prompts().addAnswer(save ? PbYes : PbNo);
        d.bOKClick();
    }
    // All dialogs and answers go through the shared scripted prompter, which also records what was
    // shown.
    ScriptedPrompter &prompts() { return DefaultTestPrompter(); }

    QString savedExeDir;
    TPreviewPrinter engine;
    bool previewShown = false;
};

TEST_F(DocumentationTest, OkArchivesPrintsPreviewsAndSavesNumbered)
{
    TfDokumentace d(*k, konsts, engine);
    d.rePoznamka->setPlainText(QStringLiteral("Sklad surovin\nhala B"));
    runOk(d, true);
    EXPECT_TRUE(d.Failures.isEmpty()) << d.Failures.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(previewShown);
    // Both clarification dialogs must have been used. With for-all kept, the second resistance
    // channel is not asked again.
    EXPECT_EQ(prompts().pendingDialogs(), 0);   // both clarifications asked, one each
    ASSERT_FALSE(prompts().shown.isEmpty());
    EXPECT_EQ(prompts().shown.last().buttons, PbYes | PbNo | PbDefaultNo);
    EXPECT_EQ(prompts().shown.last().text, QString::fromUtf8("Přejete si uložit tiskový report do souboru ?"));
    EXPECT_FALSE(k->isVisible());

    // The archive holds the configuration bytes followed by the memory of all 16 modules in order,
    // so the marker bytes of modules 1 to 5 are checked too.
    QFile archive(ExeDir + QStringLiteral("archiv/12345678.000"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    QByteArray expected = unit.config().toByteArray();
    for (int n = 1; n <= 16; ++n)
        expected += unit.moduleMemory(n);
    EXPECT_EQ(archive.readAll(), expected);
    EXPECT_TRUE(QFileInfo::exists(ExeDir + QStringLiteral("docprint/12345678.000")));

    // Again, without archiving: the next numbered page.
    d.cbArchiv->setChecked(false);
    runOk(d, true);
    EXPECT_TRUE(QFileInfo::exists(ExeDir + QStringLiteral("docprint/12345678.001")));
    EXPECT_FALSE(QFileInfo::exists(ExeDir + QStringLiteral("archiv/12345678.001")));
}

TEST_F(DocumentationTest, FailuresAreShownAndTheRestStillRuns)
{
    // The fault is set to hit while the archive is being read.
    unit.addFault({FakeFault::Drop, 0x30, 16 + 40, -1});   // after reading the modules, in the archive
    TfDokumentace d(*k, konsts, engine);
    runOk(d, true);
    // A read failure is collected instead of stopping OK: there is exactly one, naming the read.
    // The preview and saved page still happen, and an error prompt is shown at the end.
    ASSERT_EQ(d.Failures.size(), 1) << d.Failures.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(d.Failures[0].contains(QStringLiteral("Read InModul")));
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(QFileInfo::exists(ExeDir + QStringLiteral("docprint/12345678.000")));
    EXPECT_EQ(prompts().shown.last().kind, PromptKind::Error);
    EXPECT_FALSE(k->isVisible());
}

// A template that is missing or is not a regular file is told before the unit is read: no long
// read, no blank preview, no offer to save it; the dialog stays with what was typed.
TEST_F(DocumentationTest, ATemplateThatCannotBeUsedIsToldBeforeTheUnitIsRead)
{
    // Each case rebuilds the template path from scratch: the old file is removed first so mkfifo
    // does not find the name taken. The watchdog guards against OK blocking, since opening a FIFO
    // for reading waits for a writer.
    const QString templ = ExeDir + QStringLiteral("PrintCZ.pmk");
    struct C { const char *name; std::function<void()> make; QString text; };
    const QList<C> cases = {
        {"missing", [&] { QFile::remove(templ); },
         QString::fromUtf8("Šablona tisku nebyla nalezena: %1").arg(templ)},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(templ).constData(), 0600), 0); },
         QString::fromUtf8("Soubor %1 nelze načíst: není to obyčejný soubor (zařízení, roura apod.).").arg(templ)},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(templ);
        c.make();
        TfDokumentace d(*k, konsts, engine);
        k->session().ReadRecordParams();
        d.FormShow();
        d.rePoznamka->setPlainText(QStringLiteral("Sklad"));
        // The unit's journal length before OK is compared after it to prove no frame was
        // exchanged.
        const qsizetype frames = unit.journal().size();
        prompts().clear();
        Watchdog watchdog(std::string("documentation template, ") + c.name);
        d.bOKClick();
        EXPECT_EQ(unit.journal().size(), frames);   // the unit was not read
        // Only the one error prompt may appear: no clarification, no preview, no save question.
        // The note, the page count and the missing docprint folder show nothing was laid out or
        // written.
        ASSERT_EQ(prompts().shown.size(), 1);
        EXPECT_EQ(prompts().shown[0].kind, PromptKind::Error);
        EXPECT_EQ(prompts().shown[0].text, c.text);
        EXPECT_FALSE(previewShown);
        EXPECT_EQ(engine.GetPageCount(), 0);
        EXPECT_EQ(d.result(), 0);   // not accepted: the dialog stays
        EXPECT_EQ(d.rePoznamka->toPlainText(), QStringLiteral("Sklad"));
        EXPECT_FALSE(QFileInfo::exists(ExeDir + QStringLiteral("docprint")));
    }
    // Removes the FIFO left by the last case.
    QFile::remove(templ);
}

// The documentation of a KX4 and a VU2 in both languages as PDF files, for looking at.
TEST_F(DocumentationTest, PdfsForLooking)
{
    // Only runs when KX_SCREENSHOTS names a folder to write the PDFs into.
    const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "KX_SCREENSHOTS not set";
    // A higher fallback resolution makes the PDFs clearer to look at.
    engine.FallbackDpi = 300;
    // Each pass sets the unit type, so the header and dimensions follow the model. Archiving is
    // switched off because only the pages are wanted.
    for (const int model : {4, 2}) {
        unit.config().SetUnitType(uint8_t(model));
        for (const bool english : {false, true}) {
            TfDokumentace d(*k, konsts, engine);
            // The note is multi-line and contains a directive-like token, to show it printed
            // literally.
            d.rePoznamka->setPlainText(QString::fromUtf8("Instalace: sklad surovin, hala B.\nKalibrace ověřena 12. 3. 2026, technik J. Novák.\n{$SERIAL} se tiskne doslova."));
            d.cbArchiv->setChecked(false);
            k->session().ReadRecordParams();
            d.FormShow();
            d.cbEnglish->setChecked(english);
            // The dialog itself is captured only once, for the Czech KX4 pass.
            if (model == 4 && !english) {
                d.show();
                d.grab().save(shots + QStringLiteral("/dokumentace.png"));
                d.hide();
            }
            runOk(d, true);
            const QString name = QStringLiteral("/doc_%1_%2.pdf").arg(model == 4 ? QStringLiteral("kx4") : QStringLiteral("vu2"),
                                                                     english ? QStringLiteral("en") : QStringLiteral("cz"));
            // Any earlier file of that name is removed before the engine writes the PDF.
            QFile::remove(shots + name);
            engine.PrintToPdf(shots + name, 0, 0);
        }
    }
}

} // namespace
