// Object commands, module settings, view styles and the input handlers of the foil analysis module.
#include "foilanalysis/QXDirect.h"

#include "app/MainFrame.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "graph/QGraph.h"
#include "xfoil/XFoil.h"

#include <QKeyEvent>
#include <QSettings>

void QXDirect::LoadSettings(QSettings &) {}
void QXDirect::SaveSettings(QSettings &) {}
void QXDirect::keyPressEvent(QKeyEvent *event) { event->ignore(); }
void QXDirect::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }
void QXDirect::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void QXDirect::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void QXDirect::mouseDoubleClickEvent(QMouseEvent *event) { QWidget::mouseDoubleClickEvent(event); }
void QXDirect::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
void QXDirect::wheelEvent(QWheelEvent *event) { QWidget::wheelEvent(event); }
void QXDirect::OnAnalyze() {}
void QXDirect::OnAnimate(bool) {}
void QXDirect::OnAnimateSpeed(int) {}
void QXDirect::OnAnimateSingle() {}
void QXDirect::OnPolarProps() {}
void QXDirect::OnOpPointProps() {}
void QXDirect::OnPolarFilter() {}
void QXDirect::OnDeleteCurFoil() {}
void QXDirect::OnDeleteFoilPolars() {}
void QXDirect::OnDeletePolarOpps() {}
void QXDirect::OnDeleteFoilOpps() {}
void QXDirect::OnDefinePolar() {}
void QXDirect::OnDeleteCurPolar() {}
void QXDirect::OnResetCurPolar() {}
void QXDirect::OnXDirectStyle() {}
void QXDirect::OnRenamePolar() {}
void QXDirect::OnShowPanels() {}
void QXDirect::OnShowNeutralLine() {}
void QXDirect::OnDelCurOpp() {}
void QXDirect::OnResetXFoil() {}
void QXDirect::OnXFoilAdvanced() {}
