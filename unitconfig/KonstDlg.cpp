/*
 * Runs a dialog that edits the records of a KonstList one at a time through a working copy,
 * `edit`. Clicking a list row copies that record into `edit` and shows it in controls built from
 * the field tables. Leaving a control stores its value back into the copy, and Apply writes the
 * copy over the chosen record. Each control carries its field's Tag property, and the tag-keyed
 * helpers in the anonymous namespace send every read and write to the matching KonstRecord getter
 * or setter. The input-code spin box passes through stepCode, which uses lastCode to pick a
 * direction. Loading, deleting and re-sorting all reset the list, the controls, the copy and
 * `chosen` through listChanged.
 */
#include "unitconfig/KonstDlg.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/TypedNumber.h"
#include "widgets/LineEditField.h"
#include "widgets/WholeNumberBox.h"
#include "unitconfig/KonstList.h"
#include "widgets/FileDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Decides the control built for a field: Whole is a 0..255 spin box, Number a line edit driven by
// a NumberField, Text a length-limited line edit, Check a check box.
enum class Kind { Whole, Number, Text, Check };

// tag is both the Tag property put on the field's control and the key of every tag switch below.
// name becomes the control's object name, and caption is passed through Res when the label is
// made. length matters only for Text fields, as the input limit and the blank-padded stored width.
struct FieldDef {
    int tag;
    const char *name;
    const char *caption;
    Kind kind;
    int length;   // texts
};

// Columns of the record area: the numbers, the documentation texts, the Czech and English texts.
const FieldDef NumberFields[] = {
    {1, "eKodVstupu", ResLater("Kód vstupu :"), Kind::Whole, 0},
    {2, "eTyp", ResLater("Typ :"), Kind::Text, KonstRecord::TypMax},
    {3, "eKodJedn", ResLater("Kód jednotky :"), Kind::Whole, 0},
    {4, "eDP", ResLater("DP :"), Kind::Whole, 0},
    {5, "eFixLo", ResLater("fixLo :"), Kind::Number, 0},
    {6, "eFixHi", ResLater("fixHi :"), Kind::Number, 0},
    {7, "eSetLo", ResLater("SetLo :"), Kind::Number, 0},
    {8, "eSetHi", ResLater("SetHi :"), Kind::Number, 0},
    {9, "eAl1", ResLater("Al 1 :"), Kind::Number, 0},
    {10, "eAl2", ResLater("Al 2 :"), Kind::Number, 0},
    {11, "eHyst1", ResLater("Hyst 1 :"), Kind::Number, 0},
    {12, "eHyst2", ResLater("Hyst 2 :"), Kind::Number, 0},
    {13, "eCalLo", ResLater("CalLo :"), Kind::Number, 0},
    {14, "eCalHi", ResLater("CalHi :"), Kind::Number, 0},
    {15, "eZdroj", ResLater("Zdroj :"), Kind::Whole, 0},
    {16, "eNelin", ResLater("Nelin :"), Kind::Whole, 0},
    {18, "eADC", ResLater("ADC :"), Kind::Whole, 0},
    {20, "eTest", ResLater("Test :"), Kind::Number, 0},
    {21, "cbAutoKalibrace", ResLater("Auto kalibrace :"), Kind::Check, 0},
};
// Tags 17/117 and 19/119 are the same field in languages 1 and 2; textOf and setText map the
// higher tag to language 2.
const FieldDef DocFields[] = {
    {17, "eZarukaCZ", ResLater("Záruka CZ :"), Kind::Text, KonstRecord::ZarukaMax},
    {117, "eZarukaEN", ResLater("Záruka EN :"), Kind::Text, KonstRecord::ZarukaMax},
    {19, "eStitekCZ", ResLater("Štítek CZ :"), Kind::Text, KonstRecord::StitekMax},
    {119, "eStitekEN", ResLater("Štítek EN :"), Kind::Text, KonstRecord::StitekMax},
};
// Tags 22 to 25 are read and written as language 1 by textOf and setText.
const FieldDef CzechFields[] = {
    {22, "ePopisHi1", ResLater("PopisHi :"), Kind::Text, KonstRecord::PopisHiMax},
    {23, "ePopisLo1", ResLater("PopisLo :"), Kind::Text, KonstRecord::PopisLoMax},
    {24, "ePopisLo11", ResLater("PopisLo1 :"), Kind::Text, KonstRecord::PopisStateMax},
    {25, "ePopisLo21", ResLater("PopisLo2 :"), Kind::Text, KonstRecord::PopisStateMax},
};
// Tags 26 to 29 pair with 22 to 25 and are read and written as language 2.
const FieldDef EnglishFields[] = {
    {26, "ePopisHi2", ResLater("PopisHi :"), Kind::Text, KonstRecord::PopisHiMax},
    {27, "ePopisLo2", ResLater("PopisLo :"), Kind::Text, KonstRecord::PopisLoMax},
    {28, "ePopisLo12", ResLater("PopisLo1 :"), Kind::Text, KonstRecord::PopisStateMax},
    {29, "ePopisLo22", ResLater("PopisLo2 :"), Kind::Text, KonstRecord::PopisStateMax},
};

