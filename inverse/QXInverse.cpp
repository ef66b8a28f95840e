/*
 * Runs the inverse design view: it takes a foil from the XFoil solver, lets the user reshape its
 * target speed curve and has the solver compute a modified foil. SetFoil starts a session by
 * adopting or loading a foil, and InitInverse then fills the curves. Spline edits are made on the
 * curve and sent by WriteSpecToSolver, whereas smoothing and filtering happen in the solver and
 * are read back by BuildSpecCurve. OnExecute runs the full or mixed inverse and leaves the result
 * in modFoil for OnStoreFoil. Flags such as marking, smoothing and segmentMarking decide what two
 * marked points do, so commands cancel other modes before arming their own.
 */
#include "inverse/QXInverse.h"
#include "widgets/DialogPlacement.h"

#include "inverse/InverseOptionsDlg.h"
#include "inverse/PertDlg.h"

#include "core/MathConstants.h"
#include "core/Units.h"
#include "core/TaskFeedback.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "graph/CCurve.h"
#include "graphwidget/GraphDlg.h"
#include "widgets/FloatEdit.h"
#include "widgets/FoilSelectionDlg.h"
#include "widgets/ModuleHost.h"
#include "xfoil/XFoil.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The buffer is used from index 1, so one slot of its capacity holds nothing.
constexpr int MaxLoadablePoints = XFoil::IBX - 1;

QColor fromSettings(const QVariant &v)
{
    const QColor c = v.value<QColor>();
    return c;
}


} // namespace

