#pragma once
// A data-aware colour swatch: fills itself with the integer colour of its field (or its own colour
// when unbound), framed while it has the focus. A press or click asks for a new colour.

#include "graph/GraphSurface.h"
#include "views/FieldLink.h"

#include <QWidget>
#include <functional>
#include <optional>

class TDBColor : public QWidget {
    Q_OBJECT
public:
    explicit TDBColor(QWidget *parent = nullptr);

    void SetDataSource(Table *table) { link.SetDataSource(table); update(); }
    Table *DataSource() const { return link.DataSource(); }
    void SetDataField(const QString &field) { link.SetDataField(field); update(); }
    QString DataField() const { return link.DataField(); }
    void SetRecord(Bookmark record) { link.SetRecord(record); update(); }
    bool ReadOnly() const { return link.ReadOnly; }
    void SetReadOnly(bool v) { link.ReadOnly = v; }
    TFieldLink &Link() { return link; }

    // The control's own colour, shown when no field is bound.
    TColor Color = clWhite;
    // The colour shown: the field's integer value when bound, else Color.
    TColor ShownColour() const;

    // Raised by a left press on the swatch (the dialog asks for a colour).
    std::function<void(TDBColor *)> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TFieldLink link;
};
