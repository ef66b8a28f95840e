/*
 * Edits a plane through its form: wings, elevator, fin, body, positions and inertia, all written
 * straight into the object m_pPlane points to. The caller sets m_pPlane and the lists and
 * callbacks, then calls Prepare, which fills the controls and rebuilds the surfaces. From then on
 * a finished entry runs OnChanged, which copies the fields into the plane and recomputes the
 * figures shown, while check boxes write their own flags. Wings, body and inertia open further
 * editors that work on the same objects, so copies taken beforehand are put back on cancel. OnOK
 * reads the form once more and accepts the plane only if three panel counts stay within their
 * limits.
 */
#include "editors/PlaneDlg.h"

#include "core/Units.h"
#include "editors/GL3dWingDlg.h"
#include "editors/ImportWingDlg.h"
#include "editors/InertiaDlg.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/WingEdit.h"
#include "project/ProjectEdit.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModuleHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>


namespace {

// Lengths are multiplied by this factor for display and divided by it when read back. Without a
// host the factor is 1, so the fields then show the plane's own figures.
double lengthFactor(const ModuleHost *host) { return host ? host->mtoUnit : 1.0; }
double areaFactor(const ModuleHost *host) { return host ? host->m2toUnit : 1.0; }

// The width is a minimum, filled with spaces on the left: 3.14159 with width 7 gives three spaces
// and 3.14.
QString figure(double value, int width) { return QStringLiteral("%1").arg(value, width, 'f', 2); }

// A wing without sections has no root, so it yields 0 rather than reading section 0.
double rootChord(const Wing &w) { return w.SectionCount() ? w.sections[0]->chord : 0.0; }

// Segments of a wing longer than the minimum panel size.
int longSegments(const Wing &w, double minPanelSize)
{
    // With sections at 0, 0.5, 0.5005 and 1.0 and a minimum of 0.001, the gaps are 0.5, 0.0005 and
    // 0.4995, so the result is 2. A gap exactly equal to the minimum is not counted.
    int n = 0;
    // Writing the bound as i + 1 keeps wings with no section or a single one out of the loop, as
    // they have no segment.
    for (int i = 0; i + 1 < w.SectionCount(); ++i)
        if (std::fabs(w.sections[i + 1]->yPosition - w.sections[i]->yPosition) > minPanelSize) ++n;
    return n;
}

} // namespace

// Only the widgets are built here. They show no plane until m_pPlane is set and Prepare has run.
PlaneDlg::PlaneDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Plane Editor"));
    BuildLayout();
}

// A segment's panel counts sit on its inner section, so the outermost segment is described by the
// last section but one: with 4 sections that is sections[2]. Fewer than two sections make no
// segment and give 0.
int PlaneDlg::TipPanelCount(const Wing &wing)
{
    const int n = wing.SectionCount();
    return n >= 2 ? wing.sections[n - 2]->nxPanels : 0;
}

// Counts the panels shown in the dialog: surfaces with their tip rows, doubled, plus the body. A
// main wing of 100 panels with 5 at the tip and an elevator of 20 with 3 give 2 * (105 + 23) =
// 256, and a body of 10 by 5 adds 2 * 10 * 5 = 100, making 356.
int PlaneDlg::TotalPanelCount(Plane &plane, double minPanelSize)
{
    auto wingCount = [minPanelSize](const Wing &w) { return w.VLMPanelCount(minPanelSize) + TipPanelCount(w); };
    const int M = wingCount(plane.MainWing);
    const int S = plane.Biplane ? wingCount(plane.SecondWing) : 0;
    const int E = plane.HasElevator ? wingCount(plane.Elevator) : 0;
    int F = 0;
    if (plane.HasFin) {
        const int vlm = plane.Fin.VLMPanelCount(minPanelSize);
        F = ((plane.DoubleFin || plane.SymFin) ? 2 * vlm : vlm) + TipPanelCount(plane.Fin);
    }
    // The body counts only when the flag and the pointer are both set, since the flag can be on
    // while no body is assigned.
    int B = 0;
    if (plane.HasBody && plane.PlaneBody) B = 2 * plane.PlaneBody->nxPanels * plane.PlaneBody->nhPanels;
    return 2 * (M + S + E + F) + B;
}

// Unlike TotalPanelCount this adds no tip rows, doubling or body. A double or two-sided fin still
// counts twice, so 100 for the wing and 10 for a double fin make 120.
int PlaneDlg::ThinPanelCount(Plane &plane, double minPanelSize)
{
    int n = plane.MainWing.VLMPanelCount(minPanelSize);
    if (plane.Biplane) n += plane.SecondWing.VLMPanelCount(minPanelSize);
    if (plane.HasElevator) n += plane.Elevator.VLMPanelCount(minPanelSize);
    if (plane.HasFin) n += (plane.DoubleFin || plane.SymFin ? 2 : 1) * plane.Fin.VLMPanelCount(minPanelSize);
    return n;
}

