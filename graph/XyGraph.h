#pragma once
// The graph control: three axes, the look, the margins, the legend, the series kept by number, and
// the drawing into a backing image that the paint event shows.

#include "graph/Appearance.h"
#include "graph/Axis.h"
#include "graph/Dimensions.h"
#include "graph/GraphSurface.h"
#include "graph/GraphZoom.h"
#include "graph/Legend.h"

#include <QFrame>
#include <QImage>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

class GraphPage;
class QMenu;
class QPaintDevice;
class TSeries;
class TxyGraph;

// Sender and series number; the sender is the graph or the series, as each event says.
using TSeriesEvent = std::function<void(void *sender, int index)>;
using TGraphNotifyEvent = std::function<void(TxyGraph *sender)>;
using TGraphPaintEvent = std::function<void(TxyGraph *sender, GraphSurface &surface)>;
using TGraphMouseEvent = std::function<void(TxyGraph *sender, Qt::MouseButton button,
                                            Qt::KeyboardModifiers modifiers, int x, int y)>;

// An axis's value-to-pixel conversion on a surface: the unrounded offset from the plot edge and
// the pixel offset of that edge.
struct TPixelMap {
    const TAxis *axis = nullptr;
    int offset = 0;
    double Raw(double v) const { return axis->ValueToPixelF(v); }
    int Pixel(double v) const { return NearestPixel(Raw(v)) + offset; }
    // Far-out positions kept finite and well inside double's exact integers.
    static double Limit(double v) { return v < -1e15 ? -1e15 : (v > 1e15 ? 1e15 : v); }
};

class TxyGraph : public QFrame, public TAxisOwner {
    Q_OBJECT
public:
    explicit TxyGraph(QWidget *parent = nullptr);
    ~TxyGraph() override;

    TAxis *XAxis() const { return xAxis.get(); }
    TAxis *YAxis() const { return yAxis.get(); }
    TAxis *YAxis_Second() const { return yAxis2.get(); }
    TDimensions *Dimensions() const { return dimensions.get(); }
    TAppearance *Appearance() const { return appearance.get(); }
    TLegend *Legend() const { return legend.get(); }

    bool DragAllowed() const { return dragAllowed; }
    void SetDragAllowed(bool v) { dragAllowed = v; }
    // The control's colour (white) and font (Arial, 9 pixels), the defaults of the look.
    TColor Color() const { return color; }
    void SetColor(TColor v);
    QFont Font() const { return font(); }
    QMenu *PopupMenu = nullptr;

    // True: changes repaint at once, the series are drawn. Becoming true notifies rescale and
    // repaints.
    bool Plotting() const { return plotting; }
    void SetPlotting(bool v);
    // Stores Plotting without a rescale notice or a repaint.
    void SetPlottingQuiet(bool v) { plotting = v; }

    // Series by number, in ascending number order.
    TSeries *GetSeries(int n);  // creates it when missing; never null
    TSeries *AddSeries(int n);
    void ClearSeries();
    void ClearMarks();
    int SeriesCount() const { return int(series.size()); }
    TSeries *SeriesAt(int index) const { return series[size_t(index)]; }

    // The defaults of the axes, dimensions, look and legend; series, legend entries,
    // PreventFlicker, PrintBkgndColor, PrintLegend, BWPrint and DateTickType stay.
    void ResetDefaults();

    // Full drawing into the backing image (at once, also when hidden), then the window shows it.
    void Repaint();
    // Repaints when Plotting is true (the property setters).
    void PropertyChanged();
    // The series alone over the picture already shown (appended points with PreventFlicker).
    void DrawSeriesOnly();
    // Raises OnRescale when plotting, the last drawing found the ranges valid and not printing.
    void NotifyRescale();
    // Some series has points and the axis is the X axis, none, or that series' axis.
    bool HasData(const TAxis *axis) const;

    // The full drawing on another surface (printed pages, bitmaps); the screen surface returns
    // afterwards. A failure of the axis arithmetic ends the drawing and is rethrown.
    void DrawOn(const GraphSurface &surface);
    // The surface being drawn on; between drawings the screen (the control's size).
    GraphSurface &Surface();
    const QImage &BackingImage() const { return image; }

    // Plot area of a surface: inside the margins, the top margin including the legend's space.
    QRect PlotRect(const GraphSurface &g) const;
    TPixelMap PixelMap(const TAxis *axis, const GraphSurface &g) const;

    bool RangesValid() const { return rangesValid; }
    bool IsPrinting() const { return surface.printing; }
    // While set the window's paint only shows the last picture and repaints draw nothing.
    bool PrintInProgress = false;
    // The text of the failure that ended the last drawing (empty when it completed).
    QString LastDrawError() const { return lastDrawError; }
    // Full drawings made so far, on any surface.
    quint64 DrawingCount() const { return drawingCount; }

    // Public fields read and written by the views.
    bool ZoomArmed = false;
    bool ZoomDragging = false;
    double ZoomSpan = 0;
    int MaxSeriesNumber = 0;
    bool BinaryLegend = false;
    bool EventBands = false;
    bool ShowAlarms = false;
    double AlarmLimit1 = 0;
    double AlarmLimit2 = 0;
    bool Alarm1Above = false;
    bool Alarm2Above = false;
    bool AlarmsOnY2 = false;

