/*
 * A live display dialog for a unit's sixteen channels: each row shows a colour button, the name,
 * the current value or a state text, the unit and two alarm LEDs, and a graph plots the value
 * channels against time. The constructor builds the widgets and loads the colours from the unit's
 * file. The first show runs FormShow, which takes a first reading and starts Timer1; each due tick
 * then reads status and values, updates the rows and extends the graph. A reading failure is kept
 * and the dialog rejected, for the caller to fetch with RethrowFailure; the destructor writes the
 * colours back.
 */
#include "views/DisplejGraph.h"

#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"
#include "core/Prompts.h"
#include "core/Routines.h"
#include "core/ScopeExit.h"
#include "comm/UnitFolderName.h"
#include "comm/UnitSession.h"
#include "data/DataUnit.h"
#include "data/Table.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "views/ALed.h"
#include "views/GraphBitmapDialog.h"
#include "views/LiveSheetController.h"
#include "views/Oscilo.h"
#include "views/XyEdit.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

using namespace LiveSchedule;

// ---------------------------------------------------------------------------------------------
// Colour buttons

void TColorButton::SetColor(TColor c)
{
    colour = c;
    restyle();
}

void TColorButton::SetCaptionColor(TColor c)
{
    caption = c;
    restyle();
}

// Both colours go into one style sheet, so each setter rebuilds it whole; the focus and disabled
// rules keep keyboard focus and a disabled state visible over the fixed background.
void TColorButton::restyle()
{
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #606060; }"
                                 "QPushButton:focus { border: 2px solid palette(highlight); }"
                                 "QPushButton:disabled { color: #808080; }")
                      .arg(WinColor(colour).name(), WinColor(caption).name()));
}

// A colour is dark when its three bytes sum below 254: 0x000080 sums to 128 and is dark, while
// 0x808080 sums to 384 and is light. Bits above the low 24 are ignored.
bool IsDarkColor(TColor colour)
{
    const int rgb = colour & 0xFFFFFF;
    return (rgb & 0xFF) + ((rgb >> 8) & 0xFF) + ((rgb >> 16) & 0xFF) < 254;
}

void SetContrastCaption(TColorButton *button)
{
    button->SetCaptionColor(IsDarkColor(button->Color()) ? clWhite : clBlack);
}

// ---------------------------------------------------------------------------------------------
// Creation

namespace {

// Channel 1 gives Button2, channel 16 gives Button3, and every other channel gives its number plus
// 2 (2 gives Button4, 15 gives Button17). The sixteen names are therefore Button2 to Button17, and
// none clashes with Button1 or Button18.
QString buttonName(int channel)
{
    if (channel == 1)
        return QStringLiteral("Button2");
    if (channel == 16)
        return QStringLiteral("Button3");
    return QStringLiteral("Button%1").arg(channel + 2);
}

// Empty when there is no unit data or the table is closed or has no records; otherwise it leaves
// the table on its first record.
QString unitNameFromTable()
{
    if (!DataUnit || !DataUnit->tZaznPar || !DataUnit->tZaznPar->isOpen())
        return QString();
    DataUnit->tZaznPar->first();
    if (DataUnit->tZaznPar->eof())
        return QString();
    return DataUnit->tZaznPar->fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString();
}

} // namespace

