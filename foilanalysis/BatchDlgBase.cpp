/*
 * Builds the input controls shared by the batch dialogs, turns their fields into run parameters,
 * and provides the polar, log and output services that a run uses. Values travel from the fields
 * through ReadParams into members, and Settings then copies the sweep part of those members for
 * the run. RunProblem looks at the fields themselves, so it judges what was typed and not what
 * ReadParams made of it. The angle and lift ranges are remembered separately, which lets the radio
 * buttons switch between them without losing either. While Running is set, closing the dialog asks
 * the run to cancel instead.
 */
#include "foilanalysis/BatchDlgBase.h"

#include "core/Streams.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foil/PolarConditions.h"
#include "foilanalysis/QXDirect.h"
#include "foilanalysis/ReListDlg.h"
#include "project/Project.h"
#include "project/ProjectEdit.h"
#include "project/ProjectFile.h"
#include "widgets/FloatEdit.h"
#include "widgets/FoilSelectionDlg.h"
#include "widgets/ModuleHost.h"
#include "xfoil/XFoil.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <limits>


// Creates the controls and group boxes but gives the dialog itself no layout: the derived dialog
// places the boxes and buttons and connects Analyze and Close, as BatchThreadDlg does. Until a box
// is placed in a layout it has no parent to delete it.
BatchDlgBase::BatchDlgBase(QWidget *parent)
    : QDialog(parent)
{
    FoilBox = new QGroupBox(tr("Foil Selection"));
    CurrentFoilRadio = new QRadioButton(tr("Current foil only"));
    FoilListRadio = new QRadioButton(tr("Foil list"));
    FoilListButton = new QPushButton(tr("Foil list"));
    auto *foilLayout = new QHBoxLayout;
    foilLayout->addWidget(CurrentFoilRadio);
    foilLayout->addWidget(FoilListRadio);
    foilLayout->addStretch(1);
    foilLayout->addWidget(FoilListButton);
    FoilBox->setLayout(foilLayout);

    VariablesBox = new QGroupBox(tr("Batch Variables"));
    RangeRadio = new QRadioButton(tr("Range"));
    ReListRadio = new QRadioButton(tr("Re List"));
    EditListButton = new QPushButton(tr("Edit List"));
    BatchLabel = new QLabel(tr("Reynolds="));
    BatchLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MachLabel = new QLabel(tr("Mach="));
    MachLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *ncritLabel = new QLabel(tr("NCrit="));
    ncritLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BatchMinEdit = new FloatEdit(100000.0, 0);
    BatchMaxEdit = new FloatEdit(150000.0, 0);
    BatchDeltaEdit = new FloatEdit(50000.0, 0);
    MachEdit = new FloatEdit(0.0, 3);
    NCritEdit = new FloatEdit(9.0, 2);
    VariablesGrid = new QGridLayout;
    VariablesGrid->addWidget(RangeRadio, 1, 1);
    VariablesGrid->addWidget(ReListRadio, 1, 2);
    VariablesGrid->addWidget(EditListButton, 1, 3);
    // These headings serve both grids, the batch variables here and the analysis range below.
    // Column i + 2 puts Min, Max and Increment over the edits in columns 2, 3 and 4.
    const QStringList heads{tr("Min"), tr("Max"), tr("Increment")};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(heads[i]);
        l->setAlignment(Qt::AlignCenter);
        VariablesGrid->addWidget(l, 2, i + 2);
    }
    VariablesGrid->addWidget(BatchLabel, 3, 1);
    VariablesGrid->addWidget(BatchMinEdit, 3, 2);
    VariablesGrid->addWidget(BatchMaxEdit, 3, 3);
    VariablesGrid->addWidget(BatchDeltaEdit, 3, 4);
    VariablesGrid->addWidget(MachLabel, 4, 1);
    VariablesGrid->addWidget(MachEdit, 4, 2);
    VariablesGrid->addWidget(ncritLabel, 5, 1);
    VariablesGrid->addWidget(NCritEdit, 5, 2);
    VariablesBox->setLayout(VariablesGrid);

    TransitionBox = new QGroupBox(tr("Forced transitions"));
    XTopEdit = new FloatEdit(1.0, 2);
    XBotEdit = new FloatEdit(1.0, 2);
    auto *trGrid = new QGridLayout;
    auto *topLabel = new QLabel(tr("Top transition location (x/c)"));
    auto *botLabel = new QLabel(tr("Bottom transition location (x/c)"));
    topLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    botLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    trGrid->addWidget(topLabel, 1, 0);
    trGrid->addWidget(XTopEdit, 1, 1);
    trGrid->addWidget(botLabel, 2, 0);
    trGrid->addWidget(XBotEdit, 2, 1);
    trGrid->setColumnStretch(0, 4);
    trGrid->setColumnStretch(1, 1);
    TransitionBox->setLayout(trGrid);

    RangeBox = new QGroupBox(tr("Analysis Range"));
    AlphaRadio = new QRadioButton(tr("Alpha"));
    ClRadio = new QRadioButton(tr("Cl"));
    FromZeroCheck = new QCheckBox(tr("From Zero"));
    SpecLabel = new QLabel(tr("Spec ="));
    SpecLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpecMinEdit = new FloatEdit(0.0, 2);
    SpecMaxEdit = new FloatEdit(1.0, 2);
    SpecDeltaEdit = new FloatEdit(0.5, 2);
    auto *rangeGrid = new QGridLayout;
    rangeGrid->addWidget(new QLabel(tr("Specify")), 1, 1);
    rangeGrid->addWidget(AlphaRadio, 1, 2);
    rangeGrid->addWidget(ClRadio, 1, 3);
    rangeGrid->addWidget(FromZeroCheck, 1, 4);
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(heads[i]);
        l->setAlignment(Qt::AlignCenter);
        rangeGrid->addWidget(l, 2, i + 2);
    }
    rangeGrid->addWidget(SpecLabel, 3, 1);
    rangeGrid->addWidget(SpecMinEdit, 3, 2);
    rangeGrid->addWidget(SpecMaxEdit, 3, 3);
    rangeGrid->addWidget(SpecDeltaEdit, 3, 4);
    RangeBox->setLayout(rangeGrid);

    InitBLCheck = new QCheckBox(tr("Initialize BLs between polars"));
    AnalyzeButton = new QPushButton(tr("Analyze"));
    AnalyzeButton->setAutoDefault(true);
    CloseButton = new QPushButton(tr("Close"));
    CloseButton->setAutoDefault(false);

    OutputText = new QTextEdit;
    OutputText->setReadOnly(true);
    OutputText->setLineWrapMode(QTextEdit::NoWrap);
    OutputText->setWordWrapMode(QTextOption::NoWrap);

    // The foil buttons use clicked, which setChecked does not emit, so code that sets them must
    // also enable or disable FoilListButton itself. The range and Alpha/Cl buttons below use
    // toggled, which also fires when code changes their state.
    connect(CurrentFoilRadio, &QRadioButton::clicked, this, &BatchDlgBase::OnFoilSelectionType);
    connect(FoilListRadio, &QRadioButton::clicked, this, &BatchDlgBase::OnFoilSelectionType);
    connect(FoilListButton, &QPushButton::clicked, this, &BatchDlgBase::OnFoilList);
    connect(RangeRadio, &QRadioButton::toggled, this, &BatchDlgBase::OnRange);
    connect(ReListRadio, &QRadioButton::toggled, this, &BatchDlgBase::OnRange);
    connect(EditListButton, &QPushButton::clicked, this, &BatchDlgBase::OnEditReList);
    connect(AlphaRadio, &QRadioButton::toggled, this, &BatchDlgBase::OnAcl);
    connect(ClRadio, &QRadioButton::toggled, this, &BatchDlgBase::OnAcl);
    connect(FromZeroCheck, &QCheckBox::stateChanged, this, &BatchDlgBase::OnFromZero);
    for (FloatEdit *e : {SpecMinEdit, SpecMaxEdit, SpecDeltaEdit})
        connect(e, &FloatEdit::editingFinished, this, &BatchDlgBase::OnSpecChanged);
    // RunProblem refuses what is out of range, naming the field.
    for (FloatEdit *e : {BatchMinEdit, BatchMaxEdit, BatchDeltaEdit, MachEdit, NCritEdit, XTopEdit, XBotEdit,
                         SpecMinEdit, SpecMaxEdit, SpecDeltaEdit})
    {
        // The lower limit has to be lowest(), since min() of a double is the smallest positive
        // normal number and would shut out zero and negative entries.
        e->SetMin(std::numeric_limits<double>::lowest());
        e->SetMax(std::numeric_limits<double>::max());
    }
}

