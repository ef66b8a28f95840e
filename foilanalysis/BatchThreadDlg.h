#pragma once
// "Multi-threaded batch analysis": fixed-speed polars for the current foil or a list of foils
// and a range or the list of Reynolds numbers, one foil/polar pair per worker task, each task on
// a solver of its own, on a thread pool that belongs to the dialog. The GUI thread hands the
// lowest idle task the last pair left; a task reports on completion with a posted event, and
// only then does the GUI thread enter its points into the project's polar. Closing the dialog
// cancels the run and waits for its tasks.

#include "core/TaskFeedback.h"
#include "foilanalysis/BatchDlgBase.h"

#include <QThreadPool>

#include <memory>
#include <vector>

class XFoilTask;

struct FoilPolarPair
{
    Foil *foil = nullptr;
    Polar *polar = nullptr;
};

class BatchThreadDlg : public BatchDlgBase
{
    Q_OBJECT

public:
    explicit BatchThreadDlg(QWidget *parent = nullptr);
    ~BatchThreadDlg() override;

    // Set by the module, and read back after the dialog has closed.
    bool CurrentFoilOnly = true;
    bool UpdatePolarView = false;
    // Tasks of a run: 0 takes the machine's ideal thread count.
    static int TaskCountOverride;

    void InitDialog();
    Polar *CreatePolar(Foil *foil, double re, double mach, double ncrit)
    {
        return BatchDlgBase::CreatePolar(foil, re, mach, ncrit);
    }
    void LaunchTasks();
    void DispatchNextPair();
    void CleanUp();
    void ReadParams();

    // Waits for the tasks under way and handles their completions; the run then ends.
    void StopAndWait();

    std::vector<FoilPolarPair> Pairs;
    std::vector<std::unique_ptr<XFoilTask>> Tasks;
    int PairCount = 0;
    int TaskCount = 0;
    QCheckBox *UpdatePolarViewCheck;

public slots:
    // Connected to nothing: the check box is read when a run starts.
    void OnInitBL(int state) { InitBL = state != 0; }
    void OnAnalyze() override;
    void OnClose();

protected:
    void RangeKindChanged() override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool UseCurrentFoilOnly() const override { return CurrentFoilOnly; }
    void SetUseCurrentFoilOnly(bool only) override { CurrentFoilOnly = only; }
    void CancelRun() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void TaskDone(int index);
    void EndRun();

    QThreadPool m_Pool;
    BatchSettings m_RunSettings; // read once at launch; the tasks copy it
};