// Compared with MaxVLMPanels in OnOK. It takes the main wing, elevator and a single fin, so it can
// be lower than ThinPanelCount: 400 on the main wing and 300 on a second wing give 400 here and
// 700 there.
int PlaneDlg::VLMLimitCount(Plane &plane, double minPanelSize)
{
    int n = plane.MainWing.VLMPanelCount(minPanelSize);
    if (plane.HasElevator) n += plane.Elevator.VLMPanelCount(minPanelSize);
    if (plane.HasFin) n += plane.Fin.VLMPanelCount(minPanelSize);
    return n;
}

// Counts whole wing segments, not mesh panels. Main wing and elevator have each segment on both
// sides: 3 long segments on the wing, 1 on the elevator and 1 on a single fin give 6 + 2 + 1 = 9.
int PlaneDlg::WingPanelCount(Plane &plane, double minPanelSize)
{
    int m = 2 * longSegments(plane.MainWing, minPanelSize);
    if (plane.HasElevator) m += 2 * longSegments(plane.Elevator, minPanelSize);
    if (plane.HasFin) {
        // A double fin is doubled here only while DoubleSymFin is set, which Prepare does for the
        // plane it loads.
        const bool twice = plane.SymFin || (plane.DoubleFin && plane.DoubleSymFin);
        m += (twice ? 2 : 1) * longSegments(plane.Fin, minPanelSize);
    }
    return m;
}

