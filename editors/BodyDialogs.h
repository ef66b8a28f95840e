#pragma once
// The body editor's companions: its grid settings, the scale and translation dialogs (which only
// collect values; the editor applies them) and the delegate of its frame and point tables.

#include <QColor>
#include <QDialog>
#include <QItemDelegate>

class FloatEdit;
class GL3dBodyDlg;
class LineButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The display length unit shared by the body editor and its dialogs (index as in the units
// dialog: 0 mm .. 5 ft; factor = display units per metre).
struct BodyEditorUnits
{
    static inline int lengthUnit = 3;
    static inline double lengthFactor = 1.0;
    static QString Label();
    // A factor that can divide: a zero, negative or non-finite one reads as metres.
    static double Factor();
};

class BodyGridDlg : public QDialog
{
    Q_OBJECT
public:
    explicit BodyGridDlg(QWidget *parent = nullptr);
    void InitDialog();

    // One grid of a 2-D view.
    struct Grid
    {
        bool shown = false;
        int style = 1;
        int width = 1;
        QColor color{150, 150, 150};
        double unit = 0.2; // metres
    };
    // 0 body view main, 1 body view minor, 2 frame view main, 3 frame view minor.
    Grid grids[4];
    bool showScales = false;

    // A spacing the views can step with: positive and finite, else the default of that grid.
    double Spacing(int k) const;
    static double DefaultSpacing(int k);

public slots:
    void OnOK();
    void OnGrid() { OnGridToggled(0); }
    void OnGrid2() { OnGridToggled(2); }
    void OnMinGrid() { OnGridToggled(1); }
    void OnMinGrid2() { OnGridToggled(3); }
    void OnLineStyle() { OnStyle(0); }
    void OnLine2Style() { OnStyle(2); }
    void OnMinLineStyle() { OnStyle(1); }
    void OnMinLine2Style() { OnStyle(3); }

private:
    friend class TestBodyDialogs;
    void SetupLayout();
    void EnableControls();
    void OnGridToggled(int k);
    void OnStyle(int k);

    QCheckBox *m_pShowScales = nullptr;
    QCheckBox *m_pShown[4] = {};
    LineButton *m_pStyle[4] = {};
    FloatEdit *m_pUnit[4] = {};
    QLabel *m_pUnitLabel[4] = {};
    QPushButton *m_pOK = nullptr, *m_pCancel = nullptr;
};

class BodyScaleDlg : public QDialog
{
    Q_OBJECT
public:
    explicit BodyScaleDlg(GL3dBodyDlg *editor = nullptr);
    void InitDialog();

    GL3dBodyDlg *pEditor = nullptr;
    double xFactor = 1.0, yFactor = 1.0, zFactor = 1.0;
    bool frameOnly = false;
    int frameIndex = 0;

public slots:
    void OnOK();
    void OnRadio();
    void OnEditingFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TestBodyDialogs;
    void SetupLayout();
    int FrameFieldIndex() const;

    QRadioButton *m_pWholeBody = nullptr, *m_pFrameOnly = nullptr;
    FloatEdit *m_pFrameNumber = nullptr;
    FloatEdit *m_pFactor[3] = {};
    QPushButton *m_pOK = nullptr, *m_pCancel = nullptr;
};

class BodyTransDlg : public QDialog
{
    Q_OBJECT
public:
    explicit BodyTransDlg(QWidget *parent = nullptr);
    void InitDialog();

    double dx = 0.0, dy = 0.0, dz = 0.0; // metres
    bool frameOnly = false;
    int frameIndex = 1;

public slots:
    void OnOK();
    void OnFrameOnly();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TestBodyDialogs;
    void SetupLayout();

    QCheckBox *m_pFrameOnly = nullptr;
    FloatEdit *m_pFrameNumber = nullptr;
    FloatEdit *m_pShift[3] = {};
    QLabel *m_pUnitLabel[3] = {};
    QPushButton *m_pOK = nullptr, *m_pCancel = nullptr;
};

class BodyTableDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit BodyTableDelegate(QObject *parent = nullptr);
    // Decimals per column; not owned.
    void SetPrecision(const int *precision, int columns)
    {
        m_Precision = precision;
        m_Columns = columns;
    }
    int Decimals(int column) const;
    // What a cell shows: fixed-point with the column's decimals.
    QString DisplayText(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    const int *m_Precision = nullptr;
    int m_Columns = 0;
};
