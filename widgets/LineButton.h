#pragma once
// Push button that shows a line sample. Owners connect clicked to the slot that opens the line
// picker.

#include <QColor>
#include <QPushButton>

class LineButton : public QPushButton
{
    Q_OBJECT

public:
    LineButton(); // no parent: the layout parents the button

    const QColor &GetColor() const { return m_Color; }
    const int &GetStyle() const { return m_Style; }
    const int &GetWidth() const { return m_Width; }

    void SetLine(int style, int width, const QColor &color);
    void SetStyle(int style);
    void SetWidth(int width);
    void SetColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_Color{Qt::darkGray};
    int m_Style = 0;
    int m_Width = 1;
};
