/*
 * Exercises TDataSeries, a point list that keeps points in X order, gives each new point the next
 * id, replaces a point whose X falls within the numerical tolerance unless duplicates are allowed,
 * and keeps X and Y limits that only widen until a removal marks them stale. Recorder captures the
 * change kinds and point-limit calls the series reports, and contents and xs read the series back
 * through GetFirstPoint and GetNextPoint. LinkedModel restates the insertion, removal and
 * duplicate rules on a std::list, and the randomized test runs both side by side and compares
 * order, ids, limits, stale flag and change kinds after every step.
 */
#include "graph/DataSeries.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <random>
#include <vector>

namespace {

// Records the change kinds it is told about.
class Recorder : public TDataSeries {
public:
    // The tests expect 1 for a point that was created and 2 for a replacement, a removal or a
    // clear.
    std::vector<int> kinds;
    int tooMany = 0;
    void Changed(int kind) override { kinds.push_back(kind); }
    // Forwards to the base after counting, so the base handling still runs; the point-limit test
    // counts OnTooManyPoints calls through a Recorder.
    void TooManyPoints() override
    {
        ++tooMany;
        TDataSeries::TooManyPoints();
    }
};

struct P {
    double x, y;
    qint32 id;
};

std::vector<P> contents(TDataSeries &s)
{
    std::vector<P> out;
    double x, y, f;
    qint32 id;
    // Starting with GetFirstPoint resets the series' own iterator, so each call of contents moves
    // any iteration a test has in progress; the f output is not collected.
    for (bool ok = s.GetFirstPoint(x, y, id, f); ok; ok = s.GetNextPoint(x, y, id, f))
        out.push_back({x, y, id});
    return out;
}

std::vector<double> xs(TDataSeries &s)
{
    std::vector<double> out;
    for (const P &p : contents(s))
        out.push_back(p.x);
    return out;
}

// The point list as a singly linked list, written straight from the rules: the reference the
// contiguous storage must match.
class LinkedModel {
public:
    std::list<P> pts;
    // Only ever incremented, so ids start at 1 and are never handed out twice; the model has no
    // Clear.
    qint32 lastId = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    // Set when a removal may have taken an extreme; while set, add leaves the limits alone until a
    // single remaining point or recalc sets them exactly again.
    bool stale = false;
    bool dup = false;
    // A negative tolerance makes every comparison below favour a new point, so nothing is ever
    // replaced: x - tol > tail always holds for x at or past the tail, and fabs(...) > tol always
    // holds.
    double tol = 0;
    std::vector<int> kinds;

    // With tolerance 0.5, adding 1, 1.4, 2, 1.0, 0.4 gives: 1.4 replaces 1 (0.9 is not past 1); 2
    // is appended; 1.0 walks to the head 1.4 and replaces it (0.4 apart); 0.4 stops at the head
    // 1.0 and goes in before it (0.6 apart). The result is {0.4, 1.0, 2}.
    void add(double x, double y)
    {
        bool created = false;
        if (pts.empty()) {
            pts.push_back({x, y, 0});
            created = true;
            setId(std::prev(pts.end()));
        } else if (pts.back().x > x) {
            auto it = pts.begin();
            // Stops at the last point at worst, so an out-of-order point is never placed after the
            // tail, whose X is larger.
            while (it->x < x - tol && std::next(it) != pts.end())
                ++it;
            if (dup || std::fabs(it->x - x) > tol) {
                setId(pts.insert(it, {x, y, 0}));
                created = true;
            } else {
                it->x = x;
                it->y = y;
            }
        } else if (dup || x - tol > pts.back().x) {
            pts.push_back({x, y, 0});
            setId(std::prev(pts.end()));
            created = true;
        } else {
            pts.back().x = x;
            pts.back().y = y;
        }
        // A single point, whether new or a replacement, sets the limits exactly and clears stale.
        // Otherwise the limits only widen, so a replacement never narrows them.
        if (pts.size() == 1) {
            xMin = xMax = x;
            yMin = yMax = y;
            stale = false;
        } else if (!stale) {
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        }
        kinds.push_back(created ? 1 : 2);
    }
    // Linear search by id. The ids 0 and lastId + 1 match nothing and give false. A point equal to
    // any limit marks it stale, even when another point shares that value.
    bool del(qint32 id)
    {
        for (auto it = pts.begin(); it != pts.end(); ++it)
            if (it->id == id) {
                if (it->x == xMin || it->x == xMax || it->y == yMin || it->y == yMax)
                    stale = true;
                pts.erase(it);
                kinds.push_back(2);
                return true;
            }
        return false;
    }
    // Turning duplicates on changes nothing. Turning them off keeps the first point of each run
    // whose X lies within the tolerance of the last kept point, not of the point just before it.
    void setDup(bool v)
    {
        if (v == dup)
            return;
        dup = v;
        if (v)
            return;
        if (pts.empty()) {
            // A 2 is reported whenever the limits are stale, including stale from an earlier
            // removal when nothing is erased now.
            if (stale)
                kinds.push_back(2);
            return;
        }
        auto kept = pts.begin();
        for (auto it = std::next(kept); it != pts.end();) {
            if (std::fabs(it->x - kept->x) <= tol) {
                it = pts.erase(it);
                stale = true;
            } else {
                kept = it++;
            }
        }
        if (stale)
            kinds.push_back(2);
    }
    // An empty list keeps the stale flag as it is, as the series does after Clear.
    void recalc()
    {
        if (pts.empty())
            return;
        xMin = xMax = pts.front().x;
        yMin = yMax = pts.front().y;
        for (const P &p : pts) {
            xMin = std::min(xMin, p.x);
            xMax = std::max(xMax, p.x);
            yMin = std::min(yMin, p.y);
            yMax = std::max(yMax, p.y);
        }
        stale = false;
    }

private:
    void setId(std::list<P>::iterator it) { it->id = ++lastId; }
};

} // namespace