// Creates the widgets without parents. Adding them to layouts and setting those on the group boxes
// and the dialog hands ownership to Qt, so nothing is deleted by hand.
void PlaneDlg::BuildLayout()
{
    auto makeEdit = [this](bool connectChanged) {
        auto *e = new FloatEdit(0.0, 2);
        e->setMinimumWidth(70);
        // editingFinished comes on Enter or on loss of focus, not at each keystroke, so a
        // half-typed number never reaches the plane.
        if (connectChanged) connect(e, &QLineEdit::editingFinished, this, &PlaneDlg::OnChanged);
        return e;
    };
    auto lengthLabel = [this]() {
        auto *l = new QLabel;
        // The label stays empty until Prepare writes the unit into the whole list, so a new length
        // field needs only this helper to get the right unit.
        m_LengthLabels.append(l);
        return l;
    };
    auto caption = [](const QString &text) {
        auto *l = new QLabel(text);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    // Description
    auto *descBox = new QGroupBox(tr("Plane Description"));
    {
        m_pctrlPlaneName = new QLineEdit(tr("Plane Name"));
        m_pctrlPlaneDescription = new QTextEdit;
        m_pctrlPlaneDescription->setToolTip(tr("Enter here a short description for the plane"));
        m_pctrlInertia = new QPushButton(tr("Plane Inertia"));
        auto *v = new QVBoxLayout;
        v->addWidget(m_pctrlPlaneName);
        v->addWidget(new QLabel(tr("Description:")));
        v->addWidget(m_pctrlPlaneDescription);
        v->addWidget(m_pctrlInertia);
        descBox->setLayout(v);
    }

    // The position in this array is also the index used for WingLEPos, WingTilt and GetWing
    // elsewhere, so the order of the four titles must match the plane's wing indices.
    const QString titles[4] = {tr("Main Wing"), tr("Wing 2"), tr("Elevator"), tr("Fin")};
    QGroupBox *wingBox[4];
    for (int i = 0; i < 4; ++i) {
        wingBox[i] = new QGroupBox(titles[i]);
        auto *g = new QGridLayout;
        // Buttons and boxes fill column 1 downwards with a running row, while the number fields
        // take fixed rows in columns 2 to 4. The optional check box therefore moves only the
        // buttons.
        int row = 1;
        if (i == 1) {
            m_pctrlBiplane = new QCheckBox(tr("Biplane"));
            g->addWidget(m_pctrlBiplane, row++, 1);
        } else if (i == 2) {
            m_pctrlStab = new QCheckBox(tr("Elevator"));
            g->addWidget(m_pctrlStab, row++, 1);
        } else if (i == 3) {
            m_pctrlFin = new QCheckBox(tr("Fin"));
            g->addWidget(m_pctrlFin, row++, 1);
        }
        m_pctrlDefineWing[i] = new QPushButton(tr("Define"));
        g->addWidget(m_pctrlDefineWing[i], row++, 1);
        if (i < 2) {
            m_pctrlImportWing[i] = new QPushButton(tr("Import"));
            m_pctrlExportWing[i] = new QPushButton(tr("Export"));
            g->addWidget(m_pctrlImportWing[i], row++, 1);
            g->addWidget(m_pctrlExportWing[i], row++, 1);
        } else if (i == 3) {
            m_pctrlSymFin = new QCheckBox(tr("Two-sided Fin"));
            m_pctrlDoubleFin = new QCheckBox(tr("Double Fin"));
            g->addWidget(m_pctrlSymFin, row++, 1);
            g->addWidget(m_pctrlDoubleFin, row++, 1);
        }
        m_pctrlX[i] = makeEdit(true);
        m_pctrlZ[i] = makeEdit(true);
        // The second wing's tilt reaches the labels and the changed flag like every other field.
        m_pctrlTilt[i] = makeEdit(true);
        g->addWidget(caption(tr("x=")), 1, 2);
        g->addWidget(m_pctrlX[i], 1, 3);
        g->addWidget(lengthLabel(), 1, 4);
        // The fin alone gets a y field. It takes row 2, which stays free in the other three boxes.
        if (i == 3) {
            m_pctrlFinY = makeEdit(true);
            g->addWidget(caption(tr("y=")), 2, 2);
            g->addWidget(m_pctrlFinY, 2, 3);
            g->addWidget(lengthLabel(), 2, 4);
        }
        g->addWidget(caption(tr("z=")), 3, 2);
        g->addWidget(m_pctrlZ[i], 3, 3);
        g->addWidget(lengthLabel(), 3, 4);
        g->addWidget(caption(tr("Tilt Angle=")), 4, 2);
        g->addWidget(m_pctrlTilt[i], 4, 3);
        g->addWidget(new QLabel(QStringLiteral("°")), 4, 4);
        wingBox[i]->setLayout(g);
    }

    auto *bodyBox = new QGroupBox(tr("Body"));
    {
        auto *v = new QVBoxLayout;
        v->addWidget(new QLabel(tr("Warning:\nIncluding the body in the analysis is not recommended.\n"
                                   "Check the guidelines for explanations.")));
        auto *h = new QHBoxLayout;
        m_pctrlBody = new QCheckBox(tr("Body"));
        m_pctrlBodyList = new QComboBox;
        m_pctrlEditBody = new QPushButton(tr("Edit..."));
        h->addWidget(m_pctrlBody);
        h->addWidget(m_pctrlBodyList);
        h->addWidget(m_pctrlEditBody);
        h->addStretch(1);
        v->addLayout(h);
        auto *g = new QGridLayout;
        m_pctrlXBody = makeEdit(true);
        m_pctrlZBody = makeEdit(true);
        g->setColumnStretch(0, 1);
        g->addWidget(caption(tr("x=")), 0, 1);
        g->addWidget(m_pctrlXBody, 0, 2);
        g->addWidget(lengthLabel(), 0, 3);
        g->addWidget(caption(tr("z=")), 1, 1);
        g->addWidget(m_pctrlZBody, 1, 2);
        g->addWidget(lengthLabel(), 1, 3);
        v->addLayout(g);
        bodyBox->setLayout(v);
    }

    auto value = []() {
        auto *l = new QLabel;
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto areaLabel = [this]() {
        auto *l = new QLabel;
        // Collected like the length labels, but filled with the area unit.
        m_AreaLabels.append(l);
        return l;
    };
    auto *left = new QGridLayout;
    m_pctrlWingArea = value();
    m_pctrlWingSpan = value();
    m_pctrlStabArea = value();
    m_pctrlLeverArm = value();
    left->addWidget(caption(tr("Wing Area = ")), 0, 0);
    left->addWidget(m_pctrlWingArea, 0, 1);
    left->addWidget(areaLabel(), 0, 2);
    left->addWidget(caption(tr("Wing Span = ")), 1, 0);
    left->addWidget(m_pctrlWingSpan, 1, 1);
    left->addWidget(lengthLabel(), 1, 2);
    left->addWidget(caption(tr("Elev. Area = ")), 2, 0);
    left->addWidget(m_pctrlStabArea, 2, 1);
    left->addWidget(areaLabel(), 2, 2);
    left->addWidget(caption(tr("Elev. Lever Arm = ")), 3, 0);
    left->addWidget(m_pctrlLeverArm, 3, 1);
    left->addWidget(lengthLabel(), 3, 2);
    auto *right = new QGridLayout;
    m_pctrlFinArea = value();
    m_pctrlTailVolume = value();
    m_pctrlPanels = value();
    right->addWidget(caption(tr("Fin Area = ")), 0, 0);
    right->addWidget(m_pctrlFinArea, 0, 1);
    right->addWidget(areaLabel(), 0, 2);
    right->addWidget(caption(tr("TailVolume = ")), 1, 0);
    right->addWidget(m_pctrlTailVolume, 1, 1);
    right->addWidget(caption(tr("Total Panels = ")), 2, 0);
    right->addWidget(m_pctrlPanels, 2, 1);

    auto *grid = new QGridLayout;
    grid->addWidget(descBox, 0, 0);
    grid->addWidget(bodyBox, 0, 1);
    grid->addWidget(wingBox[0], 1, 0);
    grid->addWidget(wingBox[1], 1, 1);
    grid->addWidget(wingBox[2], 2, 0);
    grid->addWidget(wingBox[3], 2, 1);
    grid->addLayout(left, 3, 0);
    grid->addLayout(right, 3, 1);

    m_pctrlOK = new QPushButton(tr("OK"));
    m_pctrlCancel = new QPushButton(tr("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pctrlOK);
    buttons->addStretch(1);
    buttons->addWidget(m_pctrlCancel);
    buttons->addStretch(1);

    auto *main = new QVBoxLayout;
    main->addStretch(1);
    main->addLayout(grid);
    main->addStretch(1);
    main->addLayout(buttons);
    main->addStretch(1);
    setLayout(main);

    // The check boxes use clicked, which setChecked does not emit. FillBodyCombo can thus set them
    // without running slots halfway through, and the slots can untick one another without
    // recursion.
    connect(m_pctrlOK, &QPushButton::clicked, this, &PlaneDlg::OnOK);
    connect(m_pctrlCancel, &QPushButton::clicked, this, &PlaneDlg::reject);
    connect(m_pctrlFin, &QCheckBox::clicked, this, &PlaneDlg::OnFin);
    connect(m_pctrlStab, &QCheckBox::clicked, this, &PlaneDlg::OnStab);
    connect(m_pctrlBiplane, &QCheckBox::clicked, this, &PlaneDlg::OnBiplane);
    connect(m_pctrlBody, &QCheckBox::clicked, this, &PlaneDlg::OnBodyCheck);
    connect(m_pctrlSymFin, &QCheckBox::clicked, this, &PlaneDlg::OnSymFin);
    connect(m_pctrlDoubleFin, &QCheckBox::clicked, this, &PlaneDlg::OnDoubleFin);
    connect(m_pctrlDefineWing[0], &QPushButton::clicked, this, &PlaneDlg::OnDefineWing);
    connect(m_pctrlDefineWing[1], &QPushButton::clicked, this, &PlaneDlg::OnDefineWing2);
    connect(m_pctrlDefineWing[2], &QPushButton::clicked, this, &PlaneDlg::OnDefineStab);
    connect(m_pctrlDefineWing[3], &QPushButton::clicked, this, &PlaneDlg::OnDefineFin);
    connect(m_pctrlImportWing[0], &QPushButton::clicked, this, &PlaneDlg::OnImportWing);
    connect(m_pctrlImportWing[1], &QPushButton::clicked, this, &PlaneDlg::OnImportWing2);
    connect(m_pctrlExportWing[0], &QPushButton::clicked, this, &PlaneDlg::OnExportWing);
    connect(m_pctrlExportWing[1], &QPushButton::clicked, this, &PlaneDlg::OnExportWing2);
    connect(m_pctrlEditBody, &QPushButton::clicked, this, &PlaneDlg::OnEditBody);
    connect(m_pctrlInertia, &QPushButton::clicked, this, &PlaneDlg::OnInertia);
    // activated comes only from a choice by the user, so clearing and refilling the list does not
    // change the plane's body.
    connect(m_pctrlBodyList, &QComboBox::activated, this, &PlaneDlg::OnSelChangeBodyList);
    connect(m_pctrlPlaneDescription, &QTextEdit::textChanged, this, &PlaneDlg::OnDescriptionChanged);
}

// Compares names exactly, including case, and returns the first match. A missing list, an empty
// name or an unknown one gives null, which callers pass on as no body.
Body *PlaneDlg::FindBody(const QString &name) const
{
    if (!bodyList || name.isEmpty()) return nullptr;
    for (Body *b : *bodyList)
        if (b->name == name) return b;
    return nullptr;
}

// Rebuilds one wing's surfaces from its current position and tilt, so it has to run after those or
// the wing's shape have changed. The fin alone is given -90 degrees ahead of its tilt.
void PlaneDlg::CreateWingSurfaces(int index)
{
    Plane &p = *m_pPlane;
    p.GetWing(index)->CreateSurfaces(p.WingLEPos[index], index == Plane::FinIndex ? -90.0 : 0.0, p.WingTilt[index],
                                     FoilsIn(foils), minPanelSize);
}

// Loads m_pPlane into the form. It must run after the plane, the lists and the host have been set,
// because units, body names and surfaces are all taken from them here.
void PlaneDlg::Prepare()
{
    if (!m_pPlane) return;
    QString length, area;
    GetLengthUnitLabel(length, host ? host->lengthUnit : 3);
    GetAreaUnitLabel(area, host ? host->areaUnit : 3);
    for (QLabel *l : m_LengthLabels) l->setText(length);
    for (QLabel *l : m_AreaLabels) l->setText(area);

    m_pctrlPlaneName->setText(m_pPlane->PlaneName);
    m_pctrlPlaneDescription->setPlainText(m_pPlane->PlaneDescription);
    FillBodyCombo();
    SetResults();
    m_pctrlPlaneName->setEnabled(m_bAcceptName);
    // Has to follow FillBodyCombo, whose calls to OnBiplane, OnFin and OnStab raise the flag.
    // Cleared earlier, an untouched plane would ask to be saved on closing.
    m_bChanged = false;
    // Makes WingPanelCount take a double fin twice.
    m_pPlane->DoubleSymFin = true;
    for (int i = 0; i < 4; ++i) CreateWingSurfaces(i);
    // With the focus on OK, Enter accepts the plane at once.
    m_pctrlOK->setFocus();
}

// Despite its name this fills the position, tilt and check box controls too. It reads the plane
// and then calls the slots by hand, so that enabling follows the same rules as a click.
void PlaneDlg::FillBodyCombo()
{
    Plane &p = *m_pPlane;
    const bool hasBody = p.HasBody && p.PlaneBody;
    m_pctrlBody->setChecked(hasBody);
    m_pctrlBodyList->clear();
    if (bodyList)
        for (const Body *b : *bodyList) m_pctrlBodyList->addItem(b->name);
    const bool listed = m_pctrlBodyList->count() > 0;
    if (hasBody && listed) {
        // findText returns -1 for a body that is not in the list, which leaves the combo box
        // without a selection.
        m_pctrlBodyList->setCurrentIndex(m_pctrlBodyList->findText(p.PlaneBody->name, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_pctrlBody->setEnabled(true);
    } else {
        if (listed) m_pctrlBodyList->setCurrentIndex(0);
        // With no bodies to choose from, the box cannot be ticked.
        m_pctrlBody->setEnabled(listed);
    }
    const bool bodyControls = hasBody && listed;
    m_pctrlBodyList->setEnabled(bodyControls);
    m_pctrlXBody->setEnabled(bodyControls);
    m_pctrlZBody->setEnabled(bodyControls);
    m_pctrlEditBody->setEnabled(bodyControls);

    const double f = lengthFactor(host);
    for (int i = 0; i < 4; ++i) {
        m_pctrlTilt[i]->SetValue(p.WingTilt[i]);
        m_pctrlX[i]->SetValue(p.WingLEPos[i].x * f);
        m_pctrlZ[i]->SetValue(p.WingLEPos[i].z * f);
    }
    m_pctrlXBody->SetValue(p.BodyPosition.x * f);
    m_pctrlZBody->SetValue(p.BodyPosition.z * f);
    m_pctrlFinY->SetValue(p.WingLEPos[Plane::FinIndex].y * f);

    m_pctrlBiplane->setChecked(p.Biplane);
    // The box must be set before the slot runs, because the slot writes the box's state back into
    // the plane. The same holds for OnFin and OnStab below.
    OnBiplane();
    m_pctrlFin->setChecked(p.HasFin);
    // Both fin variants are set before OnFin, which looks at the double fin box to decide whether
    // y can be edited.
    m_pctrlDoubleFin->setChecked(p.DoubleFin);
    m_pctrlSymFin->setChecked(p.SymFin);
    OnFin();
    m_pctrlStab->setChecked(p.HasElevator);
    OnStab();
}

// Copies the form into the plane, turning lengths back into the plane's unit: with a factor of
// 1000, an entry of 250 is stored as 0.25. HasBody, DoubleFin and SymFin are not read here, as
// their own slots keep them up to date.
void PlaneDlg::ReadControls()
{
    Plane &p = *m_pPlane;
    OnPlaneName();
    const double f = lengthFactor(host);
    for (int i = 0; i < 4; ++i) {
        p.WingTilt[i] = m_pctrlTilt[i]->Value();
        p.WingLEPos[i].x = m_pctrlX[i]->Value() / f;
        p.WingLEPos[i].z = m_pctrlZ[i]->Value() / f;
    }
    // Only the fin has a y field, so the y positions of the other three stay as they were.
    p.WingLEPos[Plane::FinIndex].y = m_pctrlFinY->Value() / f;
    p.BodyPosition.x = m_pctrlXBody->Value() / f;
    p.BodyPosition.z = m_pctrlZBody->Value() / f;
    p.Biplane = m_pctrlBiplane->isChecked();
    p.HasElevator = m_pctrlStab->isChecked();
    p.HasFin = m_pctrlFin->isChecked();
    // Without a selection the name is empty and FindBody returns null, so the plane then holds no
    // body pointer.
    p.PlaneBody = FindBody(m_pctrlBodyList->currentIndex() >= 0 ? m_pctrlBodyList->currentText() : QString());
}

void PlaneDlg::UpdatePlaneGeometry() { m_pPlane->ComputeTailVolume(); }

// Shows the figures from the plane, not from the fields, so edited fields must go through
// ReadControls first. Figures of a missing elevator or fin are blanked instead of shown as 0.
void PlaneDlg::SetResults()
{
    if (!m_pPlane) return;
    Plane &p = *m_pPlane;
    const double fl = lengthFactor(host), fa = areaFactor(host);
    const QString blank = QStringLiteral(" ");
    m_pctrlWingArea->setText(figure(p.MainWing.planformArea * fa, 7));
    m_pctrlStabArea->setText(p.HasElevator ? figure(p.Elevator.planformArea * fa, 7) : blank);
    m_pctrlFinArea->setText(p.HasFin ? figure(p.Fin.planformArea * fa, 7) : blank);
    double span = p.MainWing.planformSpan;
    // The larger span counts for a biplane: 2.0 and 2.4 show 2.4.
    if (p.Biplane) span = std::max(span, p.SecondWing.planformSpan);
    m_pctrlWingSpan->setText(figure(span * fl, 5));
    // Must come before TailVolume is read below, or the label would show the value from before the
    // change.
    UpdatePlaneGeometry();
    if (p.HasElevator) {
        // The lever the tail volume uses: quarter chord of the elevator root behind the main wing's.
        const double lever = p.WingLEPos[Plane::ElevatorIndex].x + rootChord(p.Elevator) / 4.0
                             - p.WingLEPos[Plane::MainWingIndex].x - rootChord(p.MainWing) / 4.0;
        // With the wing at x = 0 and a root chord of 0.2, and the elevator at 0.8 with 0.12, the
        // arm is 0.8 + 0.03 - 0 - 0.05 = 0.78. A length factor of 1000 shows it as 780.00.
        m_pctrlLeverArm->setText(figure(lever * fl, 5));
        m_pctrlTailVolume->setText(figure(p.TailVolume(), 5));
    } else {
        m_pctrlLeverArm->setText(blank);
        m_pctrlTailVolume->setText(blank);
    }
    m_pctrlPanels->setText(QString::number(TotalPanelCount(p, minPanelSize)));
}

// Checks the limits one after another, and the first one exceeded keeps the dialog open after its
// message. The plane already holds the form's values by then, so the user goes on from the same
// state. A count equal to its limit passes.
void PlaneDlg::OnOK()
{
    if (!m_pPlane) return;
    ReadControls();
    // The description has no part in ReadControls and is stored only here.
    m_pPlane->PlaneDescription = m_pctrlPlaneDescription->toPlainText();
    UpdatePlaneGeometry();

    const int vlm = VLMLimitCount(*m_pPlane, minPanelSize);
    if (vlm > MaxVLMPanels) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("Total number of VLM panels =%1\n Max Number =%2\nA reduction of the number of VLM "
                                "panels is required")
                                 .arg(vlm)
                                 .arg(MaxVLMPanels),
                             QMessageBox::Ok);
        return;
    }
    const int panels = WingPanelCount(*m_pPlane, minPanelSize);
    if (panels > MaxWingPanels) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("Total number of wing panels =%1\n Max Number =%2\nA reduction of the number of "
                                "wing panels is required")
                                 .arg(panels)
                                 .arg(MaxWingPanels),
                             QMessageBox::Ok);
        return;
    }
    // The smallest mesh of the plane (thin surfaces, no body): beyond what a run holds, the
    // plane could never be analysed.
    const int total = ThinPanelCount(*m_pPlane, minPanelSize);
    if (total > WingEdit::Max3DPanels) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("Total number of panels =%1\n Max Number =%2\nA reduction of the number of "
                                "panels is required")
                                 .arg(total)
                                 .arg(WingEdit::Max3DPanels),
                             QMessageBox::Ok);
        return;
    }
    // Runs once the limits are met, so the inertia belongs to the geometry just read from the
    // form.
    m_pPlane->ComputeInertia(FoilsIn(foils), minPanelSize);
    accept();
}

