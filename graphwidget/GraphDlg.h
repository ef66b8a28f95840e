#pragma once
// The modal "Graph Settings" dialog: the variables a graph plots, its ranges and steps, its axis,
// grid and border lines, fonts and colours. Style controls change the edited graph at once;
// ranges, steps and variables are taken by Apply and OK. Callers keep a copy of the graph and
// put it back when the dialog is cancelled.

#include <QDialog>

#include <functional>

class ColorButton;
class FloatEdit;
class LineButton;
class QCheckBox;
class QGraph;
class QListWidget;
class QPushButton;
class QTabWidget;

class GraphDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxFurtherGraphs = 30;

    explicit GraphDlg(QWidget *parent = nullptr);

    void SetParams();
    // Runs the dialog on the graph itself, so that Apply shows at once, and puts the graph's
    // settings back when it is cancelled. True when it was accepted.
    bool EditInPlace(QGraph *graph);
    void FillVariableList();
    void SetButtonColors();

    // The rows of the variable lists that a graph type offers (untranslated texts).
    static QStringList XVariableNames(int graphType);
    static QStringList YVariableNames(int graphType);

    QTabWidget *m_pTabWidget;
    QWidget *m_pScalePage, *m_pFontPage, *m_pGridPage, *m_pVariablePage;
    QListWidget *m_pctrlXSel, *m_pctrlYSel;
    QPushButton *OKButton, *CancelButton, *RestoreButton, *ApplyButton;
    QPushButton *m_pctrlTitleButton, *m_pctrlLabelButton;
    QPushButton *m_pctrlTitleClr, *m_pctrlLabelClr;
    QCheckBox *m_pctrlXAuto, *m_pctrlYAuto;
    QCheckBox *m_pctrlYInverted;
    FloatEdit *m_pctrlXMin, *m_pctrlXMax, *m_pctrlXOrigin, *m_pctrlXUnit;
    FloatEdit *m_pctrlYMin, *m_pctrlYMax, *m_pctrlYOrigin, *m_pctrlYUnit;
    QCheckBox *m_pctrlXMajGridShow, *m_pctrlYMajGridShow, *m_pctrlXMinGridShow, *m_pctrlYMinGridShow;
    QCheckBox *m_pctrlAutoXMinUnit, *m_pctrlAutoYMinUnit;
    LineButton *m_pctrlAxisStyle;
    LineButton *m_pctrlXMajGridStyle, *m_pctrlYMajGridStyle, *m_pctrlXMinGridStyle, *m_pctrlYMinGridStyle;
    FloatEdit *m_pctrlXMinorUnit, *m_pctrlYMinorUnit;
    QCheckBox *m_pctrlGraphBorder;
    ColorButton *m_pctrlGraphBack;
    LineButton *m_pctrlBorderStyle;

    QGraph *m_pGraph;
    QGraph *m_pMemGraph;
    QGraph *m_GraphArray[MaxFurtherGraphs];
    int m_NGraph; // entries of m_GraphArray in use; only the first MaxFurtherGraphs are ever read
    int m_iGraphType;
    bool m_bVariableChanged;

    // The tab shown last by any graph settings dialog.
    static int s_ActivePage;
    // Repaints the opener's view after Apply and Restore; set by the opener.
    std::function<void()> updateView;

public slots:
    void OnOK();
    void OnApply();
    void OnTitleFont();
    void OnLabelFont();
    void OnTitleColor();
    void OnLabelColor();
    void OnRestoreParams();
    void OnAutoX();
    void OnAutoY();
    void OnAutoMinGrid();
    void OnAxisStyle();
    void OnXMajGridStyle();
    void OnXMinGridStyle();
    void OnYMajGridStyle();
    void OnYMinGridStyle();
    void OnXMajGridShow(int state);
    void OnYMajGridShow(int state);
    void OnXMinGridShow(int state);
    void OnYMinGridShow(int state);
    void OnGraphBorder(int state);
    void OnGraphBackColor();
    void OnBorderStyle();
    void OnYInverted();
    void OnActivePage(int index);
    void OnVariableChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetupLayout();
    void Connect();
    int FurtherGraphCount() const;
    bool RangesAreSound();
    void ApplyRanges();
    void CopyToFurtherGraphs();
    void UpdateApplyButton();
};
