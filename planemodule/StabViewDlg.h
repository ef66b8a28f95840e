#pragma once
// The panel of the "Stability" dock: time responses, root locus and mode animation controls.

#include <QWidget>

class ModuleHost;
class QVentrix;

class StabViewDlg : public QWidget
{
    Q_OBJECT
public:
    explicit StabViewDlg(QWidget *parent = nullptr);

    static ModuleHost *s_pMainFrame;
    static QVentrix *s_pVentrix;
};