// Reached from Cancel, from Escape and from closing the window. Leaving without saving does not
// undo edits already written into the plane, since the dialog keeps no copy of the whole plane.
void PlaneDlg::reject()
{
    if (m_bChanged) {
        const int answer = QMessageBox::question(this, tr("Question"), tr("Save the changes ?"),
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            // OnOK closes the dialog itself, or leaves it open when a panel limit is exceeded.
            // Going on to QDialog::reject would discard the plane in that second case.
            OnOK();
            return;
        }
        // Cancel in the question means staying in the editor.
        if (answer != QMessageBox::No) return;
    }
    QDialog::reject();
}

// Enter in a field does not close the dialog: it moves the focus to OK, and a second Enter
// accepts. Escape goes through reject and so through the question about changes.
void PlaneDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_pctrlOK->hasFocus())
            OnOK();
        else if (m_pctrlCancel->hasFocus())
            reject();
        else
            m_pctrlOK->setFocus();
        return;
    default:
        event->ignore();
    }
}

// Like the other check box slots, it needs m_pPlane and reads the box, not an argument, so
// FillBodyCombo can call it directly.
void PlaneDlg::OnBiplane()
{
    m_bChanged = true;
    const bool on = m_pctrlBiplane->isChecked();
    m_pPlane->Biplane = on;
    for (QWidget *w : {(QWidget *)m_pctrlDefineWing[1], (QWidget *)m_pctrlImportWing[1], (QWidget *)m_pctrlExportWing[1],
                       (QWidget *)m_pctrlX[1], (QWidget *)m_pctrlZ[1], (QWidget *)m_pctrlTilt[1]})
        w->setEnabled(on);
}

