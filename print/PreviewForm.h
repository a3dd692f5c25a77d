#pragma once
// "Náhled tisku": the recorded pages of the print engine one at a time, at a zoom chosen from a
// list or changed with the zoom tool, scrolled with the bars or the hand tool, with page
// navigation and the print button (the engine's Print). Hints show as status tips in the
// window's status line.

#include <QDialog>

class PagePaintBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class TPreviewPrinter;

class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreviewForm(TPreviewPrinter *engine, QWidget *parent = nullptr);
    ~TPreviewForm() override;

    QPushButton *PrintBut = nullptr;
    QPushButton *PrevPageBut = nullptr;
    QPushButton *NextPageBut = nullptr;
    QComboBox *ZoomBox = nullptr;
    QToolButton *FitPageBut = nullptr;
    QToolButton *FitWidthBut = nullptr;
    QToolButton *ZoomCursorBut = nullptr;
    QToolButton *HandCursorBut = nullptr;
    QPushButton *CloseBut = nullptr;
    QToolButton *FirstPageSpeed = nullptr;
    QToolButton *PrevPageSpeed = nullptr;
    QToolButton *NextPageSpeed = nullptr;
    QToolButton *LastPageSpeed = nullptr;
    QToolButton *PageNumSpeed = nullptr;
    QLabel *CurPageLabel = nullptr;
    QLabel *ZoomLabel = nullptr;
    QLabel *HintLabel = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *ContainPanel = nullptr;
    QFrame *PagePanel = nullptr;
    PagePaintBox *PB1 = nullptr;

    // Zoom entries of ZoomBox.
    enum { ZoomWholePage = 0, ZoomPageWidth = 1, ZoomCustom = 2 };
    // Limits of the custom scale (the zoom tool multiplies and divides it).
    static constexpr double MinScale = 0.02;
    static constexpr double MaxScale = 32.0;

    int CurrentPage() const { return pageIndex; }
    // The scale of the last layout (1.0: the page at its real size on the screen).
    double CustomScale() const { return customScale; }
    // Screen resolution the scales refer to; 0 takes the window's logical resolution.
    void SetScreenDpi(int dpi);
    // Selects a zoom entry and lays the page out (as a change of ZoomBox).
    void SetZoomEntry(int entry);
    // Selects "Volitelně" with the given scale and lays the page out.
    void SetCustomScale(double scale);

    void ShowPage(int index);
    void UpdateNavButtons();
    // Sizes and places the page for the zoom entry and the scroll area's client size.
    void LayoutPage();
    void ZoomBoxChange();

    void PrintButClick();
    void GoToPage(int index);   // ShowPage and UpdateNavButtons
    void PageNumSpeedClick();
    void FitPageButClick();
    void FitWidthButClick();
    void ZoomCursorButClick();
    void HandCursorButClick();
    // The zoom tool at a point of the page box: left button zooms in, right button out, and the
    // point comes to the middle of the scroll area.
    void ZoomAt(const QPoint &pos, Qt::MouseButton button);

    // The zoom tool's cursor (a magnifier).
    static QCursor ZoomCursor();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    double screenDpi() const;

    TPreviewPrinter *engine;
    int pageIndex = 0;
    double customScale = 1.0;
    QPoint dragPos;
    bool dragging = false;
    bool inLayout = false;
    int fixedScreenDpi = 0;
};
