#pragma once
// The page area of the preview window: plays the current page scaled to the box (the paper's
// width and height map onto the box's). Mouse handling belongs to the window.

#include <QWidget>

class TPreviewPrinter;

class PagePaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PagePaintBox(QWidget *parent = nullptr);

    void SetPage(const TPreviewPrinter *engine, int index);
    int PageIndex() const { return index; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TPreviewPrinter *engine = nullptr;
    int index = 0;
};
