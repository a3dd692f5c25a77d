/*
 * Exercises the window-placement helpers. PlacedClientRect decides whether a stored place can be
 * reused for a client of a given size on the given screens; it returns the rectangle, or nothing
 * when the title bar could not be grabbed. WriteWindowPlace and ReadWindowPlace carry a place
 * through the program settings under a section name, and their output feeds PlacedClientRect
 * again. WhollyOnScreen moves a client rectangle, and cuts it when needed, so that it lies whole
 * on one screen. The tests are table-driven and tag each failure with the case's description. The
 * round-trip test clears its settings section before and after, so no earlier run's place is seen.
 */
#include "core/AppEnv.h"
#include "core/WindowPlace.h"

#include <gtest/gtest.h>

namespace {

// Settings section used only by the round-trip test, which removes it at both ends.
const QString Section = QStringLiteral("PlaceTest");

} // namespace

// A place is taken when the title bar above the client rectangle can be grabbed: a piece of it
// clear of the icon and the frame buttons lies on a screen.
TEST(WindowPlace, PlacedClientRectTakesAPlaceWhoseCaptionCanBeGrabbed)
{
    // The second screen starts at x 1280 and is only 768 high, so a client at y 800 on it lies
    // below it.
    const QList<QRect> twoScreens{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)};
    const QList<QRect> oneScreen{QRect(0, 0, 1280, 1024)};
    // Height of the title bar above the client top, in pixels. A client top of 20 puts the bar at
    // 0..19, which is just on the screen; a top of 0 puts it at -20..-1, which is on no screen.
    const int caption = 20;
    struct Case {
        const char *what;
        // Status as ReadWindowPlace gives it: 0 means nothing stored, 1 normal, 2 minimised and 3
        // maximised. Statuses 2 and 3 still carry the last normal left and top.
        int status, left, top;
        QList<QRect> screens;
        // The expected rectangle is built from the stored left and top and the size passed in; the
        // cases store no width or height.
        std::optional<QRect> placed;
        QSize size = QSize(188, 137);
    } cases[] = {
        {"never stored", 0, 40, 60, twoScreens, std::nullopt},
        {"normal", 1, 40, 60, twoScreens, QRect(40, 60, 188, 137)},
        {"stored minimised or maximised: the last normal place", 3, 40, 60, twoScreens, QRect(40, 60, 188, 137)},
        {"title bar just on the screen's top", 1, 40, 20, twoScreens, QRect(40, 20, 188, 137)},
        {"client at the screen's top: the title bar above it", 1, 40, 0, twoScreens, std::nullopt},
        {"partly left of the screen", 1, -100, 60, twoScreens, QRect(-100, 60, 188, 137)},
        {"only the top right corner on the screen", 1, -170, 60, twoScreens, std::nullopt},
        {"only the icon on the screen", 1, -180, 60, oneScreen, std::nullopt},
        {"only the frame buttons on the screen", 1, 1250, 60, oneScreen, std::nullopt},
        {"across two screens", 1, 1200, 60, twoScreens, QRect(1200, 60, 188, 137)},
        {"on the second screen", 1, 1500, 700, twoScreens, QRect(1500, 700, 188, 137)},
        {"below the second screen's bottom", 1, 1500, 800, twoScreens, std::nullopt},
        {"the second screen is gone", 1, 1500, 700, {QRect(0, 0, 1280, 1024)}, std::nullopt},
        {"top edge above every screen", 1, 40, -1, twoScreens, std::nullopt},
        {"far away", 1, -20000, -20000, twoScreens, std::nullopt},
        {"no screens to check", 1, -20000, 5, {}, QRect(-20000, 5, 188, 137)},
        {"a narrow window: all of its bar counts", 1, -30, 60, oneScreen, QRect(-30, 60, 60, 40), QSize(60, 40)},
        {"a narrow window mostly off the screen", 1, -45, 60, oneScreen, std::nullopt, QSize(60, 40)},
    };
    // Each case starts from a fresh StoredWindowPlace and sets only status, left and top.
    for (const Case &c : cases) {
        StoredWindowPlace place;
        place.status = c.status;
        place.left = c.left;
        place.top = c.top;
        EXPECT_EQ(PlacedClientRect(place, c.size, c.screens, caption), c.placed) << c.what;
    }
}

