#pragma once
// The modal "XInverse Style": the line styles of the inverse design view's reference foil,
// modified foil, target spline and reflected curve. Each choice goes into the module at once;
// OK and Cancel only close the dialog.

#include "inverse/QXInverse.h"

#include <QDialog>

class LineButton;
class QXInverse;

class InverseOptionsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit InverseOptionsDlg(QWidget *parent = nullptr);
    void InitDialog();

    QXInverse *module = nullptr;
    LineButton *refFoilButton = nullptr, *modFoilButton = nullptr, *splineButton = nullptr,
               *reflectedButton = nullptr;

public slots:
    void OnRefStyle();
    void OnModStyle();
    void OnSplineStyle();
    void OnReflectedStyle();

private:
    // Runs the line picker on one style; true when it was accepted.
    bool pick(LineButton *button, QXInverse::Line line);
};