// Linear search over the four tables. Returns nullptr for a tag in none of them; StoreField and
// eventFilter test for that, while the other callers pass only tags taken from the tables.
const FieldDef *findDef(int tag)
{
    for (const FieldDef &d : NumberFields)
        if (d.tag == tag)
            return &d;
    for (const FieldDef &d : DocFields)
        if (d.tag == tag)
            return &d;
    for (const FieldDef &d : CzechFields)
        if (d.tag == tag)
            return &d;
    for (const FieldDef &d : EnglishFields)
        if (d.tag == tag)
            return &d;
    return nullptr;
}

// Text fields: language, setter and getter by Tag.
QString textOf(const KonstRecord &r, int tag)
{
    // The tag picks the language. For example, tag 27 is the second of the pair 23/27, so it reads
    // PopisLo(2). Tags that are not text fields give an empty string.
    switch (tag) {
    case 2: return r.Typ();
    case 17: return r.Zaruka(1);
    case 117: return r.Zaruka(2);
    case 19: return r.Stitek(1);
    case 119: return r.Stitek(2);
    case 22: case 26: return r.PopisHi(tag == 22 ? 1 : 2);
    case 23: case 27: return r.PopisLo(tag == 23 ? 1 : 2);
    case 24: case 28: return r.PopisLo1(tag == 24 ? 1 : 2);
    case 25: case 29: return r.PopisLo2(tag == 25 ? 1 : 2);
    default: return QString();
    }
}

void setText(KonstRecord &r, int tag, const QString &t)
{
    // Mirror of textOf; an unknown tag changes nothing.
    switch (tag) {
    case 2: r.SetTyp(t); break;
    case 17: r.SetZaruka(1, t); break;
    case 117: r.SetZaruka(2, t); break;
    case 19: r.SetStitek(1, t); break;
    case 119: r.SetStitek(2, t); break;
    case 22: case 26: r.SetPopisHi(tag == 22 ? 1 : 2, t); break;
    case 23: case 27: r.SetPopisLo(tag == 23 ? 1 : 2, t); break;
    case 24: case 28: r.SetPopisLo1(tag == 24 ? 1 : 2, t); break;
    case 25: case 29: r.SetPopisLo2(tag == 25 ? 1 : 2, t); break;
    default: break;
    }
}

double numberOf(const KonstRecord &r, int tag)
{
    // Whole fields come back as their integer and the float fields widened to double, so every
    // numeric control can be handled alike; an unknown tag gives 0.
    switch (tag) {
    case 1: return r.KodVstupu();
    case 3: return r.KodJedn();
    case 4: return r.DP();
    case 5: return double(r.FixLo());
    case 6: return double(r.FixHi());
    case 7: return double(r.SetLo());
    case 8: return double(r.SetHi());
    case 9: return double(r.Al1());
    case 10: return double(r.Al2());
    case 11: return double(r.Hyst1());
    case 12: return double(r.Hyst2());
    case 13: return double(r.CalLo());
    case 14: return double(r.CalHi());
    case 15: return r.Zdroj();
    case 16: return r.Nelin();
    case 18: return r.ADC();
    case 20: return r.Test();
    default: return 0;
    }
}