// What is written from a client rectangle places that client rectangle again, start after start;
// minimised and maximised keep the last normal place.
TEST(WindowPlace, WrittenPlaceGivesTheSameClientRectBack)
{
    // With the section removed, the read finds nothing stored and gives status 0.
    ProgramSettings().remove(Section);
    EXPECT_EQ(ReadWindowPlace(Section).status, 0);
    const QList<QRect> screen{QRect(0, 0, 1280, 1024)};
    QRect client(900, 60, 188, 165);
    // Three write, read and place cycles stand for successive starts. Each cycle places the window
    // from what the previous one wrote, so any offset added per start would show as drift in the
    // final rectangle.
    for (int start = 0; start < 3; ++start) {
        WriteWindowPlace(Section, WindowPlaceState::Normal, client);
        const StoredWindowPlace place = ReadWindowPlace(Section);
        EXPECT_EQ(place.status, 1);
        EXPECT_EQ(QRect(place.left, place.top, place.width, place.height), QRect(900, 60, 188, 165));
        const auto placed = PlacedClientRect(place, client.size(), screen, 20);
        ASSERT_TRUE(placed);
        client = *placed;
    }
    EXPECT_EQ(client, QRect(900, 60, 188, 165));

    // A maximised write sets status 3 but leaves the stored rectangle at the last normal one, not
    // the screen-sized rectangle passed in.
    WriteWindowPlace(Section, WindowPlaceState::Maximised, QRect(0, 0, 1280, 1000));
    StoredWindowPlace place = ReadWindowPlace(Section);
    EXPECT_EQ(place.status, 3);
    EXPECT_EQ(QRect(place.left, place.top, place.width, place.height), QRect(900, 60, 188, 165));
    // A minimised write sets status 2 and keeps the last normal position.
    WriteWindowPlace(Section, WindowPlaceState::Minimised, QRect(0, 0, 10, 10));
    place = ReadWindowPlace(Section);
    EXPECT_EQ(place.status, 2);
    EXPECT_EQ(QPoint(place.left, place.top), QPoint(900, 60));
    ProgramSettings().remove(Section);
}

// A window with a corner on a screen is brought onto it whole, title bar included; one larger than
// the screen is cut to it.
TEST(WindowPlace, WhollyOnScreenMovesTheWindowOntoTheScreenMostOfItIsOn)
{
    const QList<QRect> twoScreens{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)};
    const int caption = 20;
    struct Case {
        const char *what;
        QRect client;
        QList<QRect> screens;
        // Worked case: a 188x400 client at 1200,990 on one 1280x1024 screen is pushed to x
        // 1280-188 = 1092 and y 1024-400 = 624. A 300x200 client at 1250,700 overlaps screen one
        // by 30x200 and screen two by 270x68, so it goes to screen two at x 1280 and y 768-200 =
        // 568.
        QRect placed;
    } cases[] = {
        {"wholly on the screen", QRect(40, 60, 188, 400), twoScreens, QRect(40, 60, 188, 400)},
        {"only the top left corner on the screen", QRect(1200, 990, 188, 400), {QRect(0, 0, 1280, 1024)},
         QRect(1092, 624, 188, 400)},
        {"below the bottom", QRect(100, 900, 800, 600), twoScreens, QRect(100, 424, 800, 600)},
        {"left of the screen", QRect(-150, 100, 300, 200), twoScreens, QRect(0, 100, 300, 200)},
        {"title bar above the top", QRect(100, 5, 300, 200), twoScreens, QRect(100, 20, 300, 200)},
        {"mostly on the second screen", QRect(1250, 700, 300, 200), twoScreens, QRect(1280, 568, 300, 200)},
        {"larger than the screen", QRect(-10, -10, 2000, 1500), {QRect(0, 0, 1280, 1024)}, QRect(0, 20, 1280, 1004)},
        {"on no screen: the first", QRect(-5000, -5000, 300, 200), twoScreens, QRect(0, 20, 300, 200)},
        {"no screens to check", QRect(-5000, 5, 300, 200), {}, QRect(-5000, 5, 300, 200)},
    };
    // With a screen larger than the client allowed, the top is held at the caption height. The
    // oversized case becomes 1280 wide and 1024-20 = 1004 high at 0,20. With no screens, the
    // rectangle comes back unchanged.
    for (const Case &c : cases)
        EXPECT_EQ(WhollyOnScreen(c.client, c.screens, caption), c.placed) << c.what;
}