TfDisplejGraph::TfDisplejGraph(UnitSession &unitSession, QWidget *parent) : QDialog(parent), session(unitSession)
{
    setObjectName(QStringLiteral("fDisplejGraph"));
    setWindowTitle(Res("Displej"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1000, 640);

    // The outer layout must be set here, because buildBottom reaches it through layout().
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    auto *top = new QHBoxLayout;
    outer->addLayout(top, 1);
    buildRows();
    top->addWidget(Panel1);
    buildGraph();
    top->addWidget(xyGraph1, 1);
    buildBottom();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    // Ticks every 100 ms, but Timer1Timer reads the unit only when SampleDue says a sample is due.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // The keyboard's way: the channels' colour buttons, the graph (the Menu key opens its menu),
    // the X axis buttons, "Excel" and "Konec".
    xyGraph1->setFocusPolicy(Qt::StrongFocus);
    // Tab order follows this list: the sixteen channel buttons, then the graph and the bottom
    // controls.
    std::vector<QWidget *> chain(ChannelButtons.begin(), ChannelButtons.end());
    chain.insert(chain.end(), {xyGraph1, SpeedButton1, SpeedButton2, Button18, Button1});
    for (size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // FormCreate
    fOscilo = new TfOscilo(this);
    Excel = std::make_unique<LiveSheetController>(Button18, this);
    SamplePeriod = SamplePeriodMs;
    // The last sample tick is placed one sample period before now.
    LastSampleTick = CurrentClock().tickMs() - SamplePeriod;
    ColoursFileName = DisplayColoursFile(DataFolder, session.UnitName().trimmed(), session.SerialNumber);
    ForceFolder(QFileInfo(ColoursFileName).absolutePath());
    QString refusal;
    ChannelColours = ReadDisplayColours(ColoursFileName, &refusal);
    // A refusal keeps the defaults for this session and stops the destructor from writing the
    // file.
    ColoursFileRefused = !refusal.isEmpty();
    if (ColoursFileRefused)
        ShowWarning(refusal + QLatin1Char('\n') + Res("Kanály mají výchozí barvy a jejich změny se neuloží."),
                    parentWidget());
}

void TfDisplejGraph::buildRows()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    QFont nameFont = font();
    nameFont.setPointSize(10);
    for (int i = 0; i < 16; ++i) {
        const int ch = i + 1;
        auto *b = new TColorButton(QString::number(ch), Panel1);
        b->setObjectName(buttonName(ch));
        b->setFixedSize(26, 24);
        connect(b, &QPushButton::clicked, this, [this, ch] {
            // The name is read from the P label at click time, so it is the one FormShow put
            // there.
            GuardedCall([this, ch] { EditChannelGraph(ch, P[size_t(ch - 1)]->text()); });
        });
        ChannelButtons[size_t(i)] = b;

        auto label = [this](const QString &name) {
            auto *l = new QLabel(Panel1);
            l->setObjectName(name);
            return l;
        };
        P[size_t(i)] = label(QStringLiteral("P%1").arg(ch));
        P[size_t(i)]->setFont(nameFont);
        // At least two thirds of the width of sixteen W's in the name font.
        P[size_t(i)]->setMinimumWidth(QFontMetrics(nameFont).horizontalAdvance(QString(16, QLatin1Char('W'))) * 2 / 3);
        H[size_t(i)] = label(QStringLiteral("H%1").arg(ch));
        H[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        H[size_t(i)]->setMinimumWidth(110);
        S[size_t(i)] = label(QStringLiteral("S%1").arg(ch));
        S[size_t(i)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);   // the texts are blank-padded
        S[size_t(i)]->setFont(nameFont);
        S[size_t(i)]->hide();
        J[size_t(i)] = label(QStringLiteral("J%1").arg(ch));
        J[size_t(i)]->setFont(nameFont);
        J[size_t(i)]->setMinimumWidth(40);

        A[size_t(i)] = new TALed(Panel1);
        A[size_t(i)]->setObjectName(QStringLiteral("A%1").arg(ch));
        A[size_t(i)]->SetTrueColor(clYellow);
        A[size_t(i)]->SetInterval(0);
        AA[size_t(i)] = new TALed(Panel1);
        AA[size_t(i)]->setObjectName(QStringLiteral("AA%1").arg(ch));
        AA[size_t(i)]->SetTrueColor(clRed);
        AA[size_t(i)]->SetInterval(0);

        grid->addWidget(b, i, 0);
        grid->addWidget(P[size_t(i)], i, 1);
        grid->addWidget(H[size_t(i)], i, 2);
        // S shares column 2 with H; S starts hidden, and FormShow shows one of the two per
        // channel.
        grid->addWidget(S[size_t(i)], i, 2);
        grid->addWidget(J[size_t(i)], i, 3);
        grid->addWidget(A[size_t(i)], i, 4);
        grid->addWidget(AA[size_t(i)], i, 5);
    }
    // The stretch row below the sixteen rows keeps them packed at the top.
    grid->setRowStretch(16, 1);
}

void TfDisplejGraph::buildGraph()
{
    xyGraph1 = new TxyGraph(this);
    xyGraph1->setObjectName(QStringLiteral("xyGraph1"));
    xyGraph1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    xyGraph1->setLineWidth(1);
    xyGraph1->SetDragAllowed(false);
    xyGraph1->setCursor(Qt::CrossCursor);
    TAxis *x = xyGraph1->XAxis();
    x->SetTitle(QStringLiteral(" "));
    x->SetLabelDecimals(3);
    x->SetShowAsTime(true);
    x->SetDateTimeFormat(QStringLiteral("hh:nn:ss"));
    x->SetDateTickType(dt_halfminutly);
    x->SetGridlines(true);
    x->SetAutoSizing(false);
    x->SetAutoStepping(true);
    TAxis *y = xyGraph1->YAxis();
    y->SetTitle(QStringLiteral(" "));
    y->SetMax(1);
    y->SetStepSize(0.1);
    y->SetAutoStepping(true);
    y->SetGridlines(true);
    y->SetAutoSizing(true);
    TAxis *y2 = xyGraph1->YAxis_Second();
    y2->SetTitle(QStringLiteral("  "));
    y2->SetMax(1);
    y2->SetStepSize(0.2);
    y2->SetReversed(true);
    y2->SetOffsetType(ao_Maximum);
    y2->SetGridlines(false);
    y2->SetAutoSizing(true);
    y2->SetAutoStepping(false);
    xyGraph1->Dimensions()->SetRightMargin(40);
    xyGraph1->Appearance()->SetMinSteps(8);
    xyGraph1->Appearance()->SetMaxSteps(6);
    xyGraph1->Appearance()->SetPreventFlicker(true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Vlastnostigrafu1 = PopupMenu1->addAction(Res("Vlastnosti grafu"));
    Vlastnostigrafu1->setObjectName(QStringLiteral("Vlastnostigrafu1"));
    Koprovatdoschrnky1 = PopupMenu1->addAction(Res("Kopírovat do schránky"));
    Koprovatdoschrnky1->setObjectName(QStringLiteral("Koprovatdoschrnky1"));
    Uloitbitmapu1 = PopupMenu1->addAction(Res("Uložit bitmapu"));
    Uloitbitmapu1->setObjectName(QStringLiteral("Uloitbitmapu1"));
    connect(Vlastnostigrafu1, &QAction::triggered, this, [this] { GuardedCall([this] { Vlastnostigrafu1Click(); }); });
    connect(Koprovatdoschrnky1, &QAction::triggered, this,
            [this] { GuardedCall([this] { Koprovatdoschrnky1Click(); }); });
    connect(Uloitbitmapu1, &QAction::triggered, this, [this] { GuardedCall([this] { Uloitbitmapu1Click(); }); });
    xyGraph1->PopupMenu = PopupMenu1;
}

void TfDisplejGraph::buildBottom()
{
    auto *bottom = new QHBoxLayout;
    // The cast holds because the constructor set a QVBoxLayout on the dialog before calling this.
    static_cast<QVBoxLayout *>(layout())->addLayout(bottom);
    Button1 = new QPushButton(Res("&Konec"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button18 = new QPushButton(Res("&Excel"), this);
    Button18->setObjectName(QStringLiteral("Button18"));
    GroupBox1 = new QGroupBox(Res("Osa X"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *gl = new QHBoxLayout(GroupBox1);
    gl->setContentsMargins(4, 2, 4, 2);
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setArrowType(Qt::LeftArrow);
    SpeedButton1->setToolTip(Res("Zúžit"));
    SpeedButton2 = new QToolButton(GroupBox1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setArrowType(Qt::RightArrow);
    SpeedButton2->setToolTip(Res("Rozšířit"));
    gl->addWidget(SpeedButton1);
    gl->addWidget(SpeedButton2);
    GroupBox2 = new QGroupBox(Res("Osa Y"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->hide();
    GroupBox3 = new QGroupBox(Res("2. Osa Y"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->hide();
    bottom->addWidget(GroupBox1);
    bottom->addWidget(GroupBox2);
    bottom->addWidget(GroupBox3);
    bottom->addStretch();
    bottom->addWidget(Button18);
    bottom->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button18, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button18Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { GuardedCall([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { GuardedCall([this] { SpeedButton2Click(); }); });
}

// Stops the timer and drops the Excel controller before saving; with a refused file nothing is
// written. The saved set starts from ChannelColours and takes the line colour of each series
// numbered 1 to 16, so the colours actually drawn are the ones saved. A failed write is ignored.
TfDisplejGraph::~TfDisplejGraph()
{
    Timer1->stop();
    Excel.reset();   // disconnects, errors ignored
    if (ColoursFileRefused)
        return;
    TChannelColours colours = ChannelColours;
    for (int i = 0; i < xyGraph1->SeriesCount(); ++i) {
        const TSeries *s = xyGraph1->SeriesAt(i);
        if (s->Number() >= 1 && s->Number() <= 16)
            colours[size_t(s->Number() - 1)] = s->LineColor();
    }
    WriteDisplayColours(ColoursFileName, colours);
}

// ---------------------------------------------------------------------------------------------
// Showing and the first reading

void TfDisplejGraph::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show reads the unit; later shows do nothing here.
    if (shown)
        return;
    shown = true;
    GuardedCall([this] { FormShow(); });
}

// A context menu raised from the keyboard anywhere in the dialog opens the graph's menu at the
// graph's centre; mouse-raised menus take the default path.
void TfDisplejGraph::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QDialog::contextMenuEvent(event);
        return;
    }
    PopupMenu1->popup(xyGraph1->mapToGlobal(xyGraph1->rect().center()));
    event->accept();
}

void TfDisplejGraph::FormShow()
{
    for (int i = 0; i < 16; ++i) {
        A[size_t(i)]->SetValue(false);
        AA[size_t(i)]->SetValue(false);
        A[size_t(i)]->show();
        AA[size_t(i)]->show();
        S[size_t(i)]->clear();
    }
    std::array<bool, 16> seriesOff{};
    for (int i = 0; i < 16; ++i) {
        const size_t k = size_t(i);
        const uint8_t adc = session.AdcType[k];
        const bool value = IsValueChannel(adc);
        if (session.Fitted[k]) {
            P[k]->setText(session.ChannelNames(i));
            // The name label is enabled only for AdcType 1 to 8, and the channel button follows
            // it, so other fitted channels cannot open their settings.
            P[k]->setEnabled(adc >= 1 && adc <= 8);
            J[k]->setText(session.ChannelUnits(i));
            J[k]->setEnabled(value);
            H[k]->clear();
            QFont f = H[k]->font();
            f.setPointSize(adc == 6 ? 12 : 14);
            H[k]->setFont(f);
            H[k]->setEnabled(value);
            J[k]->show();
            H[k]->show();
            S[k]->hide();
            ChannelButtons[k]->setEnabled(P[k]->isEnabled());
            ChannelButtons[k]->show();
            // ChannelInputType 5 swaps the value and unit for the state text S, hides the button
            // and keeps the series off.
            if (session.ChannelInputType[k] == 5) {
                J[k]->hide();
                H[k]->hide();
                S[k]->show();
                seriesOff[k] = true;
                ChannelButtons[k]->hide();
            }
        } else {
            // An unfitted channel gets empty, disabled labels, no button and an inactive series.
            for (QLabel *l : {P[k], J[k], H[k]}) {
                l->clear();
                l->setEnabled(false);
            }
            seriesOff[k] = true;
            ChannelButtons[k]->hide();
        }
    }
    setWindowTitle(Res("Displej") + QStringLiteral(":    ") + unitNameFromTable());
    // Units of type below 3 show no alarm LEDs; showReading likewise sets the LEDs only for types
    // above 2.
    if (session.UnitType() < 3) {
        for (int i = 0; i < 16; ++i) {
            A[size_t(i)]->hide();
            AA[size_t(i)]->hide();
        }
    }

    xyGraph1->SetPlottingQuiet(false);
    xyGraph1->Appearance()->SetMaxSteps(290);
    xyGraph1->Appearance()->SetMinSteps(100);
    // The graph is emptied, and the time window starts at now and spans StartSpan.
    xyGraph1->ClearSeries();
    xyGraph1->XAxis()->SetShowAsTime(true);
    Span = StartSpan;
    const double now = CurrentClock().now();
    placeWindow({now, now + Span});
    FirstReading = true;

    try {
        ErrorCodes.fill(0);
        readStatusAndValues(false);
    } catch (...) {
        // the first reading is only a start for the graph; the timed readings report failures
    }

    for (int i = 0; i < 16; ++i) {
        const size_t k = size_t(i);
        TSeries *s = xyGraph1->GetSeries(i + 1);
        // A channel is plotted when it is a value channel with error code 0, and its series is
        // active only when it is plotted and was not switched off above. Example: a fitted value
        // channel reporting error 2 gets no point and an inactive series.
        const bool plotted = IsValueChannel(session.AdcType[k]) && ErrorCodes[k] == 0;
        s->Clear();
        if (plotted)
            s->AddPoint(now, Values[k]);
        s->SetLineColor(ChannelColours[k]);
        s->SetShowPoints(false);
        s->SetYAxis(xyGraph1->YAxis());
        s->SetActive(!seriesOff[k] && plotted);
    }
    // All series start on the first Y axis, so the second stays hidden until EditChannelGraph
    // moves a series there.
    xyGraph1->YAxis_Second()->SetShowAxis(false);
    Timer1->start();
    for (int i = 0; i < 16; ++i) {
        TColorButton *b = ChannelButtons[size_t(i)];
        // Disabled buttons keep their default look.
        if (b->isEnabled()) {
            b->SetColor(xyGraph1->GetSeries(i + 1)->LineColor());
            SetContrastCaption(b);
        }
    }
    xyGraph1->SetPlotting(true);
}

void TfDisplejGraph::readStatusAndValues(bool withAlarms)
{
    // Firmware above 44 reports a status byte per channel, whose low three bits are the error
    // code. Older firmware gives error codes and, when asked, alarm states, packed into the same
    // layout: the code's low three bits, plus 16 for the first alarm and 32 for the second.
    // Example: code 3 with the second alarm gives status 35. The older path never sets bit 8, so
    // showReading shows OnTexts there.
    if (session.FirmwareVersion > 44) {
        uint8_t status[16] = {};
        session.ReadChannelStatus(status);
        for (size_t i = 0; i < 16; ++i) {
            Status[i] = status[i];
            ErrorCodes[i] = status[i] & 7;
        }
    } else {
        int codes[16] = {};
        session.ReadErrorCodes(codes);
        std::array<bool, 16> alarm1{}, alarm2{};
        if (withAlarms)
            session.ReadAlarmStates(alarm1, alarm2);
        for (size_t i = 0; i < 16; ++i) {
            ErrorCodes[i] = codes[i];
            Status[i] = uint8_t((codes[i] & 7) + (alarm1[i] ? 16 : 0) + (alarm2[i] ? 32 : 0));
        }
    }
    // In both cases the values are read after the status.
    session.ReadChannelValues(Values);
}

// ---------------------------------------------------------------------------------------------
// Sampling

QString TfDisplejGraph::ValueText(int errorCode, double value, int decimals)
{
    // Example: error 4 gives "Error 4", while error 0 formats the value 8 wide with the channel's
    // decimals.
    if (errorCode != 0)
        return QStringLiteral("Error ") + QString::number(errorCode);
    return FloatToStrWD(8, decimals, value);
}

void TfDisplejGraph::Timer1Timer()
{
    Clock &clock = CurrentClock();
    int year, month, day, hour, minute, second, msec;
    DecodeDateTime(clock.now(), year, month, day, hour, minute, second, msec);
    // Only a due tick reads; every other tick returns at once.
    if (!SampleDue(clock.tickMs(), LastSampleTick, msec, SamplePeriod))
        return;
    // The last tick moves on by exactly one period rather than to now, so a late tick does not
    // shift the ones after it.
    LastSampleTick += SamplePeriod;
    // The timer is stopped for the read so no tick is handled while the unit is being read; it is
    // restarted only if done has not begun closing.
    Timer1->stop();
    try {
        readStatusAndValues(true);
        showReading();
        FirstReading = false;
        if (!closing)
            Timer1->start();
    } catch (...) {
        // The first failure is kept for RethrowFailure and the dialog is rejected; later failures
        // are dropped.
        Timer1->stop();
        if (!failure)
            failure = std::current_exception();
        done(QDialog::Rejected);
    }
}

void TfDisplejGraph::showReading()
{
    const bool alarms = session.UnitType() > 2;
    for (int i = 0; i < 16; ++i) {
        const size_t k = size_t(i);
        const uint8_t adc = session.AdcType[k];
        if (IsValueChannel(adc)) {
            H[k]->setText(KXLanguageNumber(ValueText(ErrorCodes[k], Values[k], session.DisplayDecimals[k])));
            // Each value channel's reading, error code included, goes to the Excel controller when
            // one exists.
            if (Excel)
                Excel->WriteExcelValue(i, ErrorCodes[k], Values[k]);
        } else {
            H[k]->clear();
            // Channels with AdcType 5 show OffTexts when status bit 8 is set and OnTexts
            // otherwise.
            if (adc == 5)
                S[k]->setText((Status[k] & 8) ? session.OffTexts[k] : session.OnTexts[k]);
        }
        if (alarms) {
            A[k]->SetValue(Status[k] & 16);
            AA[k]->SetValue(Status[k] & 32);
        }
    }

    // The graph: the points are drawn onto the picture shown unless the window moves, the history
    // is cut or a value leaves the range of its axis; then the whole graph is drawn once.
    const double now = CurrentClock().now();
    xyGraph1->SetPlottingQuiet(false);
    bool redraw = false;
    const Window current{xyGraph1->XAxis()->Min(), xyGraph1->XAxis()->Max()};
    // ScrollWindow decides whether the time window must move; a move forces a full redraw.
    const Window moved = ScrollWindow(now, current, Span);
    if (moved.min != current.min || moved.max != current.max) {
        placeWindow(moved);
        redraw = true;
    }
    for (int i = 0; i < xyGraph1->SeriesCount(); ++i) {
        const TSeries *s = xyGraph1->SeriesAt(i);
        // History is cut once the first point of any series is older than TrimWhenOlder, keeping
        // the last TrimKeep; a first point at x 0 does not count.
        if (s->Count() > 0 && s->Point(0).x != 0 && s->Point(0).x < now - TrimWhenOlder) {
            TrimHistory(now - TrimKeep);
            redraw = true;
            break;
        }
    }
    for (int i = 0; i < 16; ++i) {
        const size_t k = size_t(i);
        if (!IsValueChannel(session.AdcType[k]) || ErrorCodes[k] != 0)
            continue;
        TSeries *s = xyGraph1->GetSeries(i + 1);
        s->AddPoint(now, Values[k]);
        const TAxis *y = s->YAxis();
        // An active series on an auto-sizing axis forces a full redraw when the new value leaves
        // the axis range or is the series' first point, so the axis can be resized.
        if (s->Active() && y->AutoSizing() && (Values[k] < y->Min() || Values[k] > y->Max() || s->Count() == 1))
            redraw = true;
    }
    // With none of these causes and with valid ranges, only the series are drawn onto the existing
    // picture.
    LastReadingRedrewAll = redraw || !xyGraph1->RangesValid();
    if (LastReadingRedrewAll) {
        xyGraph1->SetPlotting(true);
    } else {
        xyGraph1->SetPlottingQuiet(true);
        xyGraph1->DrawSeriesOnly();
    }
}

void TfDisplejGraph::TrimHistory(double before)
{
    // The plotting state is put back with SetPlottingQuiet once the series are rebuilt.
    const bool plotting = xyGraph1->Plotting();
    xyGraph1->SetPlottingQuiet(false);
    std::vector<TDataPoint> kept;
    for (int i = 0; i < xyGraph1->SeriesCount(); ++i) {
        TSeries *s = xyGraph1->SeriesAt(i);
        const int first = s->FirstIndexAtOrAfter(before);
        // A result of 0 or below leaves the series as it is. Otherwise the points from first
        // onwards are copied out, and then added back to the emptied series.
        if (first <= 0)
            continue;
        kept.assign(s->Points() + first, s->Points() + s->Count());
        s->Clear();
        for (const TDataPoint &p : kept)
            s->AddPoint(p.x, p.y);
    }
    xyGraph1->SetPlottingQuiet(plotting);
}

void TfDisplejGraph::placeWindow(const Window &w)
{
    TAxis *x = xyGraph1->XAxis();
    // Max first when the window moves right, so the axis never holds min above max.
    if (w.min >= x->Max()) {
        x->SetMax(w.max);
        x->SetMin(w.min);
    } else {
        x->SetMin(w.min);
        x->SetMax(w.max);
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TfDisplejGraph::Button18Click()
{
    if (Excel)
        Excel->Button18Click(LiveSheetChannelsOf(session));
}

void TfDisplejGraph::Button1Click()
{
    done(QDialog::Accepted);
}

// closing is set before the stop, so a tick still being handled does not restart the timer.
void TfDisplejGraph::done(int result)
{
    closing = true;
    Timer1->stop();
    QDialog::done(result);
}

void TfDisplejGraph::RethrowFailure()
{
    // Cleared before rethrowing, so a second call does nothing.
    if (!failure)
        return;
    std::exception_ptr f = failure;
    failure = nullptr;
    std::rethrow_exception(f);
}

void TfDisplejGraph::SpeedButton1Click()
{
    // Halves the span down to MinSpan; a click at or below it disables this button and leaves the
    // span unchanged. A halving re-enables the widen button.
    if (Span <= MinSpan) {
        SpeedButton1->setEnabled(false);
        return;
    }
    Span /= 2;
    SpeedButton2->setEnabled(true);
    spanChanged();
}

void TfDisplejGraph::SpeedButton2Click()
{
    if (Span >= MaxSpan) {
        SpeedButton2->setEnabled(false);
        return;
    }
    Span *= 2;
    SpeedButton1->setEnabled(true);
    spanChanged();
}

// The window is placed afresh around now for the new span, and the graph is drawn whole.
void TfDisplejGraph::spanChanged()
{
    xyGraph1->SetPlottingQuiet(false);
    placeWindow(PlaceWindow(CurrentClock().now(), Span));
    xyGraph1->SetPlotting(true);
}

// Channels outside 1 to 16 are ignored. The current shown flag, axis and colour are passed in and
// edited by the dialog, and a false return changes nothing. Otherwise the colour also goes to
// ChannelColours and to the button, whose caption colour is recomputed for contrast.
void TfDisplejGraph::EditChannelGraph(int channel, const QString &name)
{
    if (channel < 1 || channel > 16)
        return;
    TSeries *s = xyGraph1->GetSeries(channel);
    bool shown = s->Active();
    bool second = s->YAxis() == xyGraph1->YAxis_Second();
    TColor colour = s->LineColor();
    if (!ShowChannelGraphSettings(*fOscilo, channel, name, shown, colour, second))
        return;
    s->SetYAxis(second ? xyGraph1->YAxis_Second() : xyGraph1->YAxis());
    s->SetActive(shown);
    s->SetLineColor(colour);
    ChannelColours[size_t(channel - 1)] = colour;
    UpdateSecondAxis();
    TColorButton *b = ChannelButtons[size_t(channel - 1)];
    b->SetColor(colour);
    SetContrastCaption(b);
}

// The second axis is shown only when at least one series numbered 1 to 16 is on it.
void TfDisplejGraph::UpdateSecondAxis()
{
    bool used = false;
    for (int i = 0; i < xyGraph1->SeriesCount(); ++i) {
        const TSeries *s = xyGraph1->SeriesAt(i);
        if (s->Number() >= 1 && s->Number() <= 16 && s->YAxis() == xyGraph1->YAxis_Second())
            used = true;
    }
    xyGraph1->YAxis_Second()->SetShowAxis(used);
}

// ---------------------------------------------------------------------------------------------
// Context menu

void TfDisplejGraph::Vlastnostigrafu1Click()
{
    TxyEdit dialog(this);
    dialog.SetGraph(xyGraph1);
    Prompts().execDialog(dialog);
    // After the properties dialog the graph is repainted.
    xyGraph1->SetPlottingQuiet(true);
    xyGraph1->Repaint();
}

void TfDisplejGraph::Koprovatdoschrnky1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored even when copying throws.
    ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
    xyGraph1->CopyToClipboard();
}

void TfDisplejGraph::Uloitbitmapu1Click()
{
    // Offers graph.bmp as the default name.
    SaveGraphBitmapAs(*xyGraph1, this, QStringLiteral("graph.bmp"), BitmapSuffix::AsChosen);
}