// Closing through CloseLogFile also takes the file away from the module's solver, which can
// outlive this dialog.
BatchDlgBase::~BatchDlgBase()
{
    CloseLogFile();
}

// If one of the three arrays is missing the list counts as empty, because each entry needs a value
// from all of them. Otherwise a negative NReynolds gives 0 and one above QXDirect::ReListSize
// gives that size, so loops up to this count stay inside the arrays.
int BatchDlgBase::ListCount() const
{
    if (!ReList || !MaList || !NcList)
        return 0;
    return std::clamp(NReynolds, 0, int(QXDirect::ReListSize));
}

// Collects each field as validity, value and text, together with the current labels, and leaves
// the verdict to PolarConditions::BatchProblem. Reading the fields matters because ReadParams
// replaces some entries: a minimum Reynolds number of 0 is already the increment in ReMin, but
// still 0 here.
QString BatchDlgBase::RunProblem() const
{
    const auto entry = [](const FloatEdit *edit) {
        return PolarConditions::RangeEntry{edit->IsValid(), edit->Value(), edit->text()};
    };
    PolarConditions::BatchEntries e;
    e.fromList = FromList;
    e.listCount = ListCount();
    e.fixedAngle = FixedAngle();
    e.alphaSpec = AlphaSpec;
    e.foilList = UsesFoilList();
    e.foilCount = int(FoilNames.size());
    e.batchLabel = BatchLabel->text();
    e.machLabel = MachLabel->text();
    e.specLabel = SpecLabel->text();
    e.batchMin = entry(BatchMinEdit);
    e.batchMax = entry(BatchMaxEdit);
    e.batchDelta = entry(BatchDeltaEdit);
    e.mach = entry(MachEdit);
    e.nCrit = entry(NCritEdit);
    e.xTop = entry(XTopEdit);
    e.xBot = entry(XBotEdit);
    e.specMin = entry(SpecMinEdit);
    e.specMax = entry(SpecMaxEdit);
    e.specDelta = entry(SpecDeltaEdit);
    return PolarConditions::BatchProblem(e);
}

