#pragma once
// "3D Styles": line style, width and colour of every element of the module's 3-D view, the
// colour of the point masses and whether the wake panels are shown. The dialog edits only its
// class-wide values; its caller copies them in before and back after an accepted run.

#include "view3d/gl/LineStyle3D.h"

#include <QDialog>

class ColorButton;
class LineButton;
class QCheckBox;

class W3dPrefsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit W3dPrefsDlg(QWidget *parent = nullptr);

    void InitDialog();

    static LineStyle3D Axis3D, Outline, VLM, XTop, XBot, XCP, Moment, IDrag, VDrag, Downwash, Wake,
        StreamLines;
    static QColor MassColor;
    static bool bWakePanels;

public slots:
    void On3DAxis();
    void OnWingColor();
    void OnTopTrans();
    void OnBotTrans();
    void OnXCP();
    void OnMoments();
    void OnIDrag();
    void OnVDrag();
    void OnDownwash();
    void OnWakePanels();
    void OnStreamLines();
    void OnVLMMesh();
    void OnShowWake();
    void OnMasses();

private:
    void SetupLayout();
    void editLine(LineStyle3D &line, LineButton *button);

    LineButton *m_pAxis, *m_pOutline, *m_pVLM, *m_pXTop, *m_pXBot, *m_pXCP, *m_pMoment, *m_pIDrag,
        *m_pVDrag, *m_pDownwash, *m_pWake, *m_pStreamLines;
    ColorButton *m_pMasses;
    QCheckBox *m_pShowWake;
};
