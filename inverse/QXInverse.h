#pragma once
// The inverse design module: the widget of the "XInverse" dock. The main window holds its
// actions, menus and tool bar (with the full/mixed radio buttons) and routes the 2-D view's
// events to it.

#include <QList>
#include <QRect>
#include <QWidget>

class ModuleHost;
class XFoil;
class Foil;
class QPainter;
class QSettings;

class QXInverse : public QWidget
{
    Q_OBJECT
public:
    explicit QXInverse(QWidget *parent = nullptr);

    // Set by the main window once all modules exist.
    ModuleHost *mainFrame = nullptr;
    XFoil *xfoil = nullptr;
    QWidget *twoDWidget = nullptr;
    QList<Foil *> *foilArray = nullptr;

    bool fullInverse = false; // full (true) or mixed (false) inverse design
    QRect viewRect;

    void LoadSettings(QSettings &settings);
    void SaveSettings(QSettings &settings);
    void SetFoil();
    void UpdateView();
    void PaintView(QPainter &painter);
    void SetRect(const QRect &rect);
    void Clear();
    void ReleaseZoom();
    void UpdateCurveActions();

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

public slots:
    void OnInverseApp();

    void OnStoreFoil() {}
    void OnExtractFoil() {}
    void OnInverseStyles() {}
    void OnResetFoilScale() {}
    void OnInsertCtrlPt() {}
    void OnRemoveCtrlPt() {}
    void OnQInitial() {}
    void OnQSpec() {}
    void OnQViscous() {}
    void OnQPoints() {}
    void OnQReflected() {}
    void OnGraphSettings() {}
    void OnZoomIn() {}
    void OnZoomX() {}
    void OnZoomY() {}
};
