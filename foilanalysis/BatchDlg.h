#pragma once
// "Batch foil analysis": polars for the current foil or a list of foils, over a range or the list
// of Reynolds numbers (or, for fixed-angle polars, over a range of angles), each swept over
// angles or lift coefficients, in the GUI thread on the module's solver. The points run through
// a FoilAnalysisRunner; the dialog shows their outcome, writes the log file "Plumo.log" and a
// live graph of the residuals, and lets the event loop run between iterations so that Skip Opp,
// Skip Polar and Cancel act.

#include "foilanalysis/BatchDlgBase.h"
#include "core/TaskFeedback.h"
#include "graph/QGraph.h"

#include <QElapsedTimer>

class GraphWidget;
class FoilAnalysisRunner;
struct FoilPointProgress;
struct FoilPointResult;

class BatchDlg : public BatchDlgBase
{
    Q_OBJECT

public:
    explicit BatchDlg(QWidget *parent = nullptr);

    static bool CurrentFoilOnly;
    static bool StoreOpps;

    void InitDialog();
    void StoreRanges();
    void StoreRangesFixedAlpha();
    Polar *CreatePolar(double first, double mach, double ncrit)
    {
        return BatchDlgBase::CreatePolar(CurFoil, first, mach, ncrit);
    }
    void RunBatch();
    void RunAlphaSequence();
    void RunReSequence();
    void AddOpPoint();
    void ResetCurves();
    void UpdateGraph(int iteration);
    void CleanUp();

    bool SkipPoint = false, SkipPolar = false;
    int Iterations = 0;
    Polar *CurPolar = nullptr;
    QGraph ResidualGraph;

    QRadioButton *TypeRadio[4];
    QCheckBox *StoreOppCheck;
    QPushButton *SkipOppButton, *SkipPolarButton;
    GraphWidget *GraphView;

public slots:
    void OnAnalyze() override;
    void OnPolarType();
    void OnSkipPoint() { SkipPoint = true; }
    void OnSkipPolar() { SkipPolar = true; }
    void OnClose();
    void OnInitBL(int state);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool UseCurrentFoilOnly() const override { return CurrentFoilOnly; }
    void SetUseCurrentFoilOnly(bool only) override { CurrentFoilOnly = only; }
    bool FixedAngle() const override { return Type == 3; }
    void CancelRun() override;

private:
    TaskFeedback Feedback; // the run's cancel flag, which the solver polls
    // Runs the events waiting; false when the run is to stop at once.
    void ProcessEvents();
    void SetupRunner(FoilAnalysisRunner &runner, QString &log);
    bool FinishPoint(const FoilPointResult &r, QString &log, bool withText);
    void ShowRanges();
    bool PrepareFoil(Foil *foil);

    // What the run computed, and why polars were passed over, for its closing line.
    int m_PointsComputed = 0;
    bool m_SkippedConditions = false, m_SkippedFoils = false, m_SkippedByUser = false;
    QString EndLine() const;

    Foil *m_HomeFoil = nullptr;   // the module's current foil when the dialog opened
    Foil *m_SolverFoil = nullptr; // the foil the solver holds
    QElapsedTimer m_LastPaint;
};