void PlaneDlg::OnStab()
{
    m_bChanged = true;
    const bool on = m_pctrlStab->isChecked();
    m_pPlane->HasElevator = on;
    for (QWidget *w : {(QWidget *)m_pctrlDefineWing[2], (QWidget *)m_pctrlX[2], (QWidget *)m_pctrlZ[2], (QWidget *)m_pctrlTilt[2]})
        w->setEnabled(on);
    SetResults();
}

void PlaneDlg::OnFin()
{
    m_bChanged = true;
    const bool on = m_pctrlFin->isChecked();
    m_pPlane->HasFin = on;
    for (QWidget *w : {(QWidget *)m_pctrlSymFin, (QWidget *)m_pctrlDoubleFin, (QWidget *)m_pctrlTilt[3],
                       (QWidget *)m_pctrlX[3], (QWidget *)m_pctrlZ[3], (QWidget *)m_pctrlDefineWing[3]})
        w->setEnabled(on);
    // The y offset belongs to the double fin, so both boxes must be ticked for it to be editable.
    m_pctrlFinY->setEnabled(on && m_pctrlDoubleFin->isChecked());
    SetResults();
}

// Double and two-sided fin exclude each other, so ticking one clears the other's flag and box.
// Both must be cleared together, since unticking by setChecked does not run OnSymFin.
void PlaneDlg::OnDoubleFin()
{
    m_bChanged = true;
    if (m_pctrlDoubleFin->isChecked()) {
        m_pPlane->DoubleFin = true;
        m_pPlane->SymFin = false;
        // Changes the display only; the flag above has to be cleared separately.
        m_pctrlSymFin->setChecked(false);
        m_pctrlFinY->setEnabled(true);
    } else {
        m_pPlane->DoubleFin = false;
        m_pctrlFinY->setEnabled(false);
    }
    SetResults();
}

