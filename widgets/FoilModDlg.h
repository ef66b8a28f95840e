#pragma once
// What the foil modification dialogs share: the working foil they preview into, the foil they
// were opened on, the module that opened them and the solver they reshape with. A dialog never
// changes the foil it was opened on; its opener stores the working foil as a new foil.

#include "xfoil/FoilReshape.h"

#include <QDialog>

#include <initializer_list>

class Foil;
class QHBoxLayout;
class QPushButton;
class XFoil;

class FoilModDlg : public QDialog
{
    Q_OBJECT
public:
    explicit FoilModDlg(QWidget *parent = nullptr);

    Foil *BufferFoil = nullptr;      // the opener's working foil, not owned
    Foil *MemFoil = nullptr;         // the foil the dialog was opened on; only read
    // The opening module: the foil analysis or the foil design module (exactly one is set).
    // Its UpdateView slot repaints the preview.
    QWidget *AnalysisModule = nullptr;
    QWidget *DesignModule = nullptr;
    bool Applied = false;            // the values in the controls are in BufferFoil
    bool Modified = false;           // an apply has changed BufferFoil

    // The solver the dialog reshapes with: the opening module's, set before InitDialog.
    XFoil *Solver = nullptr;

    // The text shown for a refused modification (empty for success).
    static QString ResultText(FoilReshape::Result result);

protected:
    // Repaints the opener's view with the preview.
    void UpdateOpenerView();
    // An information box titled "Warning" over the dialog.
    void warn(const QString &text);
    // Shows what a refused modification means; true unless the memorised foil could not even
    // be prepared, in which case the dialog's flags stay as they were.
    bool report(FoilReshape::Result result);

    // Escape rejects. Return on a button presses it; anywhere else it runs applyFromKey, sets
    // Applied and moves the focus to okButton. Other keys are ignored.
    void keyPressEvent(QKeyEvent *event) override;
    virtual void applyFromKey() {}
    QPushButton *okButton = nullptr;
    // Buttons take no part in Return of their own: the key handling above decides.
    QPushButton *makeButton(const QString &text);
    // The buttons in a row, separated by stretches.
    static QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons);

    // The texts of the edit fields and the states of the check boxes as last applied (or
    // shown at opening). Fields report the end of editing also when the focus merely passes
    // through them; only a real change may mark the dialog as not applied.
    void rememberControls();
    bool controlsChanged() const;

private:
    QStringList controlState() const;
    QStringList m_appliedState;
};
