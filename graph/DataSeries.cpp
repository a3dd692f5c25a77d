/*
 * Keeps a series' points in a vector and maintains an ordering flag, running limits, ids and an
 * iteration cursor as points are added, replaced, deleted or dropped. AddPoint places a new X
 * either at the tail or, when it falls before the last point, at the first point not below x minus
 * the tolerance, and then inserts with a fresh id or overwrites a neighbour within tolerance. The
 * flag ordered_ decides whether FirstNotBelow bisects or walks the list; NoteOrderAround clears
 * it, and RecalcLimits or Clear set it again. The shared cursor iterator_ of GetFirstPoint and
 * GetNextPoint is shifted by every insert and removal, so that iteration goes on at the same
 * point.
 */
#include "graph/DataSeries.h"

#include <algorithm>
#include <cmath>

TDataSeries::TDataSeries() = default;

TDataSeries::~TDataSeries() = default;

int TDataSeries::FirstNotBelow(double x) const
{
    // Bisection with a point-against-value comparator; it gives a correct index only while the X
    // values ascend, which is what ordered_ promises.
    if (ordered_) {
        const auto it = std::lower_bound(points_.begin(), points_.end(), x,
                                         [](const TDataPoint &p, double v) { return p.x < v; });
        return int(it - points_.begin());
    }
    const int n = Count();
    // The walk uses !(x < value), so a NaN X counts as not below any value and stops the walk at
    // that point.
    for (int i = 0; i < n; ++i)
        if (!(points_[size_t(i)].x < x))
            return i;
    return n;
}

int TDataSeries::FirstIndexAtOrAfter(double x) const
{
    return FirstNotBelow(x);
}

// A point written at index may break the ascending order (NaN, or a tolerance that lets a
// replacement pass its neighbour); from then on searches walk the list.
void TDataSeries::NoteOrderAround(int index)
{
    if (!ordered_)
        return;
    const double x = points_[size_t(index)].x;
    // A NaN X, or a neighbour on the wrong side, clears the flag; nothing here ever sets it back.
    if (std::isnan(x) || (index > 0 && x < points_[size_t(index - 1)].x)
        || (index + 1 < Count() && points_[size_t(index + 1)].x < x))
        ordered_ = false;
}

void TDataSeries::AddPoint(double x, double y)
{
    const double t = tolerance_;
    bool created = false;
    int index = 0;
    if (points_.empty()) {
        points_.push_back(TDataPoint{x, y, 0});
        created = true;
    } else if (points_.back().x > x) {
        // Before the first point not below x - T (at worst the tail).
        index = std::min(FirstNotBelow(x - t), Count() - 1);
        TDataPoint &p = points_[size_t(index)];
        if (duplicatesAllowed_ || std::fabs(p.x - x) > t) {
            points_.insert(points_.begin() + index, TDataPoint{x, y, 0});
            // An iterator at or after the insertion point moves up one, so that it still names the
            // same point.
            if (iterator_ >= index)
                ++iterator_;
            created = true;
        } else {
            p.x = x;
            p.y = y;
        }
    } else {
        index = Count() - 1;
        // At or beyond the tail, a point is appended only when it lies more than the tolerance
        // past the last X; with a tolerance of 0.1 and a last X of 3, x = 3.05 replaces that
        // point.
        if (duplicatesAllowed_ || x - t > points_.back().x) {
            points_.push_back(TDataPoint{x, y, 0});
            ++index;
            created = true;
        } else {
            points_.back().x = x;
            points_.back().y = y;
        }
    }
    if (created) {
        // The count goes through unsigned arithmetic so that a wrap past the largest id is
        // defined.
        lastId_ = qint32(quint32(lastId_) + 1u);
        points_[size_t(index)].id = lastId_;
    }
    NoteOrderAround(index);

    if (points_.size() == 1) {
        xMin_ = xMax_ = x;
        yMin_ = yMax_ = y;
        limitsStale_ = false;
    } else if (!limitsStale_) {
        if (x < xMin_)
            xMin_ = x;
        if (x > xMax_)
            xMax_ = x;
        if (y < yMin_)
            yMin_ = y;
        if (y > yMax_)
            yMax_ = y;
    }
    lastX_ = x;
    lastY_ = y;
    // The point is already stored when the limit test fires.
    if (pointLimit_ != 0 && Count() > pointLimit_)
        TooManyPoints();
    Changed(created ? ckPointAdded : ckListChanged);
}

void TDataSeries::RemoveAt(int index)
{
    points_.erase(points_.begin() + index);
    // Removing the point under the iterator ends the iteration, and later indices shift down by
    // one.
    if (iterator_ == index)
        iterator_ = -1;
    else if (iterator_ > index)
        --iterator_;
}