void PlaneDlg::OnSymFin()
{
    m_bChanged = true;
    if (m_pctrlSymFin->isChecked()) {
        m_pPlane->SymFin = true;
        m_pPlane->DoubleFin = false;
        m_pctrlDoubleFin->setChecked(false);
        m_pctrlFinY->setEnabled(false);
    } else {
        m_pPlane->SymFin = false;
        m_pctrlFinY->setEnabled(true);
    }
    SetResults();
}

// Ticking takes over the body selected in the list at that moment. Unticking leaves the pointer
// alone and clears only HasBody, which is enough to take the body out of the panel count.
void PlaneDlg::OnBodyCheck()
{
    m_bChanged = true;
    const bool on = m_pctrlBody->isChecked() && m_pctrlBodyList->count() > 0;
    m_pPlane->HasBody = on;
    for (QWidget *w : {(QWidget *)m_pctrlBodyList, (QWidget *)m_pctrlXBody, (QWidget *)m_pctrlZBody, (QWidget *)m_pctrlEditBody})
        w->setEnabled(on);
    if (on) OnSelChangeBodyList();
    SetResults();
}

// Ignores the index it is passed and looks the body up by the name shown, so OnBodyCheck can call
// it without one.
void PlaneDlg::OnSelChangeBodyList(int)
{
    m_bChanged = true;
    const QString name = m_pctrlBodyList->currentIndex() >= 0 ? m_pctrlBodyList->currentText() : QString();
    m_pPlane->SetBody(FindBody(name));
}

