#pragma once
// What the two batch dialogs, "Batch foil analysis" (one polar after the other on a worker
// thread) and "Multi-threaded batch analysis" (on worker tasks), have in common: the foil
// selection, the Reynolds range or list, Mach, NCrit and the forced transitions, the analysis
// range, the output text and the log file, and the rule by which a batch finds or creates the
// polar of each foil and Reynolds number.

#include "core/TaskFeedback.h"
#include "foil/PolarConditions.h"
#include "xfoil/BatchAnalysis.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class Foil;
class FloatEdit;
class ModuleHost;
class Polar;
class Project;
class QCheckBox;
class QFile;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QXDirect;
class XFoil;

class BatchDlgBase : public QDialog
{
    Q_OBJECT

public:
    explicit BatchDlgBase(QWidget *parent = nullptr);
    ~BatchDlgBase() override;

    // Set by the module on the dialog before InitDialog: the module's solver, lists and
    // settings, and the window's project, units and styles.
    QXDirect *XDirect = nullptr;
    ModuleHost *OwnerFrame = nullptr;

    // The polar of the foil and conditions that a batch run adds to: the project's polar of the
    // same analysis, or else a new one of that definition under the generated name.
    Polar *CreatePolar(Foil *foil, double first, double mach, double ncrit);
    // Computed points enter their polar through the project, which reports the edit.
    void AddToPolar(Polar *polar, const std::vector<BatchPoint> &points);
    static QString SetPolarName(int type, double first, double mach, double ncrit)
    {
        return PolarConditions::BatchPolarName(type, first, mach, ncrit);
    }
    // The foil of that name in the project, or none.
    Foil *GetFoil(const QString &name) const;
    // The settings that the sweeps of a run read, taken once at its start.
    BatchSettings Settings() const;

    void ReadParams();
    void SetFileHeader();
    void UpdateOutput(const QString &text);
    void WriteString(const QString &text);
    bool OpenLogFile();
    void CloseLogFile();
    bool IsRunning() const { return Running; }

    // The run's cancel flag (and, for the batch that runs one polar after the other, its skip
    // requests) and progress: set by the dialog's thread, read by the workers and the solver.
    // The run also ends itself through it when it meets settings that cannot be analysed; it
    // says how the run ended until the next one starts.
    TaskFeedback Feedback;

    int Type = 0;
    double Mach = 0.0;
    double ReMin = 100000.0, ReMax = 300000.0, ReDelta = 50000.0;
    double SpecMin = 0.0, SpecMax = 1.0, SpecDelta = 0.5;
    double AlphaMin = 0.0, AlphaMax = 1.0, AlphaDelta = 0.5;
    double ClMin = 0.0, ClMax = 1.0, ClDelta = 0.1;
    double NCrit = 9.0, XTopTr = 1.0, XBotTr = 1.0;
    double *ReList = nullptr, *MaList = nullptr, *NcList = nullptr;
    bool AlphaSpec = true, FromList = false, FromZero = false, InitBL = false;
    bool Running = false;
    int IterLim = 100;
    int NReynolds = 0;
    QFile *LogFile = nullptr;
    Foil *CurFoil = nullptr;
    QStringList FoilNames;

    QRadioButton *CurrentFoilRadio, *FoilListRadio;
    QPushButton *FoilListButton;
    QRadioButton *RangeRadio, *ReListRadio;
    QPushButton *EditListButton;
    QLabel *BatchLabel, *MachLabel, *SpecLabel;
    FloatEdit *BatchMinEdit, *BatchMaxEdit, *BatchDeltaEdit, *MachEdit, *NCritEdit;
    FloatEdit *XTopEdit, *XBotEdit;
    QRadioButton *AlphaRadio, *ClRadio;
    QCheckBox *FromZeroCheck, *InitBLCheck;
    FloatEdit *SpecMinEdit, *SpecMaxEdit, *SpecDeltaEdit;
    QPushButton *AnalyzeButton, *CloseButton;
    QTextEdit *OutputText;

public slots:
    void OnFoilSelectionType();
    void OnFoilList();
    void OnRange();
    void OnAcl();
    void OnEditReList();
    void OnSpecChanged();
    void OnFromZero(int state);

protected:
    // The project the batch reads and adds to: the window's, else the module's.
    Project *project() const;
    // The list entries in use, never more than the lists hold.
    int ListCount() const;
    // Why the batch as set cannot run (after ReadParams), or nothing.
    QString RunProblem() const;
    // Tells the user the problem, in a message box and the output, and returns true when there is one.
    bool RefuseRun();
    bool UsesFoilList() const;
    virtual bool UseCurrentFoilOnly() const = 0;
    virtual void SetUseCurrentFoilOnly(bool only) = 0;
    virtual bool FixedAngle() const { return false; }
    // After the range switches between angles and lift coefficients; dialogs relabel as they need.
    virtual void RangeKindChanged() {}
    virtual void OnAnalyze() = 0;
    // Return closes from Close when idle, runs from Analyze, and otherwise moves to Analyze.
    void OnReturnKey();
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    // Asks the run under way to stop.
    virtual void CancelRun() = 0;

    QGroupBox *FoilBox, *VariablesBox, *TransitionBox, *RangeBox;
    QGridLayout *VariablesGrid;
};
