#pragma once
// A paint device that records what a graph draws on it: polylines, polygons, ellipses and lines
// with the pen of each call, and the clip rectangle in force; texts with their cell and whether
// they were drawn on a filled box.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <vector>

struct RecordedShape {
    enum Kind { Polyline, Polygon, Ellipse, Line } kind;
    QPolygonF points;  // the polyline or polygon, the ellipse's box corners, the line's ends
    QPen pen;
};

struct RecordedText {
    QString text;
    QRectF cell;      // from the top of the ascent to the bottom of the descent, unturned
    bool opaque;      // drawn on a box in the background colour
    bool turned;      // drawn under a rotation
    QRectF box;       // the cell where it lands on the device (turned with the text)
};

class GraphRecordingEngine : public QPaintEngine {
public:
    GraphRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            pen = state.pen();
        if (state.state() & QPaintEngine::DirtyBackgroundMode)
            opaque = state.backgroundMode() == Qt::OpaqueMode;
        if (state.state() & QPaintEngine::DirtyTransform) {
            transform = state.transform();
            turned = transform.isRotating();
        }
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const qreal up = item.ascent();
        const QRectF cell(p.x(), p.y() - up, item.width(), up + item.descent());
        texts.push_back({item.text(), cell, opaque, turned, transform.mapRect(cell)});
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawRects(const QRectF *, int) override {}
    void drawPolygon(const QPointF *p, int n, PolygonDrawMode mode) override
    {
        RecordedShape s{mode == PolylineMode ? RecordedShape::Polyline : RecordedShape::Polygon, {}, pen};
        for (int i = 0; i < n; ++i)
            s.points << p[i];
        shapes.push_back(s);
    }
    void drawEllipse(const QRectF &r) override
    {
        shapes.push_back({RecordedShape::Ellipse, QPolygonF() << r.topLeft() << r.bottomRight(), pen});
    }
    void drawLines(const QLineF *lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            shapes.push_back({RecordedShape::Line, QPolygonF() << lines[i].p1() << lines[i].p2(), pen});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<RecordedShape> shapes;
    std::vector<RecordedText> texts;
    QPen pen;
    bool opaque = false;
    bool turned = false;
    QTransform transform;

    std::vector<RecordedShape> of(RecordedShape::Kind kind) const
    {
        std::vector<RecordedShape> out;
        for (const RecordedShape &s : shapes)
            if (s.kind == kind)
                out.push_back(s);
        return out;
    }
};

class GraphRecordingDevice : public QPaintDevice {
public:
    GraphRecordingDevice(int w, int h) : width(w), height(h) {}
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable GraphRecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return width;
        case PdmHeight: return height;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 1 << 24;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int width;
    int height;
};