// The replacement keeps the first point's id and reports kind 2. A new series carries a default
// name.
TEST(DataSeries, SameXReplacesTheEarlierPointAndKeepsItsId)
{
    Recorder s;
    s.AddPoint(10, 1);
    s.AddPoint(10, 2);
    const auto c = contents(s);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].y, 2);
    EXPECT_EQ(c[0].id, 1);
    EXPECT_EQ(s.kinds, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.LastPointX(), 10);
    EXPECT_EQ(s.LastPointY(), 2);
    EXPECT_EQ(s.SeriesName(), QStringLiteral("UnNamed Series"));
}

// Ids follow creation order, not position: X 5, 3, 4 get ids 1, 2, 3, so the sorted ids read 2, 3,
// 1.
TEST(DataSeries, OutOfOrderPointsGoInPlaceWithCreationIds)
{
    Recorder s;
    s.AddPoint(5, 1);
    s.AddPoint(3, 2);
    s.AddPoint(4, 3);
    const auto c = contents(s);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ((std::vector<double>{c[0].x, c[1].x, c[2].x}), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ((std::vector<qint32>{c[0].id, c[1].id, c[2].id}), (std::vector<qint32>{2, 3, 1}));
    EXPECT_EQ(s.kinds, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(s.LastId(), 3);
    // An out-of-order point at an existing X replaces it.
    s.AddPoint(4, 9);
    EXPECT_EQ(contents(s)[1].y, 9);
    EXPECT_EQ(contents(s)[1].id, 3);
    EXPECT_EQ(s.kinds.back(), 2);
}

TEST(DataSeries, DuplicatesKeepOrderOfArrivalAndSwitchingOffKeepsTheFirst)
{
    Recorder s;
    s.SetDuplicatesAllowed(true);
    s.AddPoint(5, 1);
    s.AddPoint(5, 2);
    s.AddPoint(7, 0);
    // With tolerance 0 the walk stops at the head (5 is not below 5), and the point goes in front
    // of both X = 5 points.
    s.AddPoint(5, 3);   // out of order: before the existing X = 5 points
    auto c = contents(s);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ((std::vector<double>{c[0].y, c[1].y, c[2].y, c[3].y}), (std::vector<double>{3, 1, 2, 0}));
    s.kinds.clear();
    // Of the three X = 5 points only the head (y 3) survives. The removals make the limits stale,
    // and a single kind 2 is reported for the whole call.
    s.SetDuplicatesAllowed(false);
    c = contents(s);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].y, 3);
    EXPECT_EQ(c[1].x, 7);
    EXPECT_TRUE(s.LimitsStale());
    EXPECT_EQ(s.kinds, (std::vector<int>{2}));
    s.kinds.clear();
    s.SetDuplicatesAllowed(false);   // unchanged: nothing happens
    EXPECT_TRUE(s.kinds.empty());

    Recorder two;
    two.SetDuplicatesAllowed(true);
    two.AddPoint(5, 1);
    two.AddPoint(5, 2);
    two.SetDuplicatesAllowed(false);
    c = contents(two);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].y, 1);
}