bool TDataSeries::DeletePoint(qint32 id)
{
    // Ids follow creation order, not X order, so the search is linear.
    const auto it = std::find_if(points_.begin(), points_.end(),
                                 [id](const TDataPoint &p) { return p.id == id; });
    if (it == points_.end())
        return false;
    const double x = it->x;
    const double y = it->y;
    RemoveAt(int(it - points_.begin()));
    // Only a point equal to one of the limits can shrink them; the limits are marked stale instead
    // of being recomputed.
    if (x == xMin_ || x == xMax_ || y == yMin_ || y == yMax_)
        limitsStale_ = true;
    Changed(ckListChanged);
    return true;
}

void TDataSeries::Clear()
{
    // Swapping with an empty vector releases the capacity as well, which clear() would keep.
    std::vector<TDataPoint>().swap(points_);
    lastId_ = 0;
    iterator_ = -1;
    ordered_ = true;
    // RecalcLimits does nothing on an empty list, so the limits stay stale until the next AddPoint
    // sets them from its single point.
    limitsStale_ = true;
    Changed(ckListChanged);
}

bool TDataSeries::GetFirstPoint(double &x, double &y, qint32 &id, double &fitted)
{
    if (points_.empty()) {
        iterator_ = -1;
        return false;
    }
    iterator_ = 0;
    const TDataPoint &p = points_.front();
    x = p.x;
    y = p.y;
    id = p.id;
    fitted = 0;
    return true;
}

bool TDataSeries::GetNextPoint(double &x, double &y, qint32 &id, double &fitted)
{
    if (iterator_ < 0)
        return false;
    // The pre-increment moves past the current point; running off the end resets the cursor, so
    // later calls keep returning false.
    if (++iterator_ >= Count()) {
        iterator_ = -1;
        return false;
    }
    const TDataPoint &p = points_[size_t(iterator_)];
    x = p.x;
    y = p.y;
    id = p.id;
    fitted = 0;
    return true;
}

void TDataSeries::SetDuplicatesAllowed(bool value)
{
    if (value == duplicatesAllowed_)
        return;
    duplicatesAllowed_ = value;
    if (value)
        return;
    // Keep the first point of every group within T of the point kept before it.
    const int n = Count();
    int kept = 0;   // points_[0 .. kept) are kept, points_[kept - 1] is the last one
    int newIterator = -1;
    // The points are compacted in place, and each one is compared with the last point kept, not
    // the last one read: with a tolerance of 0.1, X values of 1.0, 1.08 and 1.15 keep 1.0 and
    // 1.15. Because of the !(… <= tolerance_) form, a NaN difference keeps the point.
    for (int r = 0; r < n; ++r) {
        const bool keep = r == 0 || !(std::fabs(points_[size_t(r)].x - points_[size_t(kept - 1)].x) <= tolerance_);
        if (!keep) {
            limitsStale_ = true;
            continue;
        }
        // An iterator on a dropped point stays -1, which ends the iteration.
        if (r == iterator_)
            newIterator = kept;
        if (kept != r)
            points_[size_t(kept)] = points_[size_t(r)];
        ++kept;
    }
    points_.resize(size_t(kept));
    iterator_ = newIterator;
    // limitsStale_ serves as the "something was dropped" flag, but it is also true when the limits
    // were already stale.
    if (limitsStale_)
        Changed(ckListChanged);
}

void TDataSeries::RecalcLimits()
{
    if (points_.empty())
        return;
    const TDataPoint &first = points_.front();
    double xMin = first.x, xMax = first.x, yMin = first.y, yMax = first.y;
    // A NaN first X marks the list unordered at once; the loop visits the first point again
    // harmlessly, since previous starts at its X.
    bool ordered = !std::isnan(first.x);
    double previous = first.x;
    for (const TDataPoint &p : points_) {
        if (p.x < xMin)
            xMin = p.x;
        if (p.x > xMax)
            xMax = p.x;
        if (p.y < yMin)
            yMin = p.y;
        if (p.y > yMax)
            yMax = p.y;
        if (std::isnan(p.x) || p.x < previous)
            ordered = false;
        previous = p.x;
    }
    xMin_ = xMin;
    xMax_ = xMax;
    yMin_ = yMin;
    yMax_ = yMax;
    ordered_ = ordered;
    limitsStale_ = false;
}

void TDataSeries::Changed(int)
{
}

void TDataSeries::TooManyPoints()
{
    if (OnTooManyPoints)
        OnTooManyPoints(this);
}
