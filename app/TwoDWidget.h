#pragma once
// The main window's 2-D view. It draws nothing of its own: painting and input go to the active
// module, a new size to every module; without an active module it shows the background colour.

#include <QWidget>

class QXDirect;
class QVentrix;
class QAFoil;
class QXInverse;
class MainFrame;

class TwoDWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TwoDWidget(QWidget *parent = nullptr);

    QXDirect *pXDirect = nullptr;
    QVentrix *pVentrix = nullptr;
    QAFoil *pAFoil = nullptr;
    QXInverse *pXInverse = nullptr;
    MainFrame *mainFrame = nullptr;

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Tab is one of the modules' keys, not a step along the focus chain.
    bool focusNextPrevChild(bool) override { return false; }

private:
    // The widget of the active module, or null.
    QWidget *activeModule() const;
};