void PlaneDlg::OnChanged()
{
    m_bChanged = true;
    // Must precede SetResults, which reads the plane and would otherwise show the figures from
    // before the entry.
    ReadControls();
    SetResults();
}

void PlaneDlg::OnDescriptionChanged() { m_bDescriptionChanged = true; }

// Called through ReadControls, so the name is taken over with any finished number entry and on OK.
// The wings are renamed straight after the plane's name is stored.
void PlaneDlg::OnPlaneName()
{
    m_pPlane->PlaneName = m_pctrlPlaneName->text();
    m_pPlane->RenameWings();
}

// Lets the wing editor work on the plane's own wing, with m_BackupWing holding its state from
// before. There is one backup, so one wing is edited at a time.
void PlaneDlg::DefineWing(int index)
{
    if (!m_pPlane || !wingDlg) return;
    Wing *wing = m_pPlane->GetWing(index);
    m_BackupWing.CopyFrom(*wing);
    wingDlg->m_bEnableName = false;
    wingDlg->InitDialog(wing);
    const int result = wingDlg->exec();
    // Done for both outcomes and before the backup is copied back, so the shared editor has let go
    // of the wing by then.
    wingDlg->ReleaseWing();
    if (result == QDialog::Accepted) {
        SetResults();
        m_bChanged = true;
    } else {
        wing->CopyFrom(m_BackupWing);
    }
    // Needed after a cancel as well, because the editor worked on this wing and its surfaces must
    // match the restored shape.
    CreateWingSurfaces(index);
}

