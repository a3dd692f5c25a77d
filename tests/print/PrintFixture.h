#pragma once
// An engine recording against a fixed resolution on US Letter (no printer; the paper fixed, not the
// locale's), and a page drawer.

#include "print/PageCanvas.h"
#include "print/PreviewPrinter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = std::make_unique<TPreviewPrinter>();
        engine->UsePrinter = false;
        engine->FallbackDpi = 300;
        engine->FallbackPaper = QPageSize::Letter;
        ASSERT_TRUE(dir.isValid());
    }

    // A document of pages, each with a black inch square one inch from the paper's corner and
    // its page number in the middle.
    void record(int pageCount)
    {
        engine->BeginDoc();
        for (int i = 0; i < pageCount; ++i) {
            if (i > 0)
                engine->NewPage();
            PageCanvas &c = engine->GetCanvas();
            const int inch = c.PixelsPerInch();
            c.fillRect(QRect(inch, inch, inch, inch), Qt::black);
            c.setFont(QFont(QStringLiteral("Arial"), 24));
            c.drawText(QPoint(4 * inch, 5 * inch), QStringLiteral("Strana %1").arg(i + 1));
        }
        engine->EndDoc();
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    std::unique_ptr<TPreviewPrinter> engine;
    QTemporaryDir dir;
};

// Number of pages in a PDF file written by Qt (its page objects).
int PdfPageCount(const QString &fileName);
// Size in points of the first page of a PDF file written by Qt (its media box); empty when none.
QSize PdfPageSize(const QString &fileName);
