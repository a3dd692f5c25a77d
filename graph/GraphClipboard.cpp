// Pictures of TxyGraph: a drawing into any device of a given size, the bitmap file, and the
// clipboard with the settings, a bitmap and an SVG picture.

#include "graph/GraphClipboard.h"
#include "graph/GraphSettingsStream.h"
#include "graph/XyGraph.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "core/SafeSaveFile.h"
#include "core/ScopeExit.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>
#include <memory>

void TxyGraph::DrawToDevice(QPaintDevice &device, int w, int h)
{
    QPainter painter(&device);
    GraphSurface g;
    g.painter = &painter;
    g.measure = nullptr;  // texts are measured on the device drawn on
    g.W = w;
    g.H = h;
    DrawOn(g);
    // Called with the same surface after DrawOn; the painter ends when it goes out of scope.
    paintEndAgain(g);
}

QImage TxyGraph::DrawToImage()
{
    // Both sides are at least 1 so that a zero-sized control still gives a valid image; the white
    // fill covers the uninitialised pixels anywhere the drawing leaves unpainted.
    QImage picture(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    DrawToDevice(picture, picture.width(), picture.height());
    return picture;
}

void TxyGraph::SaveToBitmapFile(const QString &fileName)
{
    CheckSaveTarget(fileName);   // before anything is drawn
    const QImage picture = DrawToImage();
    // The BMP is encoded in memory, so that a failed encoding throws before the file is touched
    // and SaveWholeFile gets the finished bytes at once.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImageWriter writer(&bytes, "bmp");
    if (!writer.write(picture))
        throw EFileError(fileName, FileUse::Save, Res("obrázek se nepodařilo vytvořit"));
    SaveWholeFile(fileName, bytes.data());
}

void TxyGraph::CopyToClipboard()
{
    const double xMin = xAxis->Min();
    const double xMax = xAxis->Max();
    const bool xAuto = xAxis->AutoSizing();
    // The guard restores the X range after both drawings, and also when one of them throws.
    ScopeExit xBack([&] {
        // Put back quietly: the drawings may have re-ranged an automatic time axis.
        const bool was = plotting;
        plotting = false;
        xAxis->SetMin(xMin);
        xAxis->SetMax(xMax);
        xAxis->SetAutoSizing(xAuto);
        plotting = was;
    });

    QByteArray svg;
    {
        QBuffer buffer(&svg);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size());
        generator.setViewBox(QRect(QPoint(0, 0), size()));
        // The logical DPI of the control is used so that the SVG's physical size matches the pixel
        // view box.
        generator.setResolution(logicalDpiY());
        generator.setTitle(appearance->GraphTitle());
        DrawToDevice(generator, width(), height());
    }
    const QImage bitmap = DrawToImage();

    QByteArray settings;
    {
        QBuffer buffer(&settings);
        buffer.open(QIODevice::WriteOnly);
        SaveSettingsToStream(*this, buffer);
    }

    // The unique_ptr frees the MIME data if no clipboard is found; setMimeData takes ownership of
    // it once released.
    auto data = std::make_unique<QMimeData>();
    // The clipboard offers three formats: the settings stream under the private type, the bitmap
    // as image data, and the SVG.
    data->setData(QString::fromLatin1(GraphClipboardMimeType), settings);
    data->setImageData(bitmap);
    data->setData(QStringLiteral("image/svg+xml"), svg);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw EKxError(Res("Schránku nelze otevřít."));
    clipboard->setMimeData(data.release());
}
