#pragma once
// The modal "Line Picker": edits a line style (style index, width in pixels, colour).
// Callers construct it on the stack, InitDialog with the element's triple (or the setters and
// InitDialogCurrent), exec, and on acceptance copy GetStyle, GetWidth and GetColor back.

#include <QColor>
#include <QDialog>

class LineButton;
class LineCbBox;
class LineDelegate;
class QPushButton;

class LinePickerDlg : public QDialog
{
    Q_OBJECT

public:
    explicit LinePickerDlg(QWidget *parent = nullptr);

    void InitDialog(int style, int width, const QColor &color);
    void InitDialogCurrent();

    void SetStyle(int style);
    void SetWidth(int width);
    void SetColor(const QColor &color);
    const int &GetStyle() const { return m_Style; }
    const int &GetWidth() const { return m_Width; }
    const QColor &GetColor() const { return m_Color; }

    // Brings the boxes, the sample button and the delegates in line with the triple.
    void FillBoxes();

public slots:
    void OnStyle(int row);
    void OnWidth(int row);
    void OnColor();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillRows();

    LineButton *m_pctrlColor;
    LineCbBox *m_pctrlWidth;
    LineCbBox *m_pctrlStyle;
    QPushButton *m_pctrlOK, *m_pctrlCancel;
    int m_Style = 0;
    int m_Width = 1;
    QColor m_Color{0, 255, 0};
    LineDelegate *m_pStyleDelegate;
    LineDelegate *m_pWidthDelegate;
};
