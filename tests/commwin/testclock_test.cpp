// The test clock: fake time stands still while bytes are on their way over a fake line, moves by
// what a wait really lasts, and a line that never settles fails the test loudly.
#include "commwin/Komunikace.h"
#include "comm/PortMap.h"
#include "comm/ProtocolEngine.h"
#include "core/AppEnv.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/LineTimer.h"
#include "tests/support/TestClock.h"

#include <QElapsedTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A line with bytes in flight for its first `busyChecks` looks (for ever when negative).
class HeldLine : public FakeLine {
public:
    explicit HeldLine(int busyChecks) : left(busyChecks) { TestClock::instance().addLine(this); }
    ~HeldLine() override { TestClock::instance().removeLine(this); }
    bool inFlight() override
    {
        if (left > 0)
            --left;
        return left != 0;
    }
    QString flightReport() override { return QStringLiteral("held line"); }
    int left;
};

TEST(TestClockSteps, TimeWaitsForBytesInFlightAndStopsAtLineTimers)
{
    TestClock &clock = TestClock::instance();
    const uint32_t t0 = clock.tickMs();
    {
        HeldLine held(3);
        EXPECT_EQ(clock.step(1000), 0u);   // the program has something new: no time passes
        EXPECT_EQ(clock.tickMs(), t0);
        EXPECT_EQ(clock.step(1000), 1000u);
    }
    int fired = 0;
    QObject owner;
    LineTimer::singleShot(300, &owner, [&] { ++fired; });
    EXPECT_EQ(clock.step(1000), 300u);     // up to the timer, which fires
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.step(1000), 1000u);
    EXPECT_EQ(clock.tickMs() - t0, 2300u);
}

TEST(TestClockSteps, ALineThatNeverSettlesFailsLoudlyOnce)
{
    TestClock &clock = TestClock::instance();
    clock.setRealCapMs(50);
    HeldLine held(-1);
    EXPECT_NONFATAL_FAILURE(clock.step(1000), "still busy after 50 ms of real time at fake tick 1000: held line");
    const uint32_t before = clock.tickMs();
    EXPECT_EQ(clock.step(1000), 1000u);    // the rest of the test does not wait again
    EXPECT_EQ(clock.tickMs() - before, 1000u);
}

// The main thread kept from running for a while, as on a starved machine.
void stallMainThread(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
    }
}

// A reply held up in real time (the main thread busy elsewhere while it is on its way) is read as
// soon as it comes: one frame, and no fake time but the pause before reading.
class LateReplyTest : public CommEnvironment {
protected:
    FakeUnit unit{4};
};

TEST_F(LateReplyTest, AReplyLateInRealTimeIsNoTimeout)
{
    for (const bool overTcp : {true, false}) {
        SCOPED_TRACE(overTcp ? "TCP" : "pty");
        FakeUnitTcpServer server(&unit);
        FakeUnitPty pty(&unit);
        std::unique_ptr<TfKomunikace> k;
        if (overTcp) {
            ASSERT_TRUE(server.listen(0));
            k = std::make_unique<TfKomunikace>(TcpArguments(server));
        } else {
            ASSERT_TRUE(pty.open());
            SetComPortDevice(3, pty.slavePath());
            WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("NCom"), 3);
            WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("Bd"), 9600);
            k = std::make_unique<TfKomunikace>(QStringList());
        }
        // After the transport has taken the reply.
        const QMetaObject::Connection stall = QObject::connect(&unit, &FakeLinePeer::transmit, [] { stallMainThread(300); });
        unit.clearJournal();
        const uint32_t before = TestClock::instance().tickMs();
        uint8_t clockBytes[6];
        EXPECT_TRUE(k->session().ReadClock(clockBytes));
        EXPECT_EQ(TestClock::instance().tickMs() - before, ProtocolEngine::ReplyPauseMs);
        EXPECT_EQ(unit.journal().size(), 1);
        QObject::disconnect(stall);
        k.reset();
    }
}

} // namespace
