/*
 * A modal dialog shows the outage lists on two tabs, each a read-only grid of start and end dates
 * and times. The analog tab reads DataUnit->tVypadky and the on/off tab reads tVypadkyBin. Both
 * grids are null-sourced when DataUnit is absent. Each time the dialog is shown, FormShow hides
 * the tab of any table without rows. The close button runs Button1Click under GuardedCall and then
 * accepts in every case.
 */
#include "tables/Vypadky.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "data/DataUnit.h"
#include "tables/KXDBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A page: the two headings above the outage grid.
TRxKXDBGrid *buildPage(QWidget *page, Table *table, const QString &startHeading, const QString &endHeading)
{
    auto *layout = new QVBoxLayout(page);
    auto *grid = new TRxKXDBGrid(page);
    grid->SetOptions(dgIndicator | dgColLines | dgRowLines);
    grid->SetReadOnly(true);
    grid->SetDataSource(table);
    TKXDBGridColumns &cols = grid->Columns();
    cols.Clear();
    const char *fields[4] = {"DATUM_ZAC", "CAS_ZAC", "DATUM_KON", "CAS_KON"};
    // Columns alternate. The even ones (start and end date) use format "ddddd" and are
    // right-justified, and the odd ones show the time as "tt".
    for (int i = 0; i < 4; ++i) {
        TKXColumn *c = cols.Add();
        c->SetFieldName(QLatin1String(fields[i]));
        c->DisplayFormat = i % 2 == 0 ? QStringLiteral("ddddd") : QStringLiteral("tt");
        if (i % 2 == 0)
            c->SetAlignment(TAlignment::taRightJustify);
    }
    grid->UpdateLayout();

    // Each heading spans the date and time columns of its end of the outage.
    auto *headings = new QHBoxLayout;
    headings->setSpacing(0);
    headings->addSpacing(12);
    auto *start = new QLabel(startHeading, page);
    auto *end = new QLabel(endHeading, page);
    // The start heading is as wide as the date and time columns it covers plus 2, so the end
    // heading begins over the end columns. The widths are read after UpdateLayout.
    start->setMinimumWidth(cols[0]->Width() + cols[1]->Width() + 2);
    headings->addWidget(start);
    headings->addWidget(end);
    headings->addStretch();
    layout->addLayout(headings);
    layout->addWidget(grid);
    return grid;
}

} // namespace

TfVypadky::TfVypadky(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fVypadky"));
    setWindowTitle(Res("Seznam výpadků měření"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setProperty("HelpContext", 23);
    setModal(true);
    resize(420, 360);

    auto *main = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabAnalog = new QWidget;
    TabBinary = new QWidget;
    GridAnalog = buildPage(TabAnalog, DataUnit ? DataUnit->tVypadky : nullptr, Res("První chybějící měření"),
                           Res("První měření po výpadku"));
    GridBinary = buildPage(TabBinary, DataUnit ? DataUnit->tVypadkyBin : nullptr, Res("Začátek výpadku"),
                           Res("Konec výpadku"));
    GridAnalog->setObjectName(QStringLiteral("GridAnalog"));
    GridBinary->setObjectName(QStringLiteral("GridBinary"));
    PageControl1->addTab(TabAnalog, Res("Analogové kanály"));
    PageControl1->addTab(TabBinary, Res("Binární kanály"));
    main->addWidget(PageControl1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    Button1 = new QPushButton(Res("&Zavřít"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    bottom->addWidget(Button1);
    bottom->addStretch();
    main->addLayout(bottom);
    connect(Button1, &QPushButton::clicked, this, [this] {
        // accept() runs even when Button1Click raises an error, so the dialog always closes.
        GuardedCall([&] { Button1Click(); });
        accept();
    });
}

void TfVypadky::showEvent(QShowEvent *event)
{
    // The base show runs first, then FormShow chooses the visible tabs; errors are caught by
    // GuardedCall.
    QDialog::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

void TfVypadky::FormShow()
{
    // A table that is missing, closed or empty, or whose check throws, counts as having no rows.
    auto hasRows = [](Table *t) {
        try {
            return t && t->isOpen() && !t->isEmpty();
        } catch (const std::exception &) {
            return false;
        }
    };
    const bool analog = hasRows(GridAnalog->DataSource());
    const bool binary = hasRows(GridBinary->DataSource());
    PageControl1->setTabVisible(0, analog);
    PageControl1->setTabVisible(1, binary);
    // The analog page is in front when it has rows. If neither has rows, both tabs are hidden and
    // index 1 is still chosen.
    PageControl1->setCurrentIndex(analog ? 0 : 1);
}

void TfVypadky::Button1Click() {}
