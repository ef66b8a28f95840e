#pragma once
// Combo box of line samples; the closed box shows one line of its own style, width and colour.
// Owners listen to the combo box's activated signal.

#include <QColor>
#include <QComboBox>

class LineCbBox : public QComboBox
{
    Q_OBJECT

public:
    LineCbBox(); // no parent: the layout parents the box

    void SetLine(int style, int width, const QColor &color); // no repaint

    int GetStyle() const { return m_Style; }
    int GetWidth() const { return m_Width; }
    QColor GetColor() const { return m_Color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_Style = 0;
    int m_Width = 1;
    QColor m_Color{255, 100, 50};
};