void setNumber(KonstRecord &r, int tag, double v)
{
    // Rounds, then clamps to a byte: 3.6 becomes 4, -2 becomes 0 and 300 becomes 255.
    const auto whole = [v] { return uint8_t(std::clamp<long>(std::lround(v), 0, 255)); };
    switch (tag) {
    case 1: r.SetKodVstupu(whole()); break;
    case 3: r.SetKodJedn(whole()); break;
    case 4: r.SetDP(whole()); break;
    // Narrowed to float here, which is why these fields are read and compared at float precision
    // through heldInFloat.
    case 5: r.SetFixLo(float(v)); break;
    case 6: r.SetFixHi(float(v)); break;
    case 7: r.SetSetLo(float(v)); break;
    case 8: r.SetSetHi(float(v)); break;
    case 9: r.SetAl1(float(v)); break;
    case 10: r.SetAl2(float(v)); break;
    case 11: r.SetHyst1(float(v)); break;
    case 12: r.SetHyst2(float(v)); break;
    case 13: r.SetCalLo(float(v)); break;
    case 14: r.SetCalHi(float(v)); break;
    case 15: r.SetZdroj(whole()); break;
    case 16: r.SetNelin(whole()); break;
    case 18: r.SetADC(whole()); break;
    // Test keeps the full double.
    case 20: r.SetTest(v); break;
    default: break;
    }
}

QString padded(const QString &text, int length)
{
    // Cuts to length, then fills with blanks, so stored texts always have exactly the field's
    // length: padded("ab", 3) gives "ab " and padded("abcd", 3) gives "abc".
    return text.left(length).leftJustified(length, QLatin1Char(' '));
}

