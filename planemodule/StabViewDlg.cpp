#include "planemodule/StabViewDlg.h"

ModuleHost *StabViewDlg::s_pMainFrame = nullptr;
QVentrix *StabViewDlg::s_pVentrix = nullptr;

StabViewDlg::StabViewDlg(QWidget *parent)
    : QWidget(parent)
{
}