// Clears the output before reporting, so a caller must ask this before it writes anything of the
// new run. An empty problem leaves the output untouched and returns false.
bool BatchDlgBase::RefuseRun()
{
    const QString problem = RunProblem();
    if (problem.isEmpty())
        return false;
    OutputText->clear();
    UpdateOutput(problem + "\n");
    QMessageBox::warning(this, tr("Warning"), problem);
    return true;
}

bool BatchDlgBase::UsesFoilList() const
{
    return !UseCurrentFoilOnly();
}

// When the window has a project, its answer is final, even if it finds no foil. The module's own
// foils are searched by exact name just when there is no such project.
Foil *BatchDlgBase::GetFoil(const QString &name) const
{
    if (OwnerFrame && OwnerFrame->GetProject())
        return OwnerFrame->GetProject()->GetFoil(name);
    if (XDirect)
        for (Foil *f : XDirect->foils())
            if (f->name == name)
                return f;
    return nullptr;
}

Project *BatchDlgBase::project() const
{
    Project *project = ProjectOf(OwnerFrame);
    if (!project && XDirect) project = XDirect->project();
    return project;
}

// Returns null without a foil or a project, and callers have to pass over that pair. The parameter
// first is the Reynolds number for the polars of a Reynolds sweep; Type and the forced transitions
// come from the members, so ReadParams must have run before. Without a window the colour function
// stays empty.
Polar *BatchDlgBase::CreatePolar(Foil *foil, double first, double mach, double ncrit)
{
    Project *project = this->project();
    if (!foil || !project) return nullptr;
    std::function<QColor()> color;
    if (OwnerFrame) color = [this] { return OwnerFrame->GetUnusedColor(Project::PolarColor); };
    return project->BatchPolar(foil->name, Type, first, mach, ncrit, XTopTr, XBotTr, color);
}

// The whole vector goes in through a single EditIn call, so a set of points is one edit of the
// polar and not one edit per point. The points are added in the order given.
void BatchDlgBase::AddToPolar(Polar *polar, const std::vector<BatchPoint> &points)
{
    EditIn(project(), polar, [&points](Polar &p) {
        for (const BatchPoint &point : points) point.AddTo(p);
    });
}

// Carries the remembered angle and lift ranges, not SpecMin, SpecMax and SpecDelta. A range just
// read from the fields therefore has to be copied into AlphaMin or ClMin and their companions
// before this is called. Without a module, autoInitBL is true.
BatchSettings BatchDlgBase::Settings() const
{
    BatchSettings s;
    s.alphaSpec = AlphaSpec;
    s.fromZero = FromZero;
    s.initBL = InitBL;
    s.autoInitBL = XDirect ? XDirect->RestartsBoundaryLayers() : true;
    s.iterLim = IterLim;
    s.alphaMin = AlphaMin;
    s.alphaMax = AlphaMax;
    s.alphaDelta = AlphaDelta;
    s.clMin = ClMin;
    s.clMax = ClMax;
    s.clDelta = ClDelta;
    return s;
}