QString trimmedRight(QString text)
{
    // Removes only trailing blanks, the padding that padded adds; leading blanks and other
    // whitespace stay.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Test is a double; the other number fields are 4-byte floats.
bool heldInFloat(int tag)
{
    // Passed to the typed-number helpers so that reading and comparing use the precision the
    // record stores.
    return tag != 20;
}

// The shortest text that reads back to the stored value.
QString numberText(double v, int tag)
{
    return heldInFloat(tag) ? TypedFloatText(float(v)) : TypedDecimalText(v);
}

// The field's caption without the colon, for messages.
QString fieldCaption(const FieldDef &d)
{
    // Example: "Al 1 :" becomes "Al 1". This is the caption used in the refusal messages of the
    // spin boxes and the typed number fields.
    QString caption = Res(d.caption);
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

} // namespace

// A number control as a typed field: pending while its text does not read as the edit copy's value.
class TfKonstDlg::NumberField : public LineEditField {
public:
    // LineEditField ties this object to the line edit, so TypedField::of(edit) finds it later. The
    // dialog's destructor deletes it.
    NumberField(TfKonstDlg &d, QLineEdit *e, const FieldDef &def)
        : LineEditField(e, fieldCaption(def)), dialog(d), tag(def.tag)
    {
    }
    // The exact-text test skips parsing when the text is already what would be shown. Otherwise
    // SameTypedNumber decides, at float precision unless the field is Test.
    bool pending() const override
    {
        const QString shown = shownText();
        return editor()->text() != shown && !SameTypedNumber(editor()->text(), shown, heldInFloat(tag));
    }
    // Computed from the edit copy on every call, so it follows ShowRecord and blankEditCopy
    // without notification.
    QString shownText() const override { return numberText(numberOf(dialog.edit, tag), tag); }
    bool take(QString *refusal) override
    {
        // The ±1e300 bounds leave range checks to the record type. On refusal, `edit` is untouched
        // and `refusal` receives the message.
        const std::optional<double> v = TakeTypedDecimal(editor()->text(), caption(), -1e300, 1e300, heldInFloat(tag), refusal);
        if (!v)
            return false;
        // After storing, the value is shown again, so the text becomes numberText of the stored
        // value, rounded to float for float fields.
        setNumber(dialog.edit, tag, *v);
        dialog.showNumber(tag);
        return true;
    }
    void showValue() override { dialog.showNumber(tag); }

private:
    TfKonstDlg &dialog;
    const int tag;
};

// The layout has the list and sort buttons on the left, number fields in the middle, and text
// fields and buttons on the right. Every record control is made by makeControl and appended to
// `fields`, which control(), StoreField and the show, clear and enable methods iterate.
TfKonstDlg::TfKonstDlg(KonstList &list, QWidget *parent) : QDialog(parent), konsts(list)
{
    setObjectName(QStringLiteral("fKonstDlg"));
    setWindowTitle(Res("Editor konstant"));

    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    lbSeznam = new QListWidget(this);
    lbSeznam->setObjectName(QStringLiteral("lbSeznam"));
    lbSeznam->setMinimumWidth(140);
    left->addWidget(lbSeznam, 1);
    lSort = new QLabel(Res("Seřadit podle"), this);
    rbTyp = new QRadioButton(Res("Typ"), this);
    rbTyp->setObjectName(QStringLiteral("rbTyp"));
    rbTyp->setChecked(true);
    rbKod = new QRadioButton(Res("Kód vstupu"), this);
    rbKod->setObjectName(QStringLiteral("rbKod"));
    left->addWidget(lSort);
    left->addWidget(rbTyp);
    left->addWidget(rbKod);
    top->addLayout(left);

    // The Tag property is what eventFilter reads back. Installing this dialog as event filter is
    // what makes leaving a Text or Check control store its value.
    auto makeControl = [this](const FieldDef &d, QWidget *owner, QGridLayout *grid, int row) {
        auto *label = new QLabel(Res(d.caption), owner);
        QWidget *w = nullptr;
        switch (d.kind) {
        case Kind::Whole: {
            auto *spin = new WholeNumberBox(owner);
            // Same 0..255 range that setNumber clamps whole fields to.
            spin->setRange(0, 255);
            spin->setFieldCaption(fieldCaption(d));
            // Left with its number taken (or dropped): stored, the input code stepped first.
            connect(spin, &QAbstractSpinBox::editingFinished, this, [this, tag = d.tag] { wholeLeft(tag); });
            w = spin;
            break;
        }
        case Kind::Number: {
            auto *edit = new QLineEdit(owner);
            // The NumberField attaches itself to `edit`; no pointer to it is kept here.
            new NumberField(*this, edit, d);
            w = edit;
            break;
        }
        case Kind::Text: {
            auto *edit = new QLineEdit(owner);
            // The limit equals the stored width, so padded never cuts text typed here. Fields
            // longer than 20 characters get a wider minimum width.
            edit->setMaxLength(d.length);
            edit->setMinimumWidth(d.length > 20 ? 220 : 80);
            w = edit;
            break;
        }
        case Kind::Check:
            w = new QCheckBox(owner);
            break;
        }
        w->setObjectName(QLatin1String(d.name));
        w->setProperty("Tag", d.tag);
        w->installEventFilter(this);
        label->setBuddy(w);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(w, row, 1);
        fields.append({d.tag, w, label});
    };

    auto *numbers = new QGridLayout;
    int row = 0;
    for (const FieldDef &d : NumberFields)
        makeControl(d, this, numbers, row++);
    // The stretch row below the last field keeps the number column packed at the top.
    numbers->setRowStretch(row, 1);
    top->addLayout(numbers);

    auto *right = new QVBoxLayout;
    auto *docs = new QGridLayout;
    row = 0;
    for (const FieldDef &d : DocFields)
        makeControl(d, this, docs, row++);
    right->addLayout(docs);
    // Each group box is kept in `groups` so that EnableFields enables it together with its
    // controls.
    auto group = [&](const char *title, const FieldDef *begin, const FieldDef *end) {
        auto *box = new QGroupBox(Res(title), this);
        auto *grid = new QGridLayout(box);
        int r = 0;
        for (const FieldDef *d = begin; d != end; ++d)
            makeControl(*d, box, grid, r++);
        groups.append(box);
        right->addWidget(box);
    };
    group(ResLater("České popisy"), std::begin(CzechFields), std::end(CzechFields));
    group(ResLater("Anglické popisy"), std::begin(EnglishFields), std::end(EnglishFields));
    right->addStretch();

    auto *buttons = new QGridLayout;
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(Res(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    bLoad = button("bLoad", ResLater("Načíst ze souboru"));
    bSave = button("bSave", ResLater("Uložit do souboru"));
    bApply = button("bApply", ResLater("Použít"));
    bNew = button("bNew", ResLater("Nový vstup"));
    bDelete = button("bDelete", ResLater("Smazat vstup"));
    bExit = button("bExit", ResLater("Zavřít"));
    MarkCancelButton(bExit);   // the edit copy is kept only by Použít
    buttons->addWidget(bLoad, 0, 0);
    buttons->addWidget(bSave, 0, 1);
    buttons->addWidget(bApply, 1, 0);
    buttons->addWidget(bNew, 1, 1);
    buttons->addWidget(bDelete, 2, 0);
    buttons->addWidget(bExit, 2, 1);
    right->addLayout(buttons);
    top->addLayout(right);

    // Looked up by tag after all controls exist. Tag 1 is the only Whole field used as the code
    // spin box, and tag 21 is the only Check field.
    eKodVstupu = static_cast<QSpinBox *>(control(1));
    cbAutoKalibrace = static_cast<QCheckBox *>(control(21));

    // Each button, list and radio handler runs inside GuardedCall.
    auto guarded = [](auto fn) { return [fn] { GuardedCall(fn); }; };
    connect(bLoad, &QPushButton::clicked, this, guarded([this] { bLoadClick(); }));
    connect(bSave, &QPushButton::clicked, this, guarded([this] { bSaveClick(); }));
    connect(bApply, &QPushButton::clicked, this, guarded([this] { bApplyClick(); }));
    connect(bNew, &QPushButton::clicked, this, guarded([this] { bNewClick(); }));
    connect(bDelete, &QPushButton::clicked, this, guarded([this] { bDeleteClick(); }));
    connect(bExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(lbSeznam, &QListWidget::itemClicked, this, guarded([this] { lbSeznamClick(); }));
    connect(rbTyp, &QRadioButton::clicked, this, guarded([this] { rbTypClick(); }));
    // Both radio buttons run the same handler, which reads only rbTyp's state to choose the mode.
    connect(rbKod, &QRadioButton::clicked, this, guarded([this] { rbTypClick(); }));
    // Every value change, by arrows or typing, steps the code. eKodVstupuChange blocks this spin
    // box's signals so that its own setValue does not re-enter.
    connect(eKodVstupu, qOverload<int>(&QSpinBox::valueChanged), this, &TfKonstDlg::eKodVstupuChange);
    // Toggling stores at once, in addition to the store on focus-out.
    connect(cbAutoKalibrace, &QCheckBox::toggled, this, [this] { StoreField(21); });
    // Mode 1 is the by-type order in SortKonst, matching the initially checked rbTyp; rbTypClick
    // compares with it to skip needless re-sorts.
    konsts.setSortMode(1);
}

TfKonstDlg::~TfKonstDlg()
{
    // The controls outlive this part of the dialog: their leaving no longer reaches it.
    for (const FieldControl &f : fields) {
        disconnect(f.widget, nullptr, this, nullptr);
        f.widget->removeEventFilter(this);
        // NumberField objects hold a reference to this dialog, so they are deleted here rather
        // than left with the line edits.
        if (findDef(f.tag)->kind == Kind::Number)
            delete TypedField::of(f.widget);
    }
}

// Linear search over `fields`; returns nullptr for a tag that has no control.
QWidget *TfKonstDlg::control(int tag) const
{
    for (const FieldControl &f : fields)
        if (f.tag == tag)
            return f.widget;
    return nullptr;
}

void TfKonstDlg::showEvent(QShowEvent *event)
{
    // Runs on every show, so reopening the dialog starts with blank, disabled record controls even
    // though the list keeps its records.
    FormShow();
    QDialog::showEvent(event);
}

void TfKonstDlg::FormShow()
{
    // The order matters: blankEditCopy stores what the controls show, so they must be cleared
    // first.
    ClearFields();
    blankEditCopy();
    EnableFields(false);
}

void TfKonstDlg::EnableFields(bool on)
{
    // The sort buttons follow whether records are loaded, independently of `on`.
    const bool records = konsts.KonstLoaded();
    lSort->setEnabled(records);
    rbTyp->setEnabled(records);
    rbKod->setEnabled(records);
    for (const FieldControl &f : fields) {
        f.widget->setEnabled(on);
        f.label->setEnabled(on);
    }
    for (QWidget *g : groups)
        g->setEnabled(on);
}

void TfKonstDlg::ClearFields()
{
    // Blocked so that setting 0 does not run stepCode. Number edits get numberText(0), the text a
    // zero value is shown as.
    const QSignalBlocker block(eKodVstupu);
    for (const FieldControl &f : fields) {
        if (auto *spin = qobject_cast<QSpinBox *>(f.widget))
            spin->setValue(0);
        else if (auto *edit = qobject_cast<QLineEdit *>(f.widget))
            edit->setText(findDef(f.tag)->kind == Kind::Number ? numberText(0, f.tag) : QString());
        else if (auto *check = qobject_cast<QCheckBox *>(f.widget))
            check->setChecked(false);
    }
}

void TfKonstDlg::ShowRecord()
{
    // The code is set without stepping, and the check box without a toggled store, while a record
    // is shown.
    const QSignalBlocker block(eKodVstupu);
    const QSignalBlocker blockCheck(cbAutoKalibrace);
    for (const FieldControl &f : fields) {
        const FieldDef *d = findDef(f.tag);
        if (d->kind == Kind::Whole)
            static_cast<QSpinBox *>(f.widget)->setValue(int(numberOf(edit, f.tag)));
        else if (d->kind == Kind::Number)
            showNumber(f.tag);
        else if (d->kind == Kind::Text)
            static_cast<QLineEdit *>(f.widget)->setText(trimmedRight(textOf(edit, f.tag)));
        else
            static_cast<QCheckBox *>(f.widget)->setChecked(edit.AutoKalibrace());
    }
    // The shown code becomes the reference that decides the direction of the next stepCode.
    lastCode = edit.KodVstupu();
}

void TfKonstDlg::relist()
{
    lbSeznam->clear();
    // Produces one "type - code" line per record, in list order, so row i is record i.
    lbSeznam->addItems(konsts.KonstListing(KonstList::ListCode | KonstList::ListType, QStringLiteral(" - ")));
}

void TfKonstDlg::listChanged()
{
    relist();
    lbSeznam->setEnabled(true);
    ClearFields();
    blankEditCopy();
    EnableFields(false);
    // With no row chosen, Apply and Delete do nothing until a row is clicked again.
    chosen = -1;
}

void TfKonstDlg::blankEditCopy()
{
    // Starts from a default record, then takes every field from the cleared controls, so texts end
    // up blank-padded and the copy matches what is shown.
    edit = KonstRecord();
    for (const FieldControl &f : fields)
        StoreField(f.tag);
    lastCode = edit.KodVstupu();
}

void TfKonstDlg::showLine(int row)
{
    // Rebuilds the whole listing but replaces only that row's text; an out-of-range row changes
    // nothing.
    if (QListWidgetItem *item = lbSeznam->item(row))
        item->setText(konsts.KonstListing(KonstList::ListCode | KonstList::ListType, QStringLiteral(" - ")).value(row));
}

void TfKonstDlg::LoadFile(const QString &name)
{
    // The name is remembered even if loading fails, and LoadKonstFile shows its own messages. The
    // records are then re-sorted in the current mode before listing.
    fileName = name;
    konsts.LoadKonstFile(name, true);
    konsts.SortKonst(konsts.sortMode());
    listChanged();
}

// The file last loaded or saved, else the program's folder, where "konsts.kdt" lives.
void TfKonstDlg::startIn(QFileDialog &dialog) const
{
    // selectFile also moves the dialog to that file's folder.
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    else if (!ExeDir.isEmpty())
        dialog.setDirectory(ExeDir);
}

void TfKonstDlg::bLoadClick()
{
    FileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(Res("Konstant data file (*.kdt)"));
    dialog.setDefaultSuffix(QStringLiteral("kdt"));
    startIn(dialog);
    // Cancelling, or accepting with nothing selected, leaves everything as it was.
    if (Prompts().execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadFile(dialog.selectedFiles().first());
}

void TfKonstDlg::bSaveClick()
{
    FileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(Res("Konstant data file (*.kdt)"));
    dialog.setDefaultSuffix(QStringLiteral("kdt"));
    startIn(dialog);
    if (Prompts().execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    fileName = dialog.selectedFiles().first();
    // SaveKonstFile adds ".kdt" when the name lacks it.
    konsts.SaveKonstFile(fileName);
}

void TfKonstDlg::lbSeznamClick()
{
    const int row = lbSeznam->currentRow();
    // A row of -1 or past the end gives nullptr: the controls are disabled and `chosen` and `edit`
    // are kept.
    const KonstRecord *r = konsts.GetKonst(row);
    EnableFields(r != nullptr);
    if (!r)
        return;
    // A copy is taken, so edits never touch the list until Apply.
    edit = *r;
    chosen = row;
    ShowRecord();
}

void TfKonstDlg::StoreField(int tag)
{
    // An unknown tag or a missing control stores nothing.
    const FieldDef *d = findDef(tag);
    QWidget *w = control(tag);
    if (!d || !w)
        return;
    switch (d->kind) {
    case Kind::Text:
        setText(edit, tag, padded(static_cast<QLineEdit *>(w)->text(), d->length));
        break;
    case Kind::Whole:
        // The spin value goes through setNumber's round-and-clamp.
        setNumber(edit, tag, static_cast<QSpinBox *>(w)->value());
        break;
    case Kind::Number:
        // The text shown for the stored value stores nothing: passing through changes nothing.
        TypedField::of(w)->commit();
        break;
    case Kind::Check:
        edit.SetAutoKalibrace(static_cast<QCheckBox *>(w)->isChecked());
        break;
    }
}

bool TfKonstDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Texts and the check box are stored when left; numbers as they are taken.
    if (event->type() == QEvent::FocusOut) {
        const int tag = watched->property("Tag").toInt();
        // Other events, and focus-out on spin boxes and number edits, fall through to the base
        // handler unchanged.
        if (const FieldDef *d = findDef(tag); d && (d->kind == Kind::Text || d->kind == Kind::Check))
            StoreField(tag);
    }
    return QDialog::eventFilter(watched, event);
}

void TfKonstDlg::wholeLeft(int tag)
{
    if (tag == 1) {
        // Leaving the code: step it off codes of other types, compared with the typed type.
        const QSignalBlocker block(eKodVstupu);
        // Uses the type as currently typed in control 2, padded to 3 characters, rather than the
        // type stored in the edit copy.
        const QString typ = padded(static_cast<QLineEdit *>(control(2))->text(), 3);
        eKodVstupu->setValue(stepCode(eKodVstupu->value(), typ));
    }
    // Stored after stepping, so the edit copy receives the stepped code.
    StoreField(tag);
}

void TfKonstDlg::showNumber(int tag)
{
    auto *e = static_cast<QLineEdit *>(control(tag));
    e->setText(numberText(numberOf(edit, tag), tag));
    // A long value shows from its start.
    e->setCursorPosition(0);
}

void TfKonstDlg::eKodVstupuChange(int value)
{
    const QSignalBlocker block(eKodVstupu);
    // Compares with the type already stored in the edit copy, unlike wholeLeft, which reads the
    // typed text.
    eKodVstupu->setValue(stepCode(value, edit.Typ()));
}

int TfKonstDlg::stepCode(int value, const QString &type)
{
    // Types are compared on their first 3 characters, blank-padded and upper-cased: "ab" and "AB "
    // match.
    const QString wanted = padded(type, 3).toUpper();
    // A value below lastCode steps downward (e.g. the down arrow); an equal or higher value steps
    // upward.
    const int direction = value < lastCode ? -1 : 1;
    // A free code, or one held by a record of the same type, is accepted. Example: with lastCode
    // 10, value 11 held by another type and 12 free, the loop moves to 12 and returns it.
    while (const KonstRecord *r = konsts.FindKonstByInput(value)) {
        if (padded(r->Typ(), 3).toUpper() == wanted)
            break;
        // If stepping would leave 0..255 while every code so far is taken, the last accepted code
        // is returned instead.
        if (value + direction < 0 || value + direction > 255) {
            value = lastCode;   // no free code left in that direction
            break;
        }
        value += direction;
        // Lets pending events run between steps.
        QApplication::processEvents();
    }
    // The accepted code becomes the reference for the next call's direction.
    lastCode = value;
    return value;
}

void TfKonstDlg::bApplyClick()
{
    // Does nothing when no row is chosen or the index is out of range. The list is not re-sorted,
    // so the edited line keeps its place until the next sort.
    if (chosen < 0 || !konsts.SetKonst(chosen, edit))
        return;
    showLine(chosen);
}

void TfKonstDlg::bNewClick()
{
    // Refuses any code already present in the list, whatever that record's type.
    if (konsts.FindKonstByInput(eKodVstupu->value())) {
        ShowError(Res("Kód vstupu, který se snažíte uložit již existuje.\r\nPokud chcete vytvořit nový vstup s "
                      "aktuálními parametry,\r\nzměňte kód vstupu, jeho číslo a až poté stiskněte tlačítko\r\npro "
                      "přidání nového vstupu."),
                  this);
        return;
    }
    // Takes the spin box's current value into the copy, so the new record carries the code that is
    // shown.
    StoreField(1);
    // Appended at the end (insert is false, so the index is ignored).
    konsts.AddKonst(edit, false, 0);
    relist();
    // The appended record is the last row of the rebuilt list; clicking it copies it back into
    // `edit` and makes it the chosen row.
    lbSeznam->setCurrentRow(lbSeznam->count() - 1);
    lbSeznamClick();
}

void TfKonstDlg::bDeleteClick()
{
    if (chosen < 0)
        return;
    if (Prompts().message(PromptKind::Confirmation, Res("Potvrzení"),
                          Res("Opravdu si přejete smazat vstup z databáze ?"), PbYes | PbNo, this)
        != PbYes)
        return;
    konsts.DeleteKonst(chosen);
    // Clears the controls and `chosen`, since the rows after the deleted one have moved up.
    listChanged();
}

void TfKonstDlg::rbTypClick()
{
    // Mode 1 sorts by type and mode 0 by input code; clicking the mode already in use changes
    // nothing.
    const int mode = rbTyp->isChecked() ? 1 : 0;
    if (mode == konsts.sortMode())
        return;
    // The record shown in the selected line is found again by its contents after sorting.
    const bool selected = lbSeznam->currentItem() && lbSeznam->currentItem()->isSelected();
    const KonstRecord *shown = selected ? konsts.GetKonst(lbSeznam->currentRow()) : nullptr;
    // The record's bytes are kept only when a row is both selected and chosen. They are compared
    // after sorting because row numbers change; identical records resolve to the first match.
    const QByteArray bytes = shown && chosen >= 0 ? shown->toBytes() : QByteArray();
    konsts.SortKonst(mode);
    // listChanged resets the chosen row, so the loop below selects and shows the record again.
    listChanged();
    if (bytes.isEmpty())
        return;
    for (int i = 0; i < konsts.count(); ++i) {
        if (konsts.GetKonst(i)->toBytes() == bytes) {
            lbSeznam->setCurrentRow(i);
            lbSeznamClick();
            return;
        }
    }
}
