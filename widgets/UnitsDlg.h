#pragma once
// Chooses the display unit of the six quantities and shows how each unit relates to the SI unit.
// The caller sets the six indices (and, for a file import, the length-only flag and question),
// calls InitDialog, runs the dialog and reads the indices back after acceptance.

#include <QDialog>

class QComboBox;
class QLabel;

class UnitsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit UnitsDlg(QWidget *parent = nullptr);
    void InitDialog();

    bool lengthOnly = false;
    int lengthUnit = 0; // 0 mm, 1 cm, 2 dm, 3 m, 4 in, 5 ft
    int areaUnit = 1;   // 0 mm², 1 cm², 2 dm², 3 m², 4 in², 5 ft²
    int massUnit = 1;   // 0 g, 1 kg, 2 oz, 3 lb
    int speedUnit = 0;  // 0 m/s, 1 km/h, 2 ft/s, 3 kt, 4 mph
    int forceUnit = 0;  // 0 N, 1 lbf
    int momentUnit = 0; // 0 N.m, 1 lbf.in, 2 lbf.ft
    // Display units per SI unit for the current choices.
    double lengthFactor = 1000.0, massFactor = 1.0, speedFactor = 1.0, forceFactor = 1.0,
           momentFactor = 1.0, areaFactor = 10000.0;
    QString question;

public slots:
    void OnSelChanged(const QString &text = QString());

private:
    enum Quantity { Length, Area, Speed, Mass, Force, Moment, QuantityCount };

    QComboBox *m_pctrlUnit[QuantityCount];
    QLabel *m_pctrlFactor[QuantityCount];  // "1 <SI unit> = f" beside the box
    QLabel *m_pctrlInverse[QuantityCount]; // "1 <unit> = 1/f <SI unit>"
    QLabel *m_pctrlQuestion;
};