// Overwrites the run parameters from the fields and normalizes some of them. It does not touch the
// remembered angle and lift ranges; OnSpecChanged and the derived dialog do that.
void BatchDlgBase::ReadParams()
{
    // For fixed-angle polars the two rows swap meaning: the batch row holds the angles and the
    // analysis row holds the Reynolds numbers. In other types it is the reverse.
    if (FixedAngle()) {
        SpecMin = BatchMinEdit->Value();
        SpecMax = BatchMaxEdit->Value();
        SpecDelta = BatchDeltaEdit->Value();
        ReMin = SpecMinEdit->Value();
        ReMax = SpecMaxEdit->Value();
        ReDelta = SpecDeltaEdit->Value();
    } else {
        ReMin = BatchMinEdit->Value();
        ReMax = BatchMaxEdit->Value();
        ReDelta = BatchDeltaEdit->Value();
        SpecMin = SpecMinEdit->Value();
        SpecMax = SpecMaxEdit->Value();
        SpecDelta = SpecDeltaEdit->Value();
    }
    // A Reynolds sweep cannot start at zero or below, so the increment takes the place of such a
    // minimum: 0 with an increment of 50000 starts at 50000. A negative maximum loses its sign, so
    // -300000 becomes 300000, while 0 stays 0.
    if (ReMin <= 0.0)
        ReMin = std::fabs(ReDelta);
    if (ReMax <= 0.0)
        ReMax = std::fabs(ReMax);
    SpecDelta = std::fabs(SpecDelta);
    Mach = MachEdit->Value();
    // Written as a negated comparison so that a NaN becomes 0 as well, which Mach <= 0.0 would let
    // through.
    if (!(Mach > 0.0))
        Mach = 0.0;
    NCrit = NCritEdit->Value();
    XTopTr = XTopEdit->Value();
    XBotTr = XBotEdit->Value();
}

// Closes the previous log first, then truncates the file. LogFile is assigned after the open has
// succeeded, so a non-null LogFile means a file that was opened, and a failure leaves it null; the
// writing methods then do nothing.
bool BatchDlgBase::OpenLogFile()
{
    CloseLogFile();
    const QString path = LogFilePath("Plumo.log");
    if (path.isEmpty())
        return false;
    auto *file = new QFile(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        delete file;
        return false;
    }
    LogFile = file;
    return true;
}

void BatchDlgBase::CloseLogFile()
{
    // The solver must drop its pointer before the file is deleted, or it would go on writing to
    // freed memory. The comparison leaves a log file that someone else gave the solver in place.
    if (XDirect && XDirect->Solver() && LogFile && XDirect->Solver()->logFile == LogFile)
        XDirect->Solver()->logFile = nullptr;
    if (LogFile) {
        LogFile->close();
        delete LogFile;
        // Resetting the pointer makes a further call do nothing, which matters because
        // OpenLogFile, the end of a run and the destructor each call this.
        LogFile = nullptr;
    }
}

void BatchDlgBase::SetFileHeader()
{
    if (!LogFile)
        return;
    const QString version = OwnerFrame ? OwnerFrame->versionName : OutputSettings().versionName;
    // The stream is local, so its buffer is flushed into the file when the method returns. A
    // longer-lived stream could mix its text out of order with that of WriteString.
    QTextStream out(LogFile);
    out << "\n" << version << "\n" << (CurFoil ? CurFoil->name : QString()) << "\n"
        << QDateTime::currentDateTime().toString("dd.MM.yyyy  hh:mm:ss")
        << "\n___________________________________\n\n";
}

void BatchDlgBase::WriteString(const QString &text)
{
    if (!LogFile || !LogFile->isOpen())
        return;
    QTextStream out(LogFile);
    out << text;
}

void BatchDlgBase::UpdateOutput(const QString &text)
{
    // insertPlainText inserts at the cursor, which the user can move by clicking in the read-only
    // text. Going to the end first keeps the output in order.
    OutputText->moveCursor(QTextCursor::End);
    OutputText->insertPlainText(text);
    OutputText->ensureCursorVisible();
}

void BatchDlgBase::OnFoilSelectionType()
{
    SetUseCurrentFoilOnly(CurrentFoilRadio->isChecked());
    FoilListButton->setEnabled(!UseCurrentFoilOnly());
}