TEST(DataSeries, ToleranceMergesNearXValues)
{
    Recorder s;
    s.SetNumericalTolerance(0.5);
    s.AddPoint(1, 1);
    s.AddPoint(1.4, 2);   // within T of the tail: replaces it
    s.AddPoint(2, 3);     // beyond T: new point
    s.AddPoint(1.0, 4);   // out of order, within T of 1.4: replaces it
    s.AddPoint(0.4, 5);   // out of order, 0.6 from 1.0: new
    EXPECT_EQ(xs(s), (std::vector<double>{0.4, 1.0, 2}));
    EXPECT_EQ(s.kinds, (std::vector<int>{1, 2, 1, 2, 1}));
}

TEST(DataSeries, LimitsWidenAndGoStaleOnRemovalOfAnExtreme)
{
    TDataSeries s;
    s.AddPoint(1, 5);
    EXPECT_FALSE(s.LimitsStale());
    EXPECT_EQ(s.XMin(), 1);
    EXPECT_EQ(s.YMax(), 5);
    s.AddPoint(3, 9);
    s.AddPoint(2, -1);
    EXPECT_EQ(s.XMin(), 1);
    EXPECT_EQ(s.XMax(), 3);
    EXPECT_EQ(s.YMin(), -1);
    EXPECT_EQ(s.YMax(), 9);
    s.AddPoint(3, 0);   // a replacement never narrows
    EXPECT_EQ(s.YMax(), 9);

    TDataSeries d;
    d.AddPoint(1, 1);
    d.AddPoint(2, 10);
    d.AddPoint(3, 5);
    d.AddPoint(4, 2);
    EXPECT_TRUE(d.DeletePoint(4));   // (4, 2): X is XMax
    EXPECT_TRUE(d.LimitsStale());
    d.RecalcLimits();
    EXPECT_FALSE(d.LimitsStale());
    EXPECT_TRUE(d.DeletePoint(2));   // (2, 10) holds YMax
    EXPECT_TRUE(d.LimitsStale());
    d.RecalcLimits();
    EXPECT_EQ(d.YMax(), 5);
    EXPECT_EQ(d.XMax(), 3);
    EXPECT_FALSE(d.DeletePoint(2));   // gone
    EXPECT_FALSE(d.DeletePoint(99));

    // Stale limits do not widen; one point sets them exactly again.
    d.AddPoint(0, 100);
    // Id 5 is the point (0, 100), which holds both XMin and YMax.
    EXPECT_TRUE(d.DeletePoint(5));
    EXPECT_TRUE(d.LimitsStale());
    d.AddPoint(-5, 1000);
    EXPECT_EQ(d.YMax(), 100);
    // Clear leaves the limits stale, and RecalcLimits on the empty series leaves them so.
    d.Clear();
    EXPECT_TRUE(d.LimitsStale());
    d.RecalcLimits();   // empty: nothing happens
    EXPECT_TRUE(d.LimitsStale());
    d.AddPoint(7, 8);
    EXPECT_FALSE(d.LimitsStale());
    EXPECT_EQ(d.XMin(), 7);
    EXPECT_EQ(d.YMin(), 8);
}