QXInverse::QXInverse(ModuleHost *host, QWidget *parent)
    : QWidget(parent)
    , mainFrame(host)
    , refFoil(std::make_unique<Foil>())
    , modFoil(std::make_unique<Foil>())
{
    refFoil->color = QColor(255, 0, 0);
    refFoil->style = 0;
    refFoil->width = 0;
    modFoil->color = QColor(0, 0, 255);
    modFoil->style = 0;
    modFoil->width = 1;

    // Gives the spline a valid flat shape from the start, so it can be drawn before the user has
    // marked any end points. The knots come before the curve, here and wherever points are added.
    spline.controlPoints.clear();
    for (double x : {0.0, 0.25, 0.5, 0.75, 1.0}) spline.controlPoints.append(Vector3d(x, 0.0, 0.0));
    spline.ComputeKnots();
    spline.ComputeCurve();
    spline.SetCurveParams(0, 1, QColor(170, 120, 0));

    qGraph.SetType(2);
    qGraph.SetDefaults();
    // The target points are placed by arc length, not by x: 0 is the trailing edge of the lower
    // side, 1 that of the upper side, the leading edge about half-way.
    qGraph.SetXTitle(tr("1-s/S"));
    qGraph.SetYTitle(tr("Q/Vinf"));
    qGraph.SetXMin(0.0);
    qGraph.SetXMax(1.0);
    qGraph.SetYMin(-0.1);
    qGraph.SetYMax(0.1);
    qGraph.SetGraphName("Q Graph");
    // These curve pointers are kept and used without a null check in most methods, so the curves
    // must stay in qGraph as long as the view lives.
    refCurve = qGraph.AddCurve();
    specCurve = qGraph.AddCurve();
    viscCurve = qGraph.AddCurve();
    reflectedCurve = qGraph.AddCurve();
    reflectedCurve->SetVisible(false);

    viewRect = QRect(0, 0, 0, 0);
    viewRect.setRight(-1);
    viewRect.setBottom(-1);
    graphRect = viewRect;
    zoomRect = viewRect;

    // Connect and the page switch use the widgets that SetupLayout creates, so this order is
    // required.
    SetupLayout();
    Connect();
    stack->setCurrentIndex(fullInverse ? 0 : 1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

// The foil lines and the spline keep their style in their own objects. The reflected curve has no
// such object, so its style lives in members of the view, and its case leaves the switch to share
// the final return.
QXInverse::LineStyle QXInverse::StyleOf(Line line) const
{
    switch (line) {
    case Line::ReferenceFoil: return {refFoil->style, refFoil->width, refFoil->color};
    case Line::ModifiedFoil: return {modFoil->style, modFoil->width, modFoil->color};
    case Line::Spline: return {spline.style, spline.width, spline.color};
    case Line::Reflected: break;
    }
    return {reflectedStyle, reflectedWidth, reflectedColor};
}

// Stores the style with the line's owner only. The graph curves hold copies of their own, which
// SetFoil takes from these values.
void QXInverse::SetStyleOf(Line line, const LineStyle &look)
{
    const auto set = [&look](int &style, int &width, QColor &color) {
        style = look.style;
        width = look.width;
        color = look.color;
    };
    switch (line) {
    case Line::ReferenceFoil: set(refFoil->style, refFoil->width, refFoil->color); break;
    case Line::ModifiedFoil: set(modFoil->style, modFoil->width, modFoil->color); break;
    case Line::Spline: set(spline.style, spline.width, spline.color); break;
    case Line::Reflected: set(reflectedStyle, reflectedWidth, reflectedColor); break;
    }
}

// Recomputes the curve but not the knots, so a change that adds or removes control points must
// call ComputeKnots itself, as OnInsertCtrlPt does. Clearing splineApplied lets the next Apply
// Spline take the new shape.
void QXInverse::EditSpline(const std::function<void(Spline &)> &change)
{
    change(spline);
    spline.ComputeCurve();
    splineApplied = false;
    UpdateView();
}

// Changes the plotted target only; the solver learns of it at the next WriteSpecToSolver. Passing
// false for segmentIsMarked makes the mixed inverse refuse to run until a segment is marked again.
void QXInverse::EditTarget(const std::function<void(CCurve &)> &change, bool segmentIsMarked)
{
    if (!specCurve) return;
    change(*specCurve);
    segmentMarked = segmentIsMarked;
    UpdateView();
}

// Defined here because std::unique_ptr needs the complete Foil type to destroy the two foils.
QXInverse::~QXInverse() = default;

void QXInverse::SetupLayout()
{
    auto *fullPage = new QWidget;
    {
        auto *specBox = new QGroupBox(tr("Specification"));
        auto *g = new QGridLayout(specBox);
        specAlphaBtn = new QRadioButton(tr("Alpha"));
        specClBtn = new QRadioButton(tr("Cl"));
        specLabel = new QLabel(tr("Alpha = "));
        specLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // InitInverse replaces this start value, and those of the trailing edge fields, with the
        // solver's own numbers when the full inverse starts.
        specValue = new FloatEdit(1.23, 2);
        g->addWidget(specAlphaBtn, 1, 1);
        g->addWidget(specClBtn, 1, 2);
        g->addWidget(specLabel, 2, 1);
        g->addWidget(specValue, 2, 2);

        auto *modBox = new QGroupBox(tr("Modification"));
        auto *m = new QGridLayout(modBox);
        fShowSpline = new QCheckBox(tr("ShowSpline"));
        fTangent = new QCheckBox(tr("Tangent Spline"));
        fNewSpline = new QPushButton(tr("New Spline"));
        // The checked state tells OnNewSpline whether a click starts the marking or calls it off.
        fNewSpline->setCheckable(true);
        fApplySpline = new QPushButton(tr("Apply Spline"));
        fReset = new QPushButton(tr("Reset QSpec"));
        pertBtn = new QPushButton(tr("Pert"));
        m->addWidget(fShowSpline, 1, 1);
        m->addWidget(fTangent, 1, 2);
        m->addWidget(fNewSpline, 2, 1);
        m->addWidget(fApplySpline, 2, 2);
        m->addWidget(fReset, 3, 1);
        m->addWidget(pertBtn, 3, 2);

        auto *smoothBox = new QGroupBox(tr("Smoothing"));
        auto *s = new QGridLayout(smoothBox);
        smoothBtn = new QPushButton(tr("Smooth QSpec"));
        smoothBtn->setCheckable(true);
        filterBtn = new QPushButton(tr("Hannig Filter"));
        auto *filterLabel = new QLabel(tr("Filter parameter"));
        filterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Unlike the other fields, this one is not refilled from the solver, so the start value is
        // the filter strength until the user types another.
        filterValue = new FloatEdit(2.34, 2);
        s->addWidget(smoothBtn, 1, 1);
        s->addWidget(filterBtn, 1, 2);
        s->addWidget(filterLabel, 2, 1);
        s->addWidget(filterValue, 2, 2);

        auto *constraintBox = new QGroupBox(tr("Constraints"));
        auto *cv = new QVBoxLayout(constraintBox);
        auto *c = new QGridLayout;
        auto addRow = [c](int row, const QString &text, FloatEdit *edit) {
            auto *label = new QLabel(text);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            c->addWidget(label, row, 1);
            c->addWidget(edit, row, 2);
        };
        teAngle = new FloatEdit(3.681, 3);
        teGapDx = new FloatEdit(0.001, 3);
        teGapDy = new FloatEdit(0.002, 3);
        addRow(1, tr("T.E. Angle"), teAngle);
        addRow(2, tr("T.E. Gap dx/c"), teGapDx);
        addRow(3, tr("T.E. Gap dy/c"), teGapDy);
        symmetric = new QCheckBox(tr("Symmetric foil"));
        cv->addLayout(c);
        cv->addWidget(symmetric);

        fExecute = new QPushButton(tr("Execute"));
        fMessage = new QTextEdit(" ");
        fMessage->setReadOnly(true);
        fMessage->setEnabled(false);

        auto *v = new QVBoxLayout(fullPage);
        v->addWidget(specBox);
        v->addWidget(modBox);
        v->addWidget(smoothBox);
        v->addWidget(constraintBox);
        v->addWidget(fExecute);
        v->addWidget(fMessage);
        v->addStretch(1);
    }

    auto *mixedPage = new QWidget;
    {
        targetAlphaLine = new QLineEdit(tr("Alpha = "));
        targetAlphaLine->setEnabled(false);
        targetClLine = new QLineEdit(tr("Cl ="));
        targetClLine->setEnabled(false);
        auto *row = new QHBoxLayout;
        row->addWidget(targetAlphaLine);
        row->addWidget(targetClLine);

        auto *modBox = new QGroupBox(tr("Modification"));
        auto *m = new QGridLayout(modBox);
        mShowSpline = new QCheckBox(tr("ShowSpline"));
        mTangent = new QCheckBox(tr("Tangent Spline"));
        mNewSpline = new QPushButton(tr("New Spline"));
        mNewSpline->setCheckable(true);
        mApplySpline = new QPushButton(tr("Apply Spline"));
        markBtn = new QPushButton(tr("Mark for modification"));
        markBtn->setCheckable(true);
        mSmooth = new QPushButton(tr("Smooth"));
        mReset = new QPushButton(tr("Reset QSpec"));
        m->addWidget(mShowSpline, 1, 1);
        m->addWidget(mTangent, 1, 2);
        m->addWidget(mNewSpline, 2, 1);
        m->addWidget(mApplySpline, 2, 2);
        m->addWidget(markBtn, 3, 1, 1, 2);
        m->addWidget(mSmooth, 4, 1);
        m->addWidget(mReset, 4, 2);

        auto *foilBox = new QGroupBox(tr("Foil"));
        auto *f = new QVBoxLayout(foilBox);
        endPointConstraint = new QCheckBox(tr("End Point Constraint"));
        mExecute = new QPushButton(tr("Execute"));
        auto *iterRow = new QHBoxLayout;
        auto *iterLabel = new QLabel(tr("Max Iterations"));
        maxIter = new FloatEdit(11, 2);
        iterRow->addWidget(iterLabel);
        iterRow->addWidget(maxIter);
        f->addWidget(endPointConstraint);
        f->addWidget(mExecute);
        f->addLayout(iterRow);

        mMessage = new QTextEdit(" ");
        mMessage->setReadOnly(true);
        mMessage->setEnabled(false);

        auto *v = new QVBoxLayout(mixedPage);
        v->addLayout(row);
        v->addWidget(modBox);
        v->addWidget(foilBox);
        v->addWidget(mMessage);
        v->addStretch(1);
    }

    // The fields show their first values only once set.
    for (FloatEdit *e : {specValue, filterValue, teAngle, teGapDx, teGapDy, maxIter}) e->SetValue(e->Value());

    stack = new QStackedWidget;
    // The order fixes the page indices: 0 is the full inverse and 1 the mixed one, as each
    // setCurrentIndex call in this class assumes.
    stack->addWidget(fullPage);
    stack->addWidget(mixedPage);
    auto *main = new QVBoxLayout(this);
    main->addWidget(stack);
}

void QXInverse::Connect()
{
    // The buttons use clicked, which Qt emits for the user's action but not for setChecked. The
    // code can therefore set boxes and buttons without running the slots again, and SetFoil has to
    // call OnSpecal itself after checking the Alpha button.
    connect(specAlphaBtn, &QRadioButton::clicked, this, &QXInverse::OnSpecal);
    connect(specClBtn, &QRadioButton::clicked, this, &QXInverse::OnSpecal);
    connect(specValue, &FloatEdit::editingFinished, this, &QXInverse::OnSpecInv);
    for (QCheckBox *b : {fShowSpline, mShowSpline}) connect(b, &QCheckBox::clicked, this, &QXInverse::OnShowSpline);
    for (QCheckBox *b : {fTangent, mTangent}) connect(b, &QCheckBox::clicked, this, &QXInverse::OnTangentSpline);
    for (QPushButton *b : {fNewSpline, mNewSpline}) connect(b, &QPushButton::clicked, this, &QXInverse::OnNewSpline);
    for (QPushButton *b : {fApplySpline, mApplySpline})
        connect(b, &QPushButton::clicked, this, &QXInverse::OnApplySpline);
    for (QPushButton *b : {fReset, mReset}) connect(b, &QPushButton::clicked, this, &QXInverse::OnQReset);
    for (QPushButton *b : {fExecute, mExecute}) connect(b, &QPushButton::clicked, this, &QXInverse::OnExecute);
    connect(pertBtn, &QPushButton::clicked, this, &QXInverse::OnPertubate);
    connect(smoothBtn, &QPushButton::clicked, this, &QXInverse::OnSmooth);
    connect(filterBtn, &QPushButton::clicked, this, &QXInverse::OnFilter);
    connect(symmetric, &QCheckBox::clicked, this, &QXInverse::OnSymm);
    connect(markBtn, &QPushButton::clicked, this, &QXInverse::OnMarkSegment);
    connect(endPointConstraint, &QCheckBox::clicked, this, &QXInverse::OnCpxx);
    // The mixed panel's "Smooth" is deliberately left unconnected: no command is defined for it.
}

// Both pages carry their own copy of the spline controls and the message box. These four helpers
// choose by fullInverse, so a method that uses them acts on the page of the current mode.
QTextEdit *QXInverse::activeMessage() const { return fullInverse ? fMessage : mMessage; }
QPushButton *QXInverse::activeNewSpline() const { return fullInverse ? fNewSpline : mNewSpline; }
QCheckBox *QXInverse::activeShowSpline() const { return fullInverse ? fShowSpline : mShowSpline; }
QCheckBox *QXInverse::activeTangent() const { return fullInverse ? fTangent : mTangent; }

// ---------------------------------------------------------------- settings

void QXInverse::LoadSettings(QSettings &settings)
{
    settings.beginGroup("XInverse");
    fullInverse = settings.value("FullInverse", false).toBool();
    spline.color = fromSettings(settings.value("SplineColor"));
    spline.style = settings.value("SplineStyle", 0).toInt();
    // SaveSettings spells this key the same way. Changing it on one side alone would lose the
    // stored width.
    spline.width = settings.value("SplineWdth", 0).toInt();
    refFoil->color = fromSettings(settings.value("BaseFoilColor"));
    refFoil->style = settings.value("BaseFoilStyle", 0).toInt();
    refFoil->width = settings.value("BaseFoilWidth", 0).toInt();
    modFoil->color = fromSettings(settings.value("ModFoilColor"));
    modFoil->style = settings.value("ModFoilStyle", 0).toInt();
    modFoil->width = settings.value("ModFoilWidth", 0).toInt();
    settings.endGroup();
    // Garbage widths would draw nothing sensible; a pen takes 0 to 20 pixels here.
    for (int *w : {&spline.width, &refFoil->width, &modFoil->width}) *w = std::clamp(*w, 0, 20);
    // Called after endGroup, so that the graph's keys are not nested inside the XInverse group;
    // SaveSettings keeps the same order.
    qGraph.LoadSettings(settings);
    stack->setCurrentIndex(fullInverse ? 0 : 1);
}

void QXInverse::SaveSettings(QSettings &settings)
{
    settings.beginGroup("XInverse");
    settings.setValue("FullInverse", fullInverse);
    settings.setValue("SplineColor", spline.color);
    settings.setValue("SplineStyle", spline.style);
    settings.setValue("SplineWdth", spline.width);
    settings.setValue("BaseFoilColor", refFoil->color);
    settings.setValue("BaseFoilStyle", refFoil->style);
    settings.setValue("BaseFoilWidth", refFoil->width);
    settings.setValue("ModFoilColor", modFoil->color);
    settings.setValue("ModFoilStyle", modFoil->style);
    settings.setValue("ModFoilWidth", modFoil->width);
    settings.endGroup();
    qGraph.SaveSettings(settings);
}

// ---------------------------------------------------------------- starting

void QXInverse::copyNodesTo(Foil *foil, bool base)
{
    // The solver counts nodes from 1 and the foil from 0, so node 1 goes to index 0. The count is
    // cut to what a Foil can hold. With base set, the base points and nb are written too;
    // otherwise they keep their earlier contents.
    const int n = std::clamp(xfoil->nodeCount, 0, Foil::MaxPoints);
    for (int j = 1; j <= n; ++j) {
        foil->x[j - 1] = xfoil->xNode[j];
        foil->y[j - 1] = xfoil->yNode[j];
        if (base) {
            foil->xb[j - 1] = xfoil->xNode[j];
            foil->yb[j - 1] = xfoil->yNode[j];
        }
    }
    foil->n = n;
    if (base) foil->nb = n;
}

// Starts or restarts the design session and returns true when there is a foil to work on. The
// reset of the modes comes first, then the choice of foil, then the copy of the solver's nodes
// into refFoil, and InitInverse last because it reads those nodes. The false exits that follow the
// choice of foil call Clear, so no curve of an earlier foil stays visible.
bool QXInverse::SetFoil()
{
    if (!xfoil) return false;
    if (xiFullInverseBtn) {
        xiFullInverseBtn->setChecked(fullInverse);
        xiMixedInverseBtn->setChecked(!fullInverse);
    }
    stack->setCurrentIndex(fullInverse ? 0 : 1);

    refCurve->SetColor(refFoil->color);
    refCurve->SetStyle(refFoil->style);
    refCurve->SetWidth(refFoil->width);
    refCurve->SetCurveName(tr("Q - Reference"));
    specCurve->SetColor(modFoil->color);
    specCurve->SetStyle(modFoil->style);
    specCurve->SetWidth(modFoil->width);
    specCurve->SetCurveName(tr("Q - Specification"));
    viscCurve->SetCurveName(tr("Q - Viscous"));
    viscCurve->SetColor(QColor(50, 170, 0));
    viscCurve->SetStyle(0);
    reflectedCurve->SetColor(reflectedColor);
    reflectedCurve->SetStyle(reflectedStyle);
    reflectedCurve->SetWidth(reflectedWidth);
    reflectedCurve->SetCurveName(tr("Reflected"));

    panning = false;
    showSpline = false;
    // Counts the old spline as applied, so that Apply Spline does not push it onto the new target
    // before a spline command clears the flag.
    splineApplied = true;
    showRefFoil = true;
    showModFoil = false;
    marking = segmentMarking = segmentMarked = smoothing = false;

    qGraph.SetDrawRect(graphRect);
    qGraph.SetScales();
    refCurve->SetVisible(true);
    specAlphaBtn->setChecked(true);
    OnSpecal();

    Foil *current = CurFoil();
    // A foil deleted since the solver took it is no longer worked on (storing the result would
    // bring it back); the module starts on the current foil instead.
    bool solverFoilExists = false;
    for (const Foil *f : foils()) solverFoilExists = solverFoilExists || f->name == xfoil->foilName;
    // Foils are matched by name. An empty solver name means that no foil was taken yet, which is
    // not the same as a deleted one.
    const bool deleted = !xfoil->foilName.isEmpty() && !solverFoilExists;
    // When the solver already holds the current foil with valid target speeds, only the reference
    // copy is refreshed and the solver is not reloaded. The colour is put back after CopyFrom so
    // that the line keeps the look chosen for this view.
    if (current && current->name == xfoil->foilName && xfoil->targetSpeedsValid) {
        refFoil->CopyFrom(*current);
        refFoil->color = refCurve->GetColor();
    } else if (!xfoil->foilName.isEmpty() && !deleted) {
        // The solver keeps its foil.
    } else if (foils().isEmpty()) {
        if (fullInverse) {
            specValue->SetValue(0.0);
            teAngle->SetValue(0.0);
            teGapDx->SetValue(0.0);
            teGapDy->SetValue(0.0);
        } else {
            maxIter->SetValue(xfoil->mixedInverseIterLimit);
        }
        xfoil->foilName.clear();
        Clear();
        UpdateCurveActions();
        SyncBoxes();
        return false;
    } else {
        // The current foil is preferred only when the solver's own foil was deleted and the
        // current one is really in the list. If the solver had no foil at all, the first of the
        // list is taken.
        Foil *first = deleted && current && foils().contains(current) ? current : foils().first();
        const QColor keep = refCurve->GetColor();
        refFoil->CopyFrom(*first);
        refFoil->color = keep;
        xfoil->foilName = first->name;
        if (!LoadFoilIntoSolver(refFoil.get())) {
            // The solver has been reset and holds no foil: nothing to design on.
            xfoil->foilName.clear();
            Clear();
            UpdateCurveActions();
            SyncBoxes();
            return false;
        }
    }

    // Fewer than three nodes make no foil; OnExecute, OnSpecInv and OnInverseApp test the same
    // limit before they touch the solver.
    if (xfoil->nodeCount < 3) {
        Clear();
        UpdateCurveActions();
        SyncBoxes();
        return false;
    }
    // The reference is redrawn from the solver's nodes, which may differ in number from the points
    // that were loaded, so that it matches the nodes the target speeds belong to.
    copyNodesTo(refFoil.get(), true);
    refFoil->name = xfoil->foilName;
    refFoil->InitGeometry();
    modFoil->name = xfoil->foilName + tr(" Modified");

    InitInverse();
    UpdateCurveActions();
    return true;
}

// Brings the boxes of both pages into line with the flags. It is also called after Clear, and
// without a solver the constraint box is shown unchecked.
void QXInverse::SyncBoxes()
{
    for (QCheckBox *b : {fShowSpline, mShowSpline}) b->setChecked(showSpline);
    for (QCheckBox *b : {fTangent, mTangent}) b->setChecked(tangentSpline);
    endPointConstraint->setChecked(xfoil && xfoil->endPointConstraint);
}

// Gives the leading edge's place on the graph's axis, or NaN when there is none to show. With a
// total arc length of 2.0 and the leading edge at 1.02, the result is 1 - 0.51 = 0.49.
double QXInverse::LeadingEdgeAbscissa() const
{
    // Only the mixed inverse's target points are the foil's nodes.
    if (fullInverse || !xfoil || !foilLoaded || xfoil->nodeCount < 3) return std::nan("");
    const double total = xfoil->sNode[xfoil->nodeCount];
    // Written as a negated comparison so that a NaN length is refused as well as zero or a
    // negative one.
    if (!(total > 0.0)) return std::nan("");
    return 1.0 - xfoil->sLE / total;
}

// Resets the solver and feeds it the foil's points. A refusal after Initialize leaves the solver
// without a usable foil, so callers clear its foil name and call Clear. On success only the
// normals and the count are written back to the foil; callers then run copyNodesTo, which brings
// the coordinates into line with that count.
bool QXInverse::LoadFoilIntoSolver(Foil *foil)
{
    if (!foil || !xfoil) return false;
    if (foil->n > MaxLoadablePoints || foil->n < 0) {
        WarningSink::warn(tr("Warning"), tr("Unrecognized foil format"));
        return false;
    }
    modFoil->name = foil->name + tr(" Modified");
    // The name is taken from refFoil and not from the argument, so refFoil must already be a copy
    // of the foil being loaded.
    xfoil->foilName = refFoil->name;
    xfoil->Initialize();
    // The buffer starts at index 1, so point 0 goes to slot 1 and the last point to slot n. The
    // size test above keeps n within the buffer.
    for (int j = 0; j < foil->n; ++j) {
        xfoil->xBuffer[j + 1] = foil->x[j];
        xfoil->yBuffer[j + 1] = foil->y[j];
    }
    xfoil->bufferCount = foil->n;
    // Flap and hinge data, target speeds and circle mapping belong to the foil held before. They
    // are cleared before the new points are prepared, so that none of them is applied to the new
    // shape.
    xfoil->bufferFlap = false;
    xfoil->hingeSet = false;
    xfoil->flapAngle = 0.0;
    xfoil->xHingeBuffer = 1.0;
    xfoil->yHingeBuffer = 0.0;
    xfoil->xHinge = xfoil->yHinge = 0.0;
    xfoil->targetSpeedsValid = false;
    xfoil->circleMappingSet = false;
    if (!xfoil->PrepareBufferFoil() || xfoil->nodeCount < 3) {
        WarningSink::warn(tr("Warning"), tr("Unrecognized foil format"));
        return false;
    }
    xfoil->CheckCornerAngles();
    const int n = std::min(xfoil->nodeCount, Foil::MaxPoints);
    for (int j = 1; j <= n; ++j) {
        foil->nx[j - 1] = xfoil->nxNode[j];
        foil->ny[j - 1] = xfoil->nyNode[j];
    }
    foil->n = n;
    return true;
}

// Starts the design afresh in the current mode from the foil the solver holds. The target is built
// anew, so changes made to an earlier target are dropped, and the computed result no longer counts
// as ready to store.
void QXInverse::InitInverse()
{
    if (!xfoil) return;
    copyNodesTo(modFoil.get(), false);
    if (fullInverse) {
        xfoil->InitFullInverse();
        // Both curves read the same target speeds, so they coincide at the start. Later commands
        // rebuild the specification while the reference mostly stays as the line to compare with.
        BuildReferenceCurve();
        BuildSpecCurve();
        // The solver works in radians and the field in degrees: 0.0349 shows as 2.00.
        specValue->SetValue(xfoil->targetAlpha[1] * 180.0 / PI);
        // The parameter is the angle divided by 180 degrees, so 0.05 shows as 9. OnExecute divides
        // by 180 to go back.
        teAngle->SetValue(xfoil->teAngleParam * 180.0);
        teGapDx->SetValue(xfoil->teGapVector[0]);
        teGapDy->SetValue(xfoil->teGapVector[1]);
    } else {
        xfoil->InitMixedInverse();
        BuildReferenceCurve();
        BuildSpecCurve();
        targetAlphaLine->setText(
            tr("Alpha = %1").arg(xfoil->degToRad != 0 ? xfoil->targetAlpha[1] / xfoil->degToRad : 0.0, 0, 'f', 3));
        targetClLine->setText(tr("Cl = %1").arg(xfoil->targetCl[1], 0, 'f', 3));
        maxIter->SetValue(xfoil->mixedInverseIterLimit);
    }

    viscCurve->ResetCurve();
    if (xfoil->viscous && xfoil->nodeCount >= 2) {
        const int n = xfoil->nodeCount;
        const double sn = xfoil->sNode[n];
        const double qinf = xfoil->qInf;
        // The extra conditions keep a zero arc length or zero free stream speed from being divided
        // by; the curve then stays empty.
        for (int j = 2; j <= n && sn > 0 && qinf != 0; ++j) {
            const double ds = xfoil->sNode[j] - xfoil->sNode[j - 1];
            const double q0 = xfoil->CompressibleSpeed(xfoil->qViscous[j - 1]);
            const double q1 = xfoil->CompressibleSpeed(xfoil->qViscous[j]);
            const double dq = q1 - q0;
            // Two points are placed on the stretch between neighbouring nodes, a quarter of the
            // way in from either end. For arc lengths 0.2 and 0.4, a total of 2 and speeds 1.0 and
            // 1.2 with unit free stream, they are (0.875, 1.05) and (0.825, 1.15).
            viscCurve->AppendPoint(1.0 - (xfoil->sNode[j - 1] + ds / 4) / sn, (q0 + dq / 4) / qinf);
            viscCurve->AppendPoint(1.0 - (xfoil->sNode[j] - ds / 4) / sn, (q1 - dq / 4) / qinf);
        }
        viscCurve->SetVisible(true);
    } else {
        viscCurve->SetVisible(false);
    }
    foilLoaded = true;
    modFoilComputed = false;
    SyncBoxes();
}

// ---------------------------------------------------------------- curves

void QXInverse::BuildReferenceCurve()
{
    refCurve->ResetCurve();
    if (!xfoil) return;
    // In the mixed inverse the target has one point per foil node, while the full inverse uses a
    // fixed number of points that does not depend on the foil. An index into one target therefore
    // means nothing in the other.
    const int k = fullInverse ? 257 : xfoil->nodeCount;
    const double qinf = xfoil->qInf;
    // Speeds are plotted relative to the free stream, so a zero free stream leaves the curve empty
    // instead of dividing by it.
    if (qinf == 0.0) return;
    for (int i = 1; i <= k && i < XFoil::ITX; ++i)
        refCurve->AppendPoint(1.0 - xfoil->targetArcLength[i], xfoil->CompressibleSpeed(xfoil->targetSpeed[1][i]) / qinf);
}

void QXInverse::BuildSpecCurve()
{
    // The reflected curve is rebuilt together with the specification, so that equal indices in
    // both stand for the same target point; OnApplySpline depends on this.
    specCurve->ResetCurve();
    reflectedCurve->ResetCurve();
    if (!xfoil) return;
    const int k = fullInverse ? 257 : xfoil->nodeCount;
    const double qinf = xfoil->qInf;
    if (qinf == 0.0) return;
    for (int i = 1; i <= k && i < XFoil::ITX; ++i) {
        const double s = xfoil->targetArcLength[i];
        const double q = xfoil->CompressibleSpeed(xfoil->targetSpeed[1][i]) / qinf;
        specCurve->AppendPoint(1.0 - s, q);
        // Mirrors the point about the middle of the axis and flips its sign. With s = 0.3 and q =
        // 1.2 the specification gets (0.7, 1.2) and the reflection (0.3, -1.2). A target that is
        // antisymmetric about the middle falls exactly on its own reflection.
        reflectedCurve->AppendPoint(s, -q);
    }
}

double QXInverse::CompressibleToIncompressible(double qc, double qinf, double lambda) const
{
    // The one inverse of the correction lives in the solver.
    return xfoil ? xfoil->IncompressibleSpeed(qc, qinf, lambda) : qc;
}

// The reverse of BuildSpecCurve: the plotted ratio is multiplied by the free stream speed and the
// compressibility correction is taken out. It must run before the solver uses a target that was
// edited on the curve.
void QXInverse::WriteSpecToSolver()
{
    if (!xfoil) return;
    // The three limits cover the solver's points, the curve's points and the array, which is used
    // from index 1. Solver points beyond the end of a shorter curve keep their values.
    const int m = std::min({xfoil->targetPointCount, specCurve->GetCount(), XFoil::ITX - 1});
    for (int i = 1; i <= m; ++i)
        xfoil->targetSpeed[1][i] =
            CompressibleToIncompressible(xfoil->qInf * specCurve->y[i - 1], xfoil->qInf, xfoil->karmanTsien);
}

void QXInverse::UpdateCurveActions()
{
    // The actions may still be null, so they are tested before use. Their state follows the
    // curves: the slots below flip a curve first and then call this method to make the menu agree.
    auto set = [](QAction *a, bool on) {
        if (a) a->setChecked(on);
    };
    set(xiQInitialAct, refCurve->IsVisible());
    set(xiQSpecAct, specCurve->IsVisible());
    set(xiQViscAct, viscCurve->IsVisible());
    // The viscous speed exists only after a viscous analysis of the foil.
    if (xiQViscAct) xiQViscAct->setEnabled(viscCurve->GetCount() > 0);
    set(xiQPointsAct, showCurvePoints);
    set(xiQReflectedAct, showReflected);
}

void QXInverse::OnQInitial()
{
    refCurve->SetVisible(!refCurve->IsVisible());
    UpdateCurveActions();
    UpdateView();
}

void QXInverse::OnQSpec()
{
    specCurve->SetVisible(!specCurve->IsVisible());
    UpdateCurveActions();
    UpdateView();
}

void QXInverse::OnQViscous()
{
    // An empty viscous curve cannot be switched on, so asking for it without a viscous result
    // leaves it hidden.
    viscCurve->SetVisible(viscCurve->GetCount() > 0 && !viscCurve->IsVisible());
    UpdateCurveActions();
    UpdateView();
}

void QXInverse::OnQPoints()
{
    showCurvePoints = !showCurvePoints;
    refCurve->ShowPoints(showCurvePoints);
    specCurve->ShowPoints(showCurvePoints);
    UpdateCurveActions();
    UpdateView();
}

void QXInverse::OnQReflected()
{
    showReflected = !showReflected;
    reflectedCurve->SetVisible(showReflected);
    UpdateCurveActions();
    UpdateView();
}

// ---------------------------------------------------------------- mode and target speed

void QXInverse::OnInverseApp()
{
    // The mode is switched before the cancelling calls, because CancelSpline reaches its controls
    // through fullInverse.
    if (xiFullInverseBtn) fullInverse = xiFullInverseBtn->isChecked();
    stack->setCurrentIndex(fullInverse ? 0 : 1);
    // Marks and a marked segment are indices into the old mode's target, so they are dropped
    // before InitInverse builds the other one.
    CancelSpline();
    CancelSmoothing();
    CancelMarking();
    segmentMarked = false;
    if (xfoil && xfoil->nodeCount >= 3) InitInverse();
    UpdateView();
}

// Fills the single field with the angle or the lift coefficient, whichever button is checked. The
// precision is set before the value, so that the value is shown with the digits of its own
// quantity.
void QXInverse::OnSpecal()
{
    if (!xfoil) return;
    if (specAlphaBtn->isChecked()) {
        specLabel->setText(tr("Alpha = "));
        specValue->SetPrecision(2);
        specValue->SetValue(xfoil->targetAlpha[1] * 180.0 / PI);
    } else {
        specLabel->setText(tr("Cl = "));
        specValue->SetPrecision(3);
        specValue->SetValue(xfoil->targetCl[1]);
    }
}

// Recomputes the target speed from the circle mapping for a new angle or lift coefficient, so it
// needs a mapping as well as a foil. Both curves are rebuilt from the solver, which replaces edits
// that exist only on the plotted specification.
void QXInverse::OnSpecInv()
{
    if (!xfoil) return;
    if (zoomMode) ReleaseZoom();
    if (!foilLoaded || xfoil->nodeCount < 3 || !xfoil->circleMappingSet) return;
    const double value = specValue->Value();
    if (!std::isfinite(value)) return;
    // The old values are kept because the new ones are known to be unusable only after the speeds
    // have been computed from them.
    const double oldAlpha = xfoil->targetAlpha[1], oldCl = xfoil->targetCl[1];
    const int oldType = xfoil->targetSpecType;
    if (specAlphaBtn->isChecked()) {
        xfoil->targetAlpha[1] = value * PI / 180.0;
        xfoil->targetSpecType = 1;
    } else {
        xfoil->targetCl[1] = value;
        xfoil->targetSpecType = 2;
    }
    xfoil->TargetSpeedFromMapping();
    // Values the mapping cannot meet must not leave a broken target behind.
    bool finite = true;
    for (int i = 1; i <= xfoil->targetPointCount && i < XFoil::ITX; ++i)
        if (!std::isfinite(xfoil->targetSpeed[1][i])) finite = false;
    if (!finite) {
        xfoil->targetAlpha[1] = oldAlpha;
        xfoil->targetCl[1] = oldCl;
        xfoil->targetSpecType = oldType;
        // Running the mapping again with the old values brings back the old target speeds.
        // OnSpecal then puts the value still in force into the field, in place of the refused one.
        xfoil->TargetSpeedFromMapping();
        WarningSink::warn(tr("Warning"), tr("The target speed cannot be computed for these values"));
        OnSpecal();
    }
    BuildReferenceCurve();
    BuildSpecCurve();
    UpdateView();
}

// ---------------------------------------------------------------- cancelling

void QXInverse::CancelSpline()
{
    // Ends any marking in progress, not just that of a spline: smoothing and marking are cleared
    // too. Commands that arm a mode must therefore call this before they set their own flags. The
    // control points of the spline are kept.
    activeMessage()->setPlainText(" ");
    splineApplied = false;
    activeNewSpline()->setChecked(false);
    smoothing = false;
    marking = false;
    markCount = 0;
    hoverIndex = mark1 = mark2 = -1;
}

void QXInverse::CancelSmoothing()
{
    smoothing = false;
    marking = false;
    smoothBtn->setChecked(false);
}

// Stops the marking but leaves segmentMarked alone, so a segment that was marked completely
// survives. OnExecute relies on that: it calls this method just before the mixed inverse asks for
// the segment.
void QXInverse::CancelMarking()
{
    markBtn->setChecked(false);
    marking = false;
    segmentMarking = false;
}

// ---------------------------------------------------------------- target spline

void QXInverse::OnNewSpline()
{
    if (zoomMode) ReleaseZoom();
    if (activeNewSpline()->isChecked()) {
        // Both calls clear marking, so they have to come before it is set below. From then on
        // takeMark collects the two end points, and the second one builds the spline.
        CancelSmoothing();
        CancelMarking();
        activeMessage()->setPlainText(tr("Mark spline endpoints"));
        showSpline = true;
        splineApplied = false;
        activeShowSpline()->setChecked(true);
        smoothing = false;
        marking = true;
        markCount = 0;
        hoverIndex = mark1 = mark2 = -1;
    } else {
        CancelSpline();
    }
    UpdateView();
}

// Gives the unit tangent at the middle point of the parabola through three points. The slope n/d
// is the parabola's derivative at x2. For (0,0), (1,1) and (2,4), d is -4 and n is -8, which is
// slope 2 and the tangent (-0.447, -0.894). For points ordered along x the vector thus points
// towards smaller x.
void QXInverse::ParabolaTangent(double x1, double y1, double x2, double y2, double x3, double y3, double &tx,
                                double &ty)
{
    const double d = (x3 - x1) * (x2 - x3) * (x1 - x3) * (x1 - x2);
    const double n = (x3 - x1) * (x2 - x3) * (x2 - x3) * y1 - (x3 - x1) * (x1 - x3) * (2 * x2 - x1 - x3) * y2 -
                     (x1 - x3) * (x1 - x2) * (x2 - x1) * y3;
    const double l = std::hypot(d, n);
    // When the points leave no direction, for instance because x1 equals x3, or the numbers are
    // not finite, a horizontal tangent is returned.
    if (!(l > 0.0) || !std::isfinite(l)) {
        tx = 1.0;
        ty = 0.0;
        return;
    }
    tx = d / l;
    ty = n / l;
}

// Builds five control points between the two marked target points. The marks are checked against
// the curve's present size before they are used as indices.
void QXInverse::newSplineFromMarks()
{
    const int m = specCurve->GetCount();
    if (mark1 < 0 || mark2 < 0 || mark1 >= m || mark2 >= m) return;
    double x1 = specCurve->x[mark1], y1 = specCurve->y[mark1];
    double x2 = specCurve->x[mark2], y2 = specCurve->y[mark2];
    if (std::fabs(x2 - x1) < 0.00001) return; // marking stays armed
    // Puts the marks in order of x, with indices and coordinates swapped together, so that p0 is
    // the left end and the tangent code looks to the right of mark1 and to the left of mark2.
    if (x1 > x2) {
        std::swap(mark1, mark2);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    splineEnd1 = mark1;
    splineEnd2 = mark2;
    spline.controlPoints.clear();
    Vector3d p0(x1, y1, 0), p4(x2, y2, 0);
    // The inner points divide the straight line between the ends into quarters: for ends at x =
    // 0.2 and 0.6 they lie at 0.3, 0.4 and 0.5.
    Vector3d p1((3 * x1 + x2) / 4, (3 * y1 + y2) / 4, 0);
    Vector3d p2((x1 + x2) / 2, (y1 + y2) / 2, 0);
    Vector3d p3((x1 + 3 * x2) / 4, (y1 + 3 * y2) / 4, 0);
    if (tangentSpline) {
        // Unit vectors of the curve's differences at either end; an end without a neighbour on
        // the needed side, or a difference of zero length, leaves its point where it is.
        auto hold = [](Vector3d &p, const Vector3d &anchor, double dx, double dy) {
            // Moves p to the foot of its perpendicular on the line through the anchor along (dx,
            // dy). With the anchor at (0,0), direction (1,0) and p at (0.1, 0.1), p becomes (0.1,
            // 0). The end of the control polygon then follows the curve's direction at that end.
            const double l = std::hypot(dx, dy);
            if (!(l > 0.0)) return;
            const double tx = dx / l, ty = dy / l;
            const double dot = (p.x - anchor.x) * tx + (p.y - anchor.y) * ty;
            p.x = anchor.x + tx * dot;
            p.y = anchor.y + ty * dot;
        };
        if (mark1 + 1 < m) hold(p1, p0, specCurve->x[mark1 + 1] - x1, specCurve->y[mark1 + 1] - y1);
        if (mark2 - 1 >= 0) hold(p3, p4, x2 - specCurve->x[mark2 - 1], y2 - specCurve->y[mark2 - 1]);
    }
    // InsertPoint keeps the points ordered by x.
    for (const Vector3d &p : {p0, p4, p1, p2, p3}) {
        // Points outside 0 to 1 are appended without going through InsertPoint, so their place is
        // settled only by the sort below. OnApplySpline takes the first and last points as the
        // spline's range and needs that order.
        if (p.x < 0.0 || p.x > 1.0) spline.controlPoints.append(p);
        else spline.InsertPoint(p.x, p.y);
    }
    std::sort(spline.controlPoints.begin(), spline.controlPoints.end(),
              [](const Vector3d &a, const Vector3d &b) { return a.x < b.x; });
    spline.ComputeKnots();
    spline.ComputeCurve();
    activeNewSpline()->setChecked(false);
    activeMessage()->setPlainText(tr("Drag points to modify splines, Apply, and Execute to generate the new geometry"));
    marking = false;
}

// Copies the spline's values onto the target points within its range, then sends the result to the
// solver. A spline that already counts as applied is not copied again, but zoom mode and the marks
// are still reset.
void QXInverse::OnApplySpline()
{
    if (!splineApplied && !spline.controlPoints.isEmpty()) {
        const int m = specCurve->GetCount();
        const double xa = spline.controlPoints.first().x, xb = spline.controlPoints.last().x;
        for (int i = 1; i <= m - 2; ++i) {
            const double x = specCurve->x[i];
            // The comparison is strict, so target points exactly at the spline's ends keep their
            // values. The loop also leaves out the first and last points of the curve, whatever
            // range the spline covers.
            if (x > xa && x < xb) specCurve->y[i] = spline.GetY(x);
        }
        if (m > 2)
            for (int i = 1; i <= m - 2 && i < reflectedCurve->GetCount(); ++i) reflectedCurve->y[i] = -specCurve->y[i];
        splineApplied = true;
        WriteSpecToSolver();
        // The stored target is now an edited one, so SetFoil's shortcut for a current foil with
        // valid target speeds must not be taken on its account.
        if (xfoil) xfoil->targetSpeedsValid = false;
        UpdateView();
    }
    if (zoomMode) ReleaseZoom();
    markCount = 0;
    hoverIndex = mark1 = mark2 = -1;
    UpdateView();
}

// Showing the spline makes it pending, so that Apply Spline works on it. Hiding it counts it as
// applied, so that a spline the user cannot see does not change the target.
void QXInverse::OnShowSpline()
{
    showSpline = activeShowSpline()->isChecked();
    splineApplied = !showSpline;
    UpdateView();
}

// Both pages show the same setting, so the box of the hidden page is set as well. The choice takes
// effect when the next spline is built from marks.
void QXInverse::OnTangentSpline()
{
    tangentSpline = activeTangent()->isChecked();
    fTangent->setChecked(tangentSpline);
    mTangent->setChecked(tangentSpline);
}

void QXInverse::OnInsertCtrlPt()
{
    if (spline.controlPoints.isEmpty()) return;
    // The point of the right click is in pixels and is turned into graph coordinates first. A
    // point beyond the present ends is ignored, so an insertion does not widen the range that
    // Apply Spline covers.
    const double x = qGraph.ClientTox(rightPoint.x());
    const double y = qGraph.ClientToy(rightPoint.y());
    if (x >= spline.controlPoints.first().x && x <= spline.controlPoints.last().x) {
        spline.InsertPoint(x, y);
        spline.ComputeKnots();
        spline.ComputeCurve();
        UpdateView();
    }
}

void QXInverse::OnRemoveCtrlPt()
{
    // With no control point highlighted nothing is removed. After a removal the knots are computed
    // anew, because they depend on the number of points, and the curve is computed after them.
    if (spline.highlighted >= 0 && spline.highlighted < spline.controlPoints.size()) {
        // The end points anchor the spline on the curve and are never removed.
        if (spline.highlighted == 0 || !spline.RemovePoint(spline.highlighted)) {
            WarningSink::warn(tr("Warning"), tr("The minimum number of control points has been reached for this "
                                                "spline degree"));
            return;
        }
        spline.ComputeKnots();
    }
    spline.ComputeCurve();
    UpdateView();
}

// ---------------------------------------------------------------- reset, smoothing, filter

void QXInverse::ResetSpec()
{
    if (!xfoil) return;
    // The mapping is first derived from the foil's own speed and the target then computed from
    // that mapping, so the order matters. It undoes changes that smoothing, filtering or
    // coefficient edits made to the target.
    xfoil->CNCALC(xfoil->foilSpeed, false);
    xfoil->TargetSpeedFromMapping();
    BuildSpecCurve();
    UpdateView();
}

void QXInverse::OnQReset()
{
    CancelSpline();
    CancelSmoothing();
    CancelMarking();
    if (zoomMode) ReleaseZoom();
    if (fullInverse) {
        // The full inverse resets through the circle mapping, so that mapping and target stay in
        // step. Without a mapping nothing is reset.
        if (xfoil && xfoil->circleMappingSet) ResetSpec();
    } else {
        // In the mixed inverse only the plotted curve is reset; ExecMixedInverse writes it to the
        // solver before the run. Name, colour, style and width are set again after Copy, so that
        // the specification does not take on the look of the reference.
        specCurve->Copy(refCurve);
        specCurve->SetCurveName(tr("Q - Specification"));
        specCurve->SetColor(modFoil->color);
        specCurve->SetStyle(modFoil->style);
        specCurve->SetWidth(modFoil->width);
    }
    UpdateView();
}

void QXInverse::OnSmooth()
{
    // This also clears smoothing and marking, so it must come before the branch that sets them.
    CancelSpline();
    if (smoothBtn->isChecked()) {
        fMessage->setPlainText(
            tr("Mark target segment for smoothing, or type 'Return' to smooth the entire distribution"));
        showSpline = false;
        fShowSpline->setChecked(false);
        smoothing = true;
        UpdateView();
        marking = true;
        markCount = 0;
    } else {
        CancelSmoothing();
    }
}

// Smooths the target between two points given by 1-based solver indices, in either order. A first
// value of -1 stands for the whole target.
void QXInverse::SmoothSpec(int first, int second)
{
    if (!xfoil) return;
    int a = first, b = second;
    if (a == -1) {
        a = 1;
        b = xfoil->targetPointCount;
    }
    marking = false;
    // The unsigned comparison is true when the indices are at most two apart in either direction.
    // Marks 10 and 12 give 4 and are refused, 10 and 13 give 5 and go on, and 13 and 10 give -1,
    // which becomes a huge unsigned number and also goes on.
    if (unsigned(b - a + 2) <= 4u) return; // smoothing stays armed
    const int lo = std::max(1, std::min(a, b));
    const int hi = std::min(std::max(a, b), std::min(xfoil->targetPointCount, XFoil::ITX - 1));
    if (hi - lo >= 2) {
        if (fullInverse) {
            xfoil->SmoothTargetSpeed(lo, hi, 1);
            // The smoothed speeds are turned into mapping coefficients and then back into speeds,
            // so the target shown is the one that the mapping produces.
            xfoil->CNCALC(xfoil->targetSpeed[1], false);
            xfoil->TargetSpeedFromMapping();
            xfoil->targetSpeedsValid = true;
        } else {
            xfoil->SmoothTargetSpeed(lo, hi, 1);
            // The mixed inverse works without the mapping; the target's spline and the lift are
            // brought up to date with the smoothed values instead.
            xfoil->SplineTargetSpeed(1);
            xfoil->ComputeCl(xfoil->xMomentRef, xfoil->yMomentRef);
        }
    }
    BuildSpecCurve();
    smoothing = false;
    CancelSmoothing();
    UpdateView();
}

void QXInverse::OnFilter()
{
    CancelSpline();
    if (zoomMode) ReleaseZoom();
    if (!xfoil || !xfoil->circleMappingSet) return;
    const double strength = filterValue->Value();
    // The negated comparison refuses NaN together with negative numbers; the second test refuses
    // infinity. Zero is accepted.
    if (!(strength >= 0.0) || !std::isfinite(strength)) {
        WarningSink::warn(tr("Warning"), tr("The filter parameter must be zero or positive"));
        return;
    }
    xfoil->ApplyHanningFilter(strength);
    BuildSpecCurve();
    UpdateView();
}

void QXInverse::OnSymm()
{
    CancelSpline();
    if (zoomMode) ReleaseZoom();
    if (!xfoil) return;
    xfoil->symmetricFoil = symmetric->isChecked();
    xfoil->targetSpeedsValid = false;
}

void QXInverse::OnCpxx()
{
    CancelSpline();
    CancelSmoothing();
    CancelMarking();
    if (zoomMode) ReleaseZoom();
    if (xfoil) xfoil->endPointConstraint = endPointConstraint->isChecked();
}

void QXInverse::OnPertubate()
{
    if (!xfoil || !xfoil->circleMappingSet) return;
    xfoil->InitCnPerturbation(1);
    // At most 32 is used, so the loops, which run up to and including m, stay well within the
    // dialog's 65 places.
    const int m = std::clamp(xfoil->coefficientCount, 0, 32);
    PertDlg dlg(this);
    for (int i = 0; i <= m; ++i) {
        dlg.cnr[i] = xfoil->mappingCoefficients[i][0];
        dlg.cni[i] = xfoil->mappingCoefficients[i][1];
    }
    dlg.coefficientCount = m;
    // Must follow the filling of the arrays and the count, because the dialog takes its backup and
    // builds its rows from them here.
    dlg.InitDialog();
    if (dlg.exec() == QDialog::Accepted) {
        if (xfoil->coefficientCount >= 0)
            for (int i = 0; i <= m; ++i) {
                xfoil->mappingCoefficients[i][0] = dlg.cnr[i];
                xfoil->mappingCoefficients[i][1] = dlg.cni[i];
            }
        // The target speeds have to be regenerated from the edited coefficients before
        // BuildSpecCurve reads them. After a cancelled dialog neither step is taken.
        xfoil->GenerateMapping();
        BuildSpecCurve();
        specCurve->SetVisible(true);
        UpdateView();
    }
}

// ---------------------------------------------------------------- marking

void QXInverse::OnMarkSegment()
{
    CancelSpline();
    CancelSmoothing();
    if (zoomMode) ReleaseZoom();
    if (markBtn->isChecked()) mMessage->setPlainText(tr("Mark target segment for modification"));
    hoverIndex = -1;
    segmentMarking = true;
    // An earlier segment is forgotten as soon as a new marking starts, so the mixed inverse
    // refuses to run until both new marks are set.
    segmentMarked = false;
    showSpline = false;
    marking = true;
    markCount = 0;
    mNewSpline->setChecked(false);
    mShowSpline->setChecked(false);
    UpdateView();
}

void QXInverse::markSegmentFromMarks()
{
    mMessage->setPlainText(" ");
    if (mark1 == mark2 || !xfoil) return; // marking stays armed
    segmentStart = mark1;
    segmentEnd = mark2;
    const int n = xfoil->nodeCount;
    // Curve indices start at 0 and solver nodes at 1. The segment is then kept off the first and
    // last nodes: with 100 nodes, marks 0 and 40 give 2 to 41, and marks 60 and 99 give 61 to 99.
    int start = std::min(mark1, mark2) + 1, end = std::max(mark1, mark2) + 1;
    if (start <= 1) start = 2;
    if (end >= n) end = n - 1;
    xfoil->targetSegmentStart = start;
    xfoil->targetSegmentEnd = end;
    xfoil->targetSegmentSet = true;
    segmentMarked = true;
    segmentMarking = false;
    markBtn->setChecked(false);
    marking = false;
}

// Turns a click into the nearest point of the specification curve. The first click sets mark1, and
// the second sets mark2 and starts whatever the marks were armed for. Further clicks are ignored
// until a command sets markCount back to 0, and a click that finds no point is not counted.
void QXInverse::takeMark(const QPoint &pos)
{
    if (markCount >= 2) return;
    double dist = 0;
    const int index =
        specCurve->GetClosestPointIndex(qGraph.ClientTox(double(pos.x())), qGraph.ClientToy(double(pos.y())), dist);
    if (index < 0) return;
    if (markCount == 0) mark1 = index;
    else mark2 = index;
    ++markCount;
    if (markCount < 2) return;
    // The order of the tests decides when several flags are set. A visible spline would take the
    // marks before the segment does, which is why OnMarkSegment hides the spline.
    if (smoothing) {
        fMessage->setPlainText(" ");
        // The marks are curve indices from 0, while SmoothSpec expects solver indices from 1.
        SmoothSpec(mark1 + 1, mark2 + 1);
    } else if (showSpline) {
        newSplineFromMarks();
    } else if (segmentMarking) {
        markSegmentFromMarks();
    }
}

// ---------------------------------------------------------------- execution

void QXInverse::OnExecute()
{
    if (zoomMode) ReleaseZoom();
    // Ends the modes that wait for marks, without losing a finished segment. What was typed in the
    // fields is read only after the checks on solver and foil.
    CancelSpline();
    CancelSmoothing();
    CancelMarking();
    if (!xfoil || !foilLoaded || xfoil->nodeCount < 3) return;
    if (fullInverse) {
        // The opposite of the conversion in InitInverse: an entry of 9 degrees is stored as 0.05.
        xfoil->teAngleParam = teAngle->Value() / 180.0;
        xfoil->teGapVector[1] = teGapDy->Value();
        xfoil->teGapVector[0] = teGapDx->Value();
        fMessage->setPlainText(" ");
        ExecFullInverse();
    } else {
        // The iteration history holds at most MaxMixedInverseIter runs.
        const double v = maxIter->Value();
        // The value is limited while it is still a double, since converting a number too large for
        // int is undefined in C++. An entry that is not finite becomes 0, which asks for no
        // iteration.
        const int limit = std::isfinite(v) ? int(std::clamp(v, -1.0, double(XFoil::MaxMixedInverseIter))) : 0;
        xfoil->mixedInverseIterLimit = limit;
        mMessage->setPlainText(" ");
        ExecMixedInverse();
    }
    UpdateView();
}

void QXInverse::ExecFullInverse()
{
    WriteSpecToSolver();
    const bool ok = xfoil->ExecuteFullInverse();
    const int k = xfoil->targetPointCount;
    // The result is accepted only as a whole: at least three points, a count that fits both the
    // solver's 1-based buffer and a Foil, and finite coordinates throughout. Until that is settled
    // modFoil is not touched, so a failed run leaves the previous shape.
    bool finite = ok && k >= 3 && k < XFoil::IBX && k <= Foil::MaxPoints;
    for (int j = 1; finite && j <= k; ++j)
        if (!std::isfinite(xfoil->xBuffer[j]) || !std::isfinite(xfoil->yBuffer[j])) finite = false;
    if (!finite) {
        fMessage->setPlainText(tr("The inverse design failed: check the constraints and the target speed"));
        return;
    }
    for (int j = 1; j <= k; ++j) {
        // The new shape serves as both current and base points, and InitGeometry follows once the
        // points and the counts are complete.
        modFoil->x[j - 1] = modFoil->xb[j - 1] = xfoil->xBuffer[j];
        modFoil->y[j - 1] = modFoil->yb[j - 1] = xfoil->yBuffer[j];
    }
    modFoil->n = modFoil->nb = k;
    modFoil->InitGeometry();
    showModFoil = true;
    modFoilComputed = true;
}

// Lists one line per iteration from arrays that are read from index 1. A count of 0 gives just the
// heading and the closing word.
QString QXInverse::MixedLog(const double dnMax[], const double dgMax[], int count, bool converged)
{
    QString log = "   dNMax       dGMax\n";
    for (int l = 1; l <= count; ++l)
        log += QString("%1e  %2\n").arg(dnMax[l], 7, 'e', 3).arg(dgMax[l], 7, 'e', 3);
    log += converged ? tr("Converged") : tr("Unconverged");
    return log;
}

// Returns true when the run was carried through to a modified foil, which includes an unconverged
// one; the message box tells which it was. False means that no segment was marked, and then
// nothing has changed.
bool QXInverse::ExecMixedInverse()
{
    if (!segmentMarked) {
        mMessage->setPlainText(tr("Must mark off target segment first"));
        return false;
    }
    WriteSpecToSolver();
    // A refused run writes no count: clear the last run's, so that it is not listed again.
    xfoil->mixedInverseIterations = 0;
    // The solver makes at least one iteration; a limit of 0 or less asks for none.
    const bool converged = xfoil->mixedInverseIterLimit > 0 && xfoil->ExecuteMixedInverse();
    // The count is limited to the size of the history before MixedLog uses it to read the arrays.
    const int count = std::clamp(xfoil->mixedInverseIterations, 0, XFoil::MaxMixedInverseIter);
    mMessage->setPlainText(MixedLog(xfoil->mixedInverseDnMax, xfoil->mixedInverseDgMax, count, converged));

    const int n = std::clamp(xfoil->nodeCount, 0, Foil::MaxPoints);
    // Nodes and buffer points are separate sets with their own counts, so they are limited and
    // copied separately: nodes into the current points, buffer into the base points.
    const int nb = std::clamp(xfoil->bufferCount, 0, std::min(Foil::MaxPoints, XFoil::IBX - 1));
    for (int j = 1; j <= n; ++j) {
        modFoil->x[j - 1] = xfoil->xNode[j];
        modFoil->y[j - 1] = xfoil->yNode[j];
    }
    for (int j = 1; j <= nb; ++j) {
        modFoil->xb[j - 1] = xfoil->xBuffer[j];
        modFoil->yb[j - 1] = xfoil->yBuffer[j];
    }
    modFoil->n = n;
    modFoil->nb = nb;
    modFoil->InitGeometry();
    showModFoil = true;
    modFoilComputed = true;
    return true;
}

// ---------------------------------------------------------------- storing and extracting

void QXInverse::OnStoreFoil()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!foilLoaded || !mainFrame) return;
    // Beyond a loaded foil, storing needs a finished computation, because InitInverse already
    // fills modFoil with the unchanged nodes, and those are no design result.
    if (!modFoilComputed || modFoil->n < 3) {
        WarningSink::warn(tr("Store Foil"),
                          tr("There is no modified foil to store yet: press Execute to compute one first."));
        return;
    }
    auto *foil = new Foil;
    foil->CopyFrom(*modFoil);
    foil->style = 0;
    foil->width = 1;
    // The stored foil takes its current points as base points, so both sets agree whatever modFoil
    // held as its base.
    for (int j = 0; j < foil->n; ++j) {
        foil->xb[j] = foil->x[j];
        foil->yb[j] = foil->y[j];
    }
    foil->nb = foil->n;
    // The modified foil's own name: proposing the reference's would offer to overwrite the
    // foil the design started from.
    foil->name = modFoil->name;
    foil->InitGeometry();
    // The solver's foil name is noted before storing, because StoreNewFoil may lead to another
    // foil being loaded. Comparing it afterwards tells whether the session must start again.
    const QString solverFoil = xfoil ? xfoil->foilName : QString();
    if (!mainFrame->StoreNewFoil(foil)) return;
    // The window makes the stored foil current, and the analysis module loads it into the
    // shared solver: the module's curves no longer belong to the solver's foil, so it starts
    // again on the foil just stored.
    if (xfoil && xfoil->foilName != solverFoil) {
        SetFoil();
        UpdateView();
    }
}

void QXInverse::OnExtractFoil()
{
    if (!mainFrame) return;
    FoilSelectionDlg dlg(this);
    DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.foilList = &foils();
    if (foilLoaded) dlg.foilName = refFoil->name;
    dlg.InitDialog();
    const int result = dlg.exec();
    // The position is kept whether the dialog was accepted or cancelled, so the next one opens
    // where the user left this one.
    mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    if (result != QDialog::Accepted) return;
    Foil *chosen = mainFrame->GetFoil(dlg.foilName);
    if (!chosen) return; // no foil to copy: nothing changes
    // Tried on a scratch solver first, so that a foil the solver refuses leaves the module and
    // the shared solver as they were.
    bool preparable = chosen->n >= 3 && chosen->n <= MaxLoadablePoints;
    // The size is tested before the probe is filled, since its buffer could not take more points.
    // The probe then goes through the same preparation and the same minimum of three nodes as
    // LoadFoilIntoSolver.
    if (preparable) {
        auto probe = std::make_unique<XFoil>();
        for (int j = 0; j < chosen->n; ++j) {
            probe->xBuffer[j + 1] = chosen->x[j];
            probe->yBuffer[j + 1] = chosen->y[j];
        }
        probe->bufferCount = chosen->n;
        // The probe's own complaints would only repeat the one message below.
        TaskFeedback quiet;
        quiet.warningObserver = [](const QString &, const QString &) {};
        probe->feedback = &quiet;
        preparable = probe->PrepareBufferFoil() && probe->nodeCount >= 3;
    }
    if (!preparable) {
        WarningSink::warn(tr("Warning"), tr("Unrecognized foil format"));
        return;
    }
    // From here on the session belongs to the chosen foil: old segment marks and a pending spline
    // must not reach its target.
    segmentMarking = segmentMarked = false;
    showSpline = false;
    splineApplied = true;
    mainFrame->SetCurrentFoil(chosen);
    const QColor keep = refFoil->color;
    // The copy has to come before LoadFoilIntoSolver, which takes the solver's foil name from
    // refFoil. The line colour of this view is kept across the copy.
    refFoil->CopyFrom(*chosen);
    refFoil->color = keep;
    modFoil->name = refFoil->name + tr(" Modified");
    if (!LoadFoilIntoSolver(refFoil.get())) {
        xfoil->foilName.clear();
        Clear();
        UpdateView();
        return;
    }
    copyNodesTo(refFoil.get(), true);
    refFoil->InitGeometry();
    showModFoil = false;
    InitInverse();
    UpdateView();
}

void QXInverse::OnInverseStyles()
{
    InverseOptionsDlg dlg(this);
    dlg.module = this;
    dlg.InitDialog();
    // The result is not needed, because accepted line choices are already in the module. The
    // repaint below therefore follows a cancelled dialog too.
    dlg.exec();
    UpdateView();
}

void QXInverse::OnGraphSettings()
{
    GraphDlg dlg(this);
    dlg.updateView = [this] { UpdateView(); };
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.m_iGraphType = 31;
    // No further graphs are listed, so the settings apply to this graph alone.
    dlg.m_NGraph = 0;
    dlg.EditInPlace(&qGraph);
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    UpdateView();
}

// Empties both foils and the four curves. With foilLoaded false, OnExecute, OnSpecInv and
// OnStoreFoil return early until InitInverse has run again.
void QXInverse::Clear()
{
    refFoil->n = 0;
    refFoil->name.clear();
    modFoil->name.clear();
    modFoil->n = 0;
    foilLoaded = false;
    showModFoil = false;
    segmentMarked = false;
    reflectedCurve->ResetCurve();
    specCurve->ResetCurve();
    refCurve->ResetCurve();
    viscCurve->ResetCurve();
}

void QXInverse::UpdateView()
{
    // The drawing widget may not be set yet. In Qt, update only schedules a repaint and merges
    // repeated requests, so methods may call UpdateView more than once at little cost.
    if (twoDWidget) twoDWidget->update();
}