void BatchDlgBase::OnFoilList()
{
    FoilSelectionDlg dlg(this);
    dlg.foilList = XDirect && XDirect->project() ? &XDirect->foils() : nullptr;
    dlg.foilName = CurFoil ? CurFoil->name : QString();
    dlg.selectedNames = FoilNames;
    dlg.InitDialog();
    FoilNames.clear();
    if (dlg.exec() == QDialog::Accepted)
        FoilNames = dlg.selectedNames;
}

// Runs for the toggle of either button, so one switch can call it twice; it derives everything
// from the button's state, and repeating it changes nothing. With the list in use, Mach and NCrit
// are disabled too, since each list entry brings its own.
void BatchDlgBase::OnRange()
{
    FromList = ReListRadio->isChecked();
    EditListButton->setEnabled(FromList);
    BatchMinEdit->setEnabled(!FromList);
    BatchMaxEdit->setEnabled(!FromList);
    BatchDeltaEdit->setEnabled(!FromList);
    MachEdit->setEnabled(!FromList);
    NCritEdit->setEnabled(!FromList);
}

// From an input field the first Return moves to Analyze and a second one starts the run. While a
// run is under way, Return on Close moves to Analyze as well, and Return there calls OnAnalyze
// again.
void BatchDlgBase::OnReturnKey()
{
    if (CloseButton->hasFocus() && !Running)
        accept();
    else if (AnalyzeButton->hasFocus())
        OnAnalyze();
    else
        AnalyzeButton->setFocus();
}

// Fills the analysis fields from the range remembered for the kind now chosen. With fixed angles
// those fields hold Reynolds numbers, so they are left alone.
void BatchDlgBase::OnAcl()
{
    if (FixedAngle())
        return;
    if (AlphaRadio->isChecked()) {
        SpecLabel->setText(tr("Alpha ="));
        SpecMinEdit->SetValue(AlphaMin);
        SpecMaxEdit->SetValue(AlphaMax);
        SpecDeltaEdit->SetValue(AlphaDelta);
        AlphaSpec = true;
        FromZeroCheck->setEnabled(true);
    } else {
        SpecLabel->setText(tr("Cl ="));
        SpecMinEdit->SetValue(ClMin);
        SpecMaxEdit->SetValue(ClMax);
        SpecDeltaEdit->SetValue(ClDelta);
        AlphaSpec = false;
        FromZeroCheck->setEnabled(false);
    }
    // Called last because overrides read AlphaSpec and may replace the label set above.
    RangeKindChanged();
}

void BatchDlgBase::OnEditReList()
{
    if (!ReList || !MaList || !NcList)
        return;
    ReListDlg dlg(this);
    const int n = ListCount();
    // The editor works on copies, so cancelling it leaves the lists as they were. On acceptance
    // the entries are written back through the pointers into the arrays the dialog was given, and
    // entries beyond the new count keep their old values.
    std::copy(ReList, ReList + n, dlg.ReList);
    std::copy(MaList, MaList + n, dlg.MaList);
    std::copy(NcList, NcList + n, dlg.NcList);
    dlg.NReynolds = n;
    dlg.InitDialog();
    if (dlg.exec() == QDialog::Accepted) {
        NReynolds = std::clamp(dlg.NReynolds, 0, int(QXDirect::ReListSize));
        std::copy(dlg.ReList, dlg.ReList + NReynolds, ReList);
        std::copy(dlg.MaList, dlg.MaList + NReynolds, MaList);
        std::copy(dlg.NcList, dlg.NcList + NReynolds, NcList);
    }
}

// Remembers an edited range under its own kind, so that OnAcl can bring it back after a switch.
// For fixed angles the Spec values come from the batch row, and storing them would overwrite the
// angle range of the other types.
void BatchDlgBase::OnSpecChanged()
{
    if (Running)
        return; // a run reads the ranges it started with
    ReadParams();
    if (FixedAngle())
        return;
    if (AlphaSpec) {
        AlphaMin = SpecMin;
        AlphaMax = SpecMax;
        AlphaDelta = SpecDelta;
    } else {
        ClMin = SpecMin;
        ClMax = SpecMax;
        ClDelta = SpecDelta;
    }
}

void BatchDlgBase::OnFromZero(int)
{
    FromZero = FromZeroCheck->isChecked();
}

void BatchDlgBase::closeEvent(QCloseEvent *event)
{
    if (Running) {
        // The run stops; the dialog closes once it has.
        event->ignore();
        CancelRun();
        return;
    }
    QDialog::closeEvent(event);
}

// Not calling QDialog::reject is enough to keep the dialog open during a run; unlike closeEvent
// there is no event to ignore.
void BatchDlgBase::reject()
{
    if (Running) {
        CancelRun();
        return;
    }
    QDialog::reject();
}
