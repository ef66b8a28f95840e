#pragma once
// The display options of the foil design view: "Grid Options" (neutral line, chord ruler and
// the four grids), "L.E. Circle" and "Foil Table Columns". The module copies its values in and,
// after acceptance, back out; only the grid dialog's Apply writes into the module directly.

#include <QColor>
#include <QDialog>

class FloatEdit;
class LineButton;
class QAFoil;
class QCheckBox;
class QPushButton;

class AFoilGridDlg : public QDialog
{
    Q_OBJECT
public:
    explicit AFoilGridDlg(QAFoil *module, QWidget *parent = nullptr);
    void InitDialog();

    // Index 0 X major, 1 Y major, 2 X minor, 3 Y minor, as in the module.
    struct Line {
        bool shown = false;
        int style = 1, width = 1;
        QColor color{150, 150, 150};
        double unit = 0.05;
    };
    QAFoil *module = nullptr;
    bool neutralShown = false;
    bool scaleShown = false;
    int neutralStyle = 3, neutralWidth = 1;
    QColor neutralColor{70, 70, 70};
    Line grid[4];

    // Reads the unit fields; false, with a warning and the units unchanged, when a unit is not
    // positive or a minor unit exceeds its major one.
    bool ReadUnits();

    QCheckBox *neutralCheck = nullptr, *scaleCheck = nullptr, *gridCheck[4] = {};
    LineButton *neutralButton = nullptr, *gridButton[4] = {};
    FloatEdit *unitEdit[4] = {};
    QPushButton *applyButton = nullptr, *okButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnApply();
    void OnOK();
    void OnScale();
    void OnNeutralStyle();
    void OnNeutralShow(bool checked);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OnGridStyle(int i);
    void OnGridShow(int i, bool checked);
};

class LECircleDlg : public QDialog
{
    Q_OBJECT
public:
    explicit LECircleDlg(QWidget *parent = nullptr);
    void InitDialog();

    double radius = 1.0; // percent of the chord
    bool show = false;

    FloatEdit *radiusEdit = nullptr;
    QCheckBox *showCheck = nullptr;
    QPushButton *okButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnOK();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class AFoilTableDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Columns = 12;
    explicit AFoilTableDlg(QWidget *parent = nullptr);
    void InitDialog();

    bool shown[Columns];
    QCheckBox *check[Columns] = {};
    QPushButton *okButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnOK();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