void PlaneDlg::OnDefineWing() { DefineWing(Plane::MainWingIndex); }
void PlaneDlg::OnDefineWing2() { DefineWing(Plane::SecondWingIndex); }
void PlaneDlg::OnDefineStab() { DefineWing(Plane::ElevatorIndex); }
void PlaneDlg::OnDefineFin() { DefineWing(Plane::FinIndex); }

// Copies a wing from the list over one of the plane's, so later edits leave the listed wing alone.
// The choice comes back as a name, and the first wing bearing it is taken.
void PlaneDlg::ImportWing(int index)
{
    if (!m_pPlane) return;
    ImportWingDlg dlg(this);
    dlg.m_pWingList = wingList;
    dlg.InitDialog();
    if (dlg.exec() != QDialog::Accepted) return;
    m_bChanged = true;
    if (!wingList) return;
    for (const Wing *w : *wingList) {
        if (w->name != dlg.m_WingName) continue;
        Wing *target = m_pPlane->GetWing(index);
        target->CopyFrom(*w);
        target->color = w->color;
        // The plane's area, span and tail volume follow the wing at once, as after editing it.
        SetResults();
        CreateWingSurfaces(index);
        return;
    }
}

void PlaneDlg::OnImportWing() { ImportWing(Plane::MainWingIndex); }
void PlaneDlg::OnImportWing2() { ImportWing(Plane::SecondWingIndex); }

// Hands over a new copy, so the exported wing and the plane's are independent. The copy leaves
// without the name it had in the plane.
void PlaneDlg::ExportWing(int index)
{
    if (!m_pPlane) return;
    auto *wing = new Wing;
    wing->CopyFrom(*m_pPlane->GetWing(index));
    wing->name.clear();
    if (insertWing)
        insertWing(wing);
    else
        delete wing;
    if (refresh) refresh();
}

void PlaneDlg::OnExportWing() { ExportWing(Plane::MainWingIndex); }
void PlaneDlg::OnExportWing2() { ExportWing(Plane::SecondWingIndex); }

void PlaneDlg::OnEditBody()
{
    if (!m_pPlane || !m_pPlane->PlaneBody || !editBody) return;
    Body *body = m_pPlane->PlaneBody;
    Body backup;
    // The editor changes the body itself, so its contents are saved first and copied back if
    // editBody returns false.
    backup.CopyFrom(body);
    if (editBody(body)) {
        // The body is the project's, which every plane using it shares.
        EditedInPlace(ProjectOf(host), body);
        m_bChanged = true;
        if (refresh) refresh();
    } else {
        body->CopyFrom(&backup);
    }
}

// The inertia editor changes the plane's masses directly. Everything it may alter is saved first
// and restored on cancel, while the field values read at the start stay in the plane.
void PlaneDlg::OnInertia()
{
    if (!m_pPlane) return;
    Plane &p = *m_pPlane;
    ReadControls();
    // Follows ReadControls so that all surfaces are built at the positions and tilts now in the
    // form before the editor uses them.
    p.CreateSurfaces(FoilsIn(foils), minPanelSize);
    const QList<double> masses = p.MassValues;
    const QList<Vector3d> positions = p.MassPositions;
    const QList<QString> tags = p.MassTags;
    // The component commands may change the parts' volume masses too.
    double volume[4];
    for (int i = 0; i < 4; ++i) volume[i] = p.GetWing(i)->volumeMass;
    const double bodyVolume = p.PlaneBody ? p.PlaneBody->volumeMass : 0.0;

    InertiaDlg dlg(this);
    dlg.m_pPlane = &p;
    dlg.SetSurfaceBuild(FoilsIn(foils), minPanelSize);
    dlg.InitDialog();
    if (dlg.exec() == QDialog::Accepted) {
        // Only ever raises the flag: accepting without a change must not clear one left by an
        // earlier edit.
        if (dlg.m_bChanged) m_bChanged = true;
        return;
    }
    // Values, positions and tags describe the same point masses entry by entry, so the three lists
    // are restored together.
    p.MassValues = masses;
    p.MassPositions = positions;
    p.MassTags = tags;
    for (int i = 0; i < 4; ++i) p.GetWing(i)->volumeMass = volume[i];
    if (p.PlaneBody) p.PlaneBody->volumeMass = bodyVolume;
}
