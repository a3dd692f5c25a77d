/*
 * Records what a page picture draws, so tests can inspect it. ReadPage plays the picture onto a
 * RecordingDevice, whose metrics report the given resolution and size. The device's
 * RecordingPaintEngine keeps the painter's current transform and pen width from state updates. It
 * maps every text origin, line and path bound through that transform into device pixels and
 * appends them to a PageContent. Rectangles are only counted, and pixmaps are ignored.
 */
#pragma once
// Reads back what a recorded page draws: its texts (with position and boldness) and its lines,
// in the page's own pixels, by playing it onto a paint device that only records.

#include "print/PagePicture.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QString>
#include <memory>
#include <vector>

struct DrawnText {
    QPointF at;      // baseline start
    QString text;
    bool bold = false;
    QFont font;
};

struct PageContent {
    std::vector<DrawnText> texts;
    std::vector<QLineF> lines;
    // This list runs parallel to lines: the width at index i belongs to line i.
    std::vector<qreal> lineWidths;   // pen width of each line
    int rects = 0;
    int paths = 0;   // polygons and paths (strokes of wide pens)
    std::vector<QRectF> pathBounds;   // their bounding rectangles

    // Texts that contain part, in drawing order.
    std::vector<DrawnText> containing(const QString &part) const
    {
        std::vector<DrawnText> out;
        for (const DrawnText &t : texts)
            if (t.text.contains(part))
                out.push_back(t);
        return out;
    }
    bool has(const QString &text) const
    {
        for (const DrawnText &t : texts)
            if (t.text == text)
                return true;
        return false;
    }
};

class RecordingPaintEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from converting the primitives into other calls, so
    // each one reaches its matching override below.
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        // Only the changed parts of the state arrive, so the transform and the pen width keep
        // their last values until a later update changes them.
        if (state.state() & QPaintEngine::DirtyTransform)
            transform = state.transform();
        if (state.state() & QPaintEngine::DirtyPen)
            penWidth = state.pen().widthF();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The text origin is the baseline start mapped into device pixels. The font is kept whole,
        // besides its bold flag.
        content.texts.push_back({transform.map(p), item.text(), item.font().bold(), item.font()});
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            content.lines.push_back(transform.map(lines[i]));
            content.lineWidths.push_back(penWidth);
        }
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            content.lines.push_back(transform.map(QLineF(lines[i])));
            content.lineWidths.push_back(penWidth);
        }
    }
    // Rectangles are counted but not stored, so their positions cannot be checked.
    void drawRects(const QRectF *, int count) override { content.rects += count; }
    void drawRects(const QRect *, int count) override { content.rects += count; }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        // Polygons are reduced to their bounding rectangle, mapped like the paths.
        addPath(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode) override
    {
        addPath(QPolygonF(QPolygon(QList<QPoint>(points, points + count))).boundingRect());
    }
    void drawPath(const QPainterPath &path) override { addPath(path.boundingRect()); }
    void addPath(const QRectF &bounds)
    {
        ++content.paths;
        content.pathBounds.push_back(transform.mapRect(bounds));
    }
    Type type() const override { return QPaintEngine::User; }

    PageContent content;
    QTransform transform;
    qreal penWidth = 1;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(int dpi, int width, int height) : dpi(dpi), w(width), h(height) {}
    // paintEngine() is const, so the engine is mutable to be handed out as non-const.
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable RecordingPaintEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return w;
        case PdmHeight: return h;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi;
        // The physical size is derived from pixels and resolution and cut to whole millimetres.
        // For example, 2550 pixels at 300 dpi gives 215 mm.
        case PdmWidthMM: return int(w * 25.4 / dpi);
        case PdmHeightMM: return int(h * 25.4 / dpi);
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int dpi, w, h;
};

// The painter is ended before the content is copied, so all drawing still pending in it has
// reached the engine.
inline PageContent ReadPage(const QPicture &page, int dpi, int width, int height)
{
    RecordingDevice device(dpi, width, height);
    QPainter painter(&device);
    PagePicture::Play(painter, page);
    painter.end();
    return device.engine.content;
}
