#pragma once
// Shows the properties text of one foil polar, foil operating point, wing polar or wing
// operating point in a read-only box. The owning module sets its own pointer (which chooses the
// foil or the wing mode) and the one object to show, then calls InitDialog.

#include "core/OutputSettings.h"

#include <QDialog>

class OpPoint;
class Polar;
class QTextEdit;
class QVentrix;
class QXDirect;
class UfoLookup;
class WOpp;
class WPolar;

class ObjectPropsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ObjectPropsDlg(QWidget *parent = nullptr);
    void InitDialog();

    QXDirect *xDirect = nullptr;  // set by the foil analysis module: foil mode
    QVentrix *ventrix = nullptr;  // set by the wing and plane module: wing mode
    Polar *polar = nullptr;
    OpPoint *opp = nullptr;
    WPolar *wPolar = nullptr;
    WOpp *wOpp = nullptr;
    // The window's units and export format, and where a wing polar's object is found.
    OutputSettings output;
    const UfoLookup *ufos = nullptr;

private:
    QTextEdit *m_pctrlText;
};