TEST(DataSeries, PointLimitFiresOncePerExcessPointAndKeepsThePoint)
{
    Recorder s;
    int events = 0;
    TDataSeries *sender = nullptr;
    s.OnTooManyPoints = [&](TDataSeries *from) {
        ++events;
        sender = from;
    };
    // The handler fires on each add that takes Count past the limit, it receives the series as
    // sender, and the point is still stored as a creation. A limit of 0 turns the check off.
    s.SetPointLimit(2);
    s.AddPoint(1, 1);
    s.AddPoint(2, 1);
    EXPECT_EQ(events, 0);
    s.AddPoint(3, 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(sender, &s);
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(s.kinds.back(), 1);
    s.SetPointLimit(0);
    s.AddPoint(4, 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(TDataSeries().PointLimit(), 300000000);
}

TEST(DataSeries, ClearResetsIdsAndEndsIteration)
{
    Recorder s;
    for (int i = 0; i < 5; ++i)
        s.AddPoint(i, i);
    double x = 0, y = 0, f = 1;
    qint32 id = 0;
    ASSERT_TRUE(s.GetFirstPoint(x, y, id, f));
    // GetFirstPoint writes 0 to its last output.
    EXPECT_EQ(f, 0);
    ASSERT_TRUE(s.GetNextPoint(x, y, id, f));
    s.kinds.clear();
    s.Clear();
    EXPECT_EQ(s.kinds, (std::vector<int>{2}));
    x = y = -1;
    // After Clear, GetNextPoint returns false and leaves every output as it was, even once points
    // are added again; only GetFirstPoint restarts, and ids start again at 1.
    EXPECT_FALSE(s.GetNextPoint(x, y, id, f));
    EXPECT_EQ(x, -1) << "outputs untouched";
    s.AddPoint(9, 9);
    EXPECT_FALSE(s.GetNextPoint(x, y, id, f)) << "iteration stays ended after refilling";
    ASSERT_TRUE(s.GetFirstPoint(x, y, id, f));
    EXPECT_EQ(id, 1) << "ids start again";
    EXPECT_EQ(s.Count(), 1);
}

TEST(DataSeries, IterationSurvivesEditsAroundTheIterator)
{
    auto filled = [] {
        auto s = std::make_unique<TDataSeries>();
        for (int i = 1; i <= 5; ++i)
            s->AddPoint(i * 10, i);   // ids 1..5 at X 10..50
        return s;
    };
    double x, y, f;
    qint32 id;

    // Deleting the point at the iterator ends the iteration.
    auto s = filled();
    s->GetFirstPoint(x, y, id, f);
    s->GetNextPoint(x, y, id, f);   // at X 20 (id 2)
    EXPECT_TRUE(s->DeletePoint(2));
    EXPECT_FALSE(s->GetNextPoint(x, y, id, f));

    // Deleting before the iterator, and inserting before it, keep its place.
    s = filled();
    s->GetFirstPoint(x, y, id, f);
    s->GetNextPoint(x, y, id, f);   // at X 20
    EXPECT_TRUE(s->DeletePoint(1));
    s->AddPoint(5, 0);
    s->AddPoint(15, 0);
    ASSERT_TRUE(s->GetNextPoint(x, y, id, f));
    EXPECT_EQ(x, 30);
    // Deleting after it, and appending at the end, are seen.
    EXPECT_TRUE(s->DeletePoint(4));
    s->AddPoint(60, 0);
    ASSERT_TRUE(s->GetNextPoint(x, y, id, f));
    EXPECT_EQ(x, 50);
    ASSERT_TRUE(s->GetNextPoint(x, y, id, f));
    EXPECT_EQ(x, 60);
    EXPECT_FALSE(s->GetNextPoint(x, y, id, f));
    EXPECT_FALSE(s->GetNextPoint(x, y, id, f));

    // Removing duplicates: the iterator follows its point, or ends when that point goes.
    TDataSeries d;
    d.SetDuplicatesAllowed(true);
    for (double v : {1.0, 1.0, 2.0, 2.0, 3.0})
        d.AddPoint(v, 0);
    d.GetFirstPoint(x, y, id, f);
    d.GetNextPoint(x, y, id, f);
    d.GetNextPoint(x, y, id, f);   // first X = 2 (kept)
    d.SetDuplicatesAllowed(false);
    ASSERT_TRUE(d.GetNextPoint(x, y, id, f));
    EXPECT_EQ(x, 3);
    d.SetDuplicatesAllowed(true);
    d.AddPoint(3, 1);
    d.GetFirstPoint(x, y, id, f);
    d.GetNextPoint(x, y, id, f);
    d.GetNextPoint(x, y, id, f);
    d.GetNextPoint(x, y, id, f);   // the second X = 3 (removed)
    d.SetDuplicatesAllowed(false);
    EXPECT_FALSE(d.GetNextPoint(x, y, id, f));

    TDataSeries empty;
    EXPECT_FALSE(empty.GetFirstPoint(x, y, id, f));
    EXPECT_FALSE(empty.GetNextPoint(x, y, id, f));
}

TEST(DataSeries, FirstIndexAtOrAfter)
{
    TDataSeries s;
    // Duplicates are switched on before each add; once on, the repeated call changes nothing.
    for (double v : {1.0, 2.0, 2.0, 5.0}) {
        s.SetDuplicatesAllowed(true);
        s.AddPoint(v, 0);
    }
    struct {
        double x;
        int index;
    } cases[] = {{-1, 0}, {1, 0}, {1.5, 1}, {2, 1}, {2.1, 3}, {5, 3}, {6, 4}};
    for (const auto &c : cases)
        EXPECT_EQ(s.FirstIndexAtOrAfter(c.x), c.index) << c.x;
    EXPECT_EQ(TDataSeries().FirstIndexAtOrAfter(0), 0);
}

// Random operations against the linked-list reference: order, ids, replacement, limits, stale
// flag and change kinds agree, also with a tolerance that lets points overtake their neighbours.
TEST(DataSeries, MatchesTheLinkedListRules)
{
    // A fixed seed makes a failing round and step reproducible from the reported numbers.
    std::mt19937 rng(1234);
    // 0.0 replaces only equal X; 0.5 merges neighbours one half-step apart; 2.0 lets a replacement
    // overtake several neighbours; and -0.5 never replaces.
    const double tolerances[] = {0.0, 0.5, 2.0, -0.5};
    int unorderedSteps = 0;
    for (int round = 0; round < 400; ++round) {
        Recorder s;
        LinkedModel m;
        const double tol = tolerances[round % 4];
        s.SetNumericalTolerance(tol);
        m.tol = tol;
        for (int step = 0; step < 60; ++step) {
            // Out of 20 draws, 14 add a point, 2 delete one, 2 switch duplicates, 1 recalculates
            // the limits, and 1 queries FirstIndexAtOrAfter.
            const int op = int(rng() % 20);
            if (op < 14) {
                // X runs over 0 to 19.5 in half steps, so equal and tolerance-close X values are
                // common; Y is an integer from -50 to 49.
                const double x = double(rng() % 40) / 2.0;
                const double y = double(int(rng() % 100) - 50);
                s.AddPoint(x, y);
                m.add(x, y);
            } else if (op < 16) {
                // The range reaches one past lastId and includes 0, so deletes of missing ids are
                // compared too.
                const qint32 id = qint32(rng() % (m.lastId + 2));
                EXPECT_EQ(s.DeletePoint(id), m.del(id));
            } else if (op < 18) {
                const bool v = rng() % 2;
                s.SetDuplicatesAllowed(v);
                m.setDup(v);
            } else if (op == 18) {
                s.RecalcLimits();
                m.recalc();
            } else {
                // Queries run from -1 to 20.5 and reach past both ends of the X range.
                const double x = double(rng() % 44) / 2.0 - 1;
                int expected = 0;
                // The count stops at the first point that is not below the query. On a list out of
                // X order, a smaller X further on is not counted.
                for (const P &p : m.pts) {
                    if (!(p.x < x))
                        break;
                    ++expected;
                }
                EXPECT_EQ(s.FirstIndexAtOrAfter(x), expected);
            }
            const auto c = contents(s);
            ASSERT_EQ(c.size(), m.pts.size()) << "round " << round << " step " << step;
            auto it = m.pts.begin();
            for (size_t i = 0; i < c.size(); ++i, ++it) {
                ASSERT_EQ(c[i].x, it->x);
                ASSERT_EQ(c[i].y, it->y);
                ASSERT_EQ(c[i].id, it->id);
                ASSERT_EQ(s.Point(int(i)).x, it->x);
            }
            ASSERT_EQ(s.LimitsStale(), m.stale);
            // Limits are only compared when they are fresh and a point exists; stale limits have
            // no fixed expected value.
            if (!m.stale && !m.pts.empty()) {
                ASSERT_EQ(s.XMin(), m.xMin);
                ASSERT_EQ(s.XMax(), m.xMax);
                ASSERT_EQ(s.YMin(), m.yMin);
                ASSERT_EQ(s.YMax(), m.yMax);
            }
            ASSERT_EQ(s.kinds, m.kinds);
            if (!std::is_sorted(m.pts.begin(), m.pts.end(), [](const P &a, const P &b) { return a.x < b.x; }))
                ++unorderedSteps;
        }
    }
    EXPECT_GT(unorderedSteps, 0) << "the run must reach lists out of X order (walks instead of bisection)";
}

TEST(DataSeries, NotANumberNeverBreaksTheList)
{
    TDataSeries s;
    s.SetDuplicatesAllowed(true);
    s.AddPoint(1, 0);
    // Any comparison with NaN is false, so the NaN is neither before the tail nor replacing it,
    // and duplicates allowed appends it.
    s.AddPoint(std::nan(""), 0);   // goes to the end
    s.AddPoint(0.5, 0);            // the tail is NaN: appended too
    // The tail 0.5 is above 0.2, so the walk starts at the head; 1 is not below 0.2, and the point
    // goes in first.
    s.AddPoint(0.2, 0);            // below the tail: the walk from the head stops at 1
    const auto v = xs(s);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], 0.2);
    EXPECT_EQ(v[1], 1);
    EXPECT_TRUE(std::isnan(v[2]));
    EXPECT_EQ(v[3], 0.5);
    EXPECT_EQ(s.FirstIndexAtOrAfter(0.1), 0);
    // The NaN is not below 2, so the count stops there at 2 and never reaches the 0.5 behind it.
    EXPECT_EQ(s.FirstIndexAtOrAfter(2), 2);
}
