// The loading window as the monitor of a file load: its text, Stop, the gauge at the end and how
// often it moves.

#include "commwin/Nacitani.h"
#include "tests/datafile/fixtures/LoadFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

TEST_F(DataFileLoaderTest, LoadingWindowShowsProgressAndStops)
{
    TfNacitani window;
    NacitaniLoadMonitor nacitani(&window);
    // Stop is pressed as soon as the window processes events during the load.
    QTimer::singleShot(0, &window, [&] { window.BitBtn1->click(); });
    EXPECT_THROW(LoadMeasuredDataFile(*dm, write(QStringLiteral("a.kxr"), mainFixture()), false, &nacitani),
                 EUserInterrupt);
    EXPECT_EQ(data(), Rows(MainDataRows.begin(), MainDataRows.begin() + 3));
    EXPECT_EQ(window.Label1->text(), QString::fromUtf8("Probíhá načítání souboru z disku!"));
    EXPECT_TRUE(window.BitBtn1->isHidden());
    EXPECT_EQ(window.progressbar1->value(), 100);
    EXPECT_TRUE(window.isVisible());   // the caller hides it

    window.hide();
    ASSERT_TRUE(LoadMeasuredDataFile(*dm, write(QStringLiteral("b.kxr"), mainFixture()), false, &nacitani));
    EXPECT_FALSE(window.StopRequested);   // showing the window cleared the old request
    EXPECT_EQ(data(), MainDataRows);
    window.hide();

    // The gauge moves on a timer, not for every page of a long file.
    int gaugeSets = 0;
    QObject::connect(window.progressbar1, &QProgressBar::valueChanged, [&] { ++gaugeSets; });
    ASSERT_TRUE(LoadMeasuredDataFile(*dm, write(QStringLiteral("c.kxr"), pagedFile(300, 0)), false, &nacitani));
    EXPECT_LT(gaugeSets, 100);
    EXPECT_EQ(window.progressbar1->value(), 100);
    window.hide();
}
