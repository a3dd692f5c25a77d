// Pictures of a graph: the clipboard with its three formats and the X range given back, and the
// bitmap file of the control's size.
#include "core/Errors.h"
#include "graph/GraphClipboard.h"
#include "graph/GraphSettingsStream.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

struct Pictures : ::testing::Test {
    std::unique_ptr<TxyGraph> graph = std::make_unique<TxyGraph>();
    int paintEnds = 0;
    int throwOnCall = 0;
    double drawnMin = 0;

    void SetUp() override
    {
        graph->resize(420, 260);
        TSeries *s = graph->GetSeries(1);
        for (int i = 0; i < 48; ++i)
            s->AddPoint(45000.0 + i / 24.0, i % 5);
        graph->YAxis()->SetAutoSizing(true);
        // A time axis whose range the drawing rounds to its ticks.
        graph->XAxis()->SetShowAsTime(true);
        graph->OnPaintEnd = [this](TxyGraph *g, GraphSurface &) {
            drawnMin = g->XAxis()->Min();
            if (++paintEnds == throwOnCall)
                throw std::runtime_error("hook");
        };
        graph->SetPlotting(true);
        setRange(45000.123, 45001.877);
        paintEnds = 0;
    }
    // Set without a drawing, so that the next drawing rounds it.
    void setRange(double min, double max)
    {
        graph->SetPlottingQuiet(false);
        graph->XAxis()->SetMin(min);
        graph->XAxis()->SetMax(max);
        graph->SetPlottingQuiet(true);
    }
};

TEST_F(Pictures, ClipboardHoldsSettingsBitmapAndSvgAndTheXRangeComesBack)
{
    QGuiApplication::clipboard()->clear();
    graph->CopyToClipboard();
    EXPECT_EQ(paintEnds, 4);  // two pictures, each a full drawing and the notice once more
    EXPECT_LT(drawnMin, 45000.123);  // the drawings rounded the range to their ticks
    EXPECT_DOUBLE_EQ(graph->XAxis()->Min(), 45000.123);
    EXPECT_DOUBLE_EQ(graph->XAxis()->Max(), 45001.877);
    EXPECT_FALSE(graph->XAxis()->AutoSizing());

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->formats().contains(QString::fromLatin1(GraphClipboardMimeType)));
    {
        // The private format is the settings stream's memory variant: it loads into another graph.
        QByteArray stored = data->data(QString::fromLatin1(GraphClipboardMimeType));
        ASSERT_FALSE(stored.isEmpty());
        QBuffer buffer(&stored);
        buffer.open(QIODevice::ReadOnly);
        TxyGraph copy;
        LoadSettingsFromStream(copy, buffer);
        EXPECT_EQ(buffer.pos(), stored.size());
        EXPECT_EQ(copy.Appearance()->GraphTitle(), graph->Appearance()->GraphTitle());
    }
    ASSERT_TRUE(data->hasImage());
    const QImage bitmap = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(bitmap.size(), QSize(420, 260));
    EXPECT_EQ(bitmap.pixelColor(200, 5), QColor(Qt::white));  // the margin
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    const QString shots = QString::fromLocal8Bit(qgetenv("KX_GRAPH_SHOT_DIR"));
    if (!shots.isEmpty()) {
        bitmap.save(shots + QStringLiteral("/clipboard.png"));
        QFile out(shots + QStringLiteral("/clipboard.svg"));
        if (out.open(QIODevice::WriteOnly))
            out.write(svg);
    }
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 420 260\""));
    EXPECT_TRUE(svg.contains("<polyline") || svg.contains("<path"));
}

TEST_F(Pictures, AutomaticXRangeStaysAutomaticAndAFailedDrawingStillGivesItBack)
{
    graph->XAxis()->SetAutoSizing(true);
    graph->Repaint();
    const double min = graph->XAxis()->Min();
    graph->CopyToClipboard();
    EXPECT_TRUE(graph->XAxis()->AutoSizing());
    EXPECT_DOUBLE_EQ(graph->XAxis()->Min(), min);

    setRange(45000.3, 45000.7);
    QGuiApplication::clipboard()->clear();
    paintEnds = 0;
    throwOnCall = 3;  // the bitmap's full drawing
    EXPECT_THROW(graph->CopyToClipboard(), std::runtime_error);
    EXPECT_DOUBLE_EQ(graph->XAxis()->Min(), 45000.3);
    EXPECT_DOUBLE_EQ(graph->XAxis()->Max(), 45000.7);
    EXPECT_FALSE(graph->XAxis()->AutoSizing());
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!data || !data->hasImage());
}

TEST_F(Pictures, BitmapFileHasTheControlsSizeAndAFailedSaveNamesTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("graph.bmp"));
    graph->SaveToBitmapFile(name);
    EXPECT_EQ(paintEnds, 2);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(2), QByteArray("BM"));
    const QImage back(name);
    EXPECT_EQ(back.size(), QSize(420, 260));
    EXPECT_EQ(back.pixelColor(graph->Dimensions()->LeftMargin() + 5, 250), QColor(Qt::white));

    // A second notice that fails does not stop the file.
    throwOnCall = 4;
    graph->SaveToBitmapFile(name);
    EXPECT_EQ(paintEnds, 4);

    const QString bad = dir.filePath(QStringLiteral("missing/folder/graph.bmp"));
    try {
        graph->SaveToBitmapFile(bad);
        FAIL() << "no error";
    } catch (const EKxError &e) {
        EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
    }
}

} // namespace