    // Zoom state kept by the reset.
    bool Zoomed = false;
    QRect DragRect;

    // Zoom, mouse, printing, clipboard and bitmaps (GraphZoom.cpp, GraphMouse.cpp, GraphPrint.cpp,
    // GraphClipboard.cpp).
    // Zooms the X axis to [min, max] (a zoom step; OnZoom is not raised).
    void ZoomX(double min, double max);
    // One zoom step back, or out of the zoom when the stack is empty.
    void ZoomBack();
    // True remembers the unzoomed state; false restores it and empties the stack.
    void SetZoomed(bool value);
    // While zoomed the remembered values, otherwise the axes' current ones.
    double GetUnzoomedXMin() const;
    double GetUnzoomedXMax() const;
    double GetUnzoomedYMin() const;
    double GetUnzoomedYMax() const;
    double GetUnzoomedY2Min() const;
    double GetUnzoomedY2Max() const;
    const std::vector<TZoomRanges> &ZoomStack() const { return zoom.stack; }
    // Values of a column or row of the control (the last screen drawing's scales).
    double XPixelToValue(int column) const;
    double YPixelToValue(int row) const;
    double Y2PixelToValue(int row) const;
    // A legend is being dragged by its handle.
    bool LegendDragging() const { return zoom.legendDrag; }
    // Draws the graph on the current page: alone (withTop and withBottom), or as the upper or lower
    // of two graphs, the lower one taking the upper one's size factor through sharedFactor.
    void Print(GraphPage &page, bool withTop, bool withBottom, double &sharedFactor);
    // The settings, a bitmap and an SVG picture of the control's size on the clipboard.
    void CopyToClipboard();
    // A BMP of the control's size; a failed write raises EKxError naming the file.
    void SaveToBitmapFile(const QString &fileName);
    // A full drawing into a device of w x h pixels, then OnPaintEnd once more (its failure
    // ignored).
    void DrawToDevice(QPaintDevice &device, int w, int h);
    QImage DrawToImage();

    TSeriesEvent OnNewSeries;      // sender the graph
    TSeriesEvent OnDeleteSeries;   // sender the series
    TSeriesEvent OnTooManyPoints;  // sender the graph
    TSeriesEvent OnLogError;       // sender the series
    TGraphNotifyEvent OnRescale;
    TGraphNotifyEvent OnScaleError;  // never raised
    TGraphPaintEvent OnPaintEnd;
    TGraphNotifyEvent OnWantDesigner;
    TGraphNotifyEvent OnZoom;
    TGraphNotifyEvent OnClick;
    TGraphNotifyEvent OnDblClick;
    TGraphMouseEvent OnMouseDown;
    TGraphMouseEvent OnMouseMove;
    TGraphMouseEvent OnMouseUp;
    TGraphNotifyEvent OnResize;

    // Called by the series.
    void SeriesDestroyed(TSeries *s);
    void RaiseTooManyPoints(int number);
    void RaiseLogError(TSeries *s);
    void PassDuplicatesToSeries(bool v);

    // The axes' owner interface.
    void AxisRepaint() override { PropertyChanged(); }
    void AxisNotifyRescale() override { NotifyRescale(); }
    bool AxisHasData(const TAxis &axis) const override { return HasData(&axis); }
    int AxisMinSteps() const override { return appearance->MinSteps(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Zoom and mouse (GraphZoom.cpp, GraphMouse.cpp).
    void startZoomStep();
    void rememberUnzoomed();
    void zoomMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y, QPoint global);
    void zoomMouseMove(int x, int y, QPoint global);
    void zoomMouseUp(int x, int y);
    void paintOverlay(QPainter &p);
    void paintEndAgain(GraphSurface &g);
    GraphZoomState zoom;

    // The full drawing on the current surface.
    void fullDrawing();
    void dataLimits();
    void ranges();
    void background();
    void drawSeries();
    // Renders into the backing image; a failure is kept in lastDrawError.
    void renderImage(bool partial);
    // Height of a line of text ("123") in a font on the measuring device.
    int textHeight(const QFont &f) const;

    std::unique_ptr<TAxis> xAxis;
    std::unique_ptr<TAxis> yAxis;
    std::unique_ptr<TAxis> yAxis2;
    TColor color = clWhite;
    std::unique_ptr<TDimensions> dimensions;
    std::unique_ptr<TAppearance> appearance;
    std::unique_ptr<TLegend> legend;
    std::vector<TSeries *> series;
    bool plotting = false;
    bool dragAllowed = true;
    bool rangesValid = false;
    GraphSurface surface;
    QImage image;
    bool imageFresh = false;
    // A repaint asked for while the image is being drawn (an event handler changed the graph)
    // runs when that drawing ends.
    bool rendering = false;
    bool repaintPending = false;
    quint64 drawingCount = 0;
    QString lastDrawError;
};
