#pragma once
// Push button that shows a colour swatch. Owners connect clicked to a slot that runs the colour
// dialog and calls SetColor with a valid result.

#include <QColor>
#include <QPushButton>

class ColorButton : public QPushButton
{
    Q_OBJECT

public:
    ColorButton(); // no parent: the layout parents the button

    const QColor &GetColor() const { return m_Color; }
    void SetColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_Color{Qt::darkGray};
};
