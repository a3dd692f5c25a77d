#pragma once
// The point list behind every plotted series: points in ascending X order, a rule for a point that
// falls on an existing X (replace, or keep both when duplicates are allowed), running X and Y
// limits for automatic axis ranges, a point limit and change notifications.
//
// Points are stored contiguously in list order; Point(i) and FirstIndexAtOrAfter give the drawing
// direct access without walking the list. Ids are given in creation order (1 for the first point)
// and are never reused until Clear.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

struct TDataPoint {
    double x = 0;
    double y = 0;
    qint32 id = 0;
};

class TDataSeries {
public:
    // Kinds passed to Changed.
    enum ChangeKind {
        ckPointAdded = 1,       // a point was added at a new X
        ckListChanged = 2,      // a point replaced or removed, the list cleared, duplicates removed
        ckUpdateReleased = 4,   // (series) update lock released with changes pending
        ckDrawingChanged = 5,   // (series) a drawing property changed
    };
    static constexpr qint32 DefaultPointLimit = 300000000;

    using TNotifyEvent = std::function<void(TDataSeries *sender)>;

    TDataSeries();
    virtual ~TDataSeries();
    TDataSeries(const TDataSeries &) = delete;
    TDataSeries &operator=(const TDataSeries &) = delete;

    // Adds a point, or replaces the point at the same X (within NumericalTolerance) unless
    // duplicates are allowed. Fires Changed(ckPointAdded) or Changed(ckListChanged).
    void AddPoint(double x, double y);
    // Removes the point with that id; false (and nothing changes) when there is none.
    bool DeletePoint(qint32 id);
    // Frees every point; count and last id become 0, the limits stale.
    void Clear();

    // Iteration in ascending X. False when the list is empty or the end is passed (the outputs are
    // then untouched). Clear, and removing the point at the iterator, end the iteration: the next
    // GetNextPoint gives false until GetFirstPoint starts again. fitted is always 0.
    bool GetFirstPoint(double &x, double &y, qint32 &id, double &fitted);
    bool GetNextPoint(double &x, double &y, qint32 &id, double &fitted);

    bool DuplicatesAllowed() const { return duplicatesAllowed_; }
    // Switching duplicates off removes every point within NumericalTolerance of the point kept
    // before it.
    void SetDuplicatesAllowed(bool value);

    double NumericalTolerance() const { return tolerance_; }
    void SetNumericalTolerance(double value) { tolerance_ = value; }

    // More points than this fire TooManyPoints (the point stays); 0 switches the test off.
    qint32 PointLimit() const { return pointLimit_; }
    void SetPointLimit(qint32 value) { pointLimit_ = value; }

    // Recomputes the four limits from all points and clears the stale flag (nothing on an empty list).
    void RecalcLimits();
    bool LimitsStale() const { return limitsStale_; }
    double XMin() const { return xMin_; }
    double XMax() const { return xMax_; }
    double YMin() const { return yMin_; }
    double YMax() const { return yMax_; }

    int Count() const { return int(points_.size()); }
    qint32 LastId() const { return lastId_; }
    // X and Y of the most recently added point.
    double LastPointX() const { return lastX_; }
    double LastPointY() const { return lastY_; }

    QString SeriesName() const { return seriesName_; }
    void SetSeriesName(const QString &name) { seriesName_ = name; }

    // Raised by TooManyPoints with the list as sender.
    TNotifyEvent OnTooManyPoints;

    // Direct access in list order, index 0 .. Count() - 1.
    const TDataPoint &Point(int index) const { return points_[size_t(index)]; }
    const TDataPoint *Points() const { return points_.data(); }
    // Index of the first point (in list order) whose X is not below x; Count() when there is none.
    // A binary search while the list is in ascending order (the normal case).
    int FirstIndexAtOrAfter(double x) const;

    // Notifications; no visible effect here. TooManyPoints raises OnTooManyPoints.
    virtual void Changed(int kind);
    virtual void TooManyPoints();

private:
    int FirstNotBelow(double x) const;
    void RemoveAt(int index);
    void NoteOrderAround(int index);

    std::vector<TDataPoint> points_;
    qint32 lastId_ = 0;
    int iterator_ = -1;   // index of the iteration's current point, -1 when none
    double xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
    bool limitsStale_ = false;
    bool ordered_ = true;   // X values ascending and no NaN: searches may bisect
    bool duplicatesAllowed_ = false;
    double tolerance_ = 0;
    qint32 pointLimit_ = DefaultPointLimit;
    double lastX_ = 0, lastY_ = 0;
    QString seriesName_ = QStringLiteral("UnNamed Series");
};
