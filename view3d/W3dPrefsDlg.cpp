/*
 * Lets the user change a set of class-wide drawing styles through one button per style, a colour
 * button and a check box. SetupLayout builds the controls, the constructor connects them, and
 * InitDialog loads the current values into them, so InitDialog has to run before the dialog is
 * shown. A click goes through a slot to editLine, which writes an accepted choice straight into
 * the static value. OK and Cancel just set the dialog's result: edits made before Cancel remain in
 * the statics, so a caller has to copy its own values in before each run.
 */
#include "view3d/W3dPrefsDlg.h"

#include "widgets/ColorButton.h"
#include "widgets/LineButton.h"
#include "widgets/LinePickerDlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Defaults that hold until a caller or the user overwrites them. They are static, so all instances
// of the dialog show and edit the same values.
LineStyle3D W3dPrefsDlg::Axis3D{3, 1, QColor(150, 150, 150)};
LineStyle3D W3dPrefsDlg::Outline{0, 1, QColor(120, 120, 120)};
LineStyle3D W3dPrefsDlg::VLM{0, 1, QColor(180, 180, 180)};
LineStyle3D W3dPrefsDlg::XTop{0, 1, QColor(200, 0, 255)};
// Same colour as XTop; just the first number tells the two transition lines apart.
LineStyle3D W3dPrefsDlg::XBot{1, 1, QColor(200, 0, 255)};
LineStyle3D W3dPrefsDlg::XCP{0, 1, QColor(50, 150, 50)};
LineStyle3D W3dPrefsDlg::Moment{0, 1, QColor(200, 100, 100)};
LineStyle3D W3dPrefsDlg::IDrag{0, 1, QColor(255, 200, 0)};
LineStyle3D W3dPrefsDlg::VDrag{0, 1, QColor(255, 0, 200)};
LineStyle3D W3dPrefsDlg::Downwash{0, 1, QColor(255, 100, 100)};
LineStyle3D W3dPrefsDlg::Wake{0, 1, QColor(0, 150, 200)};
LineStyle3D W3dPrefsDlg::StreamLines{0, 1, QColor(200, 150, 255)};
QColor W3dPrefsDlg::MassColor(150, 150, 200);
bool W3dPrefsDlg::bWakePanels = false;

W3dPrefsDlg::W3dPrefsDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("3D Styles"));
    // Has to come before the connections, because it creates the buttons that they use.
    SetupLayout();
    connect(m_pAxis, &QPushButton::clicked, this, &W3dPrefsDlg::On3DAxis);
    connect(m_pOutline, &QPushButton::clicked, this, &W3dPrefsDlg::OnWingColor);
    connect(m_pVLM, &QPushButton::clicked, this, &W3dPrefsDlg::OnVLMMesh);
    connect(m_pXTop, &QPushButton::clicked, this, &W3dPrefsDlg::OnTopTrans);
    connect(m_pXBot, &QPushButton::clicked, this, &W3dPrefsDlg::OnBotTrans);
    connect(m_pXCP, &QPushButton::clicked, this, &W3dPrefsDlg::OnXCP);
    connect(m_pMoment, &QPushButton::clicked, this, &W3dPrefsDlg::OnMoments);
    connect(m_pIDrag, &QPushButton::clicked, this, &W3dPrefsDlg::OnIDrag);
    connect(m_pVDrag, &QPushButton::clicked, this, &W3dPrefsDlg::OnVDrag);
    connect(m_pDownwash, &QPushButton::clicked, this, &W3dPrefsDlg::OnDownwash);
    connect(m_pWake, &QPushButton::clicked, this, &W3dPrefsDlg::OnWakePanels);
    connect(m_pStreamLines, &QPushButton::clicked, this, &W3dPrefsDlg::OnStreamLines);
    // clicked is emitted for user actions but not for setChecked, so InitDialog can load the box
    // without running OnShowWake.
    connect(m_pShowWake, &QCheckBox::clicked, this, &W3dPrefsDlg::OnShowWake);
    connect(m_pMasses, &QPushButton::clicked, this, &W3dPrefsDlg::OnMasses);
}

void W3dPrefsDlg::SetupLayout()
{
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Created without a parent; they become children of the dialog when the grid that holds them
    // joins the dialog's main layout.
    m_pAxis = new LineButton;
    m_pOutline = new LineButton;
    m_pVLM = new LineButton;
    m_pXTop = new LineButton;
    m_pXBot = new LineButton;
    m_pXCP = new LineButton;
    m_pMoment = new LineButton;
    m_pIDrag = new LineButton;
    m_pVDrag = new LineButton;
    m_pDownwash = new LineButton;
    m_pWake = new LineButton;
    m_pStreamLines = new LineButton;
    m_pMasses = new ColorButton;
    m_pShowWake = new QCheckBox(tr("Show Wake Panels"), this);

    auto *grid = new QGridLayout;
    const QList<QPair<QString, QWidget *>> left = {
        {tr("Axis"), m_pAxis},          {tr("Outline"), m_pOutline},
        {tr("VLM Mesh"), m_pVLM},       {tr("Top transition"), m_pXTop},
        {tr("Bottom transition"), m_pXBot}, {tr("Lift"), m_pXCP}};
    const QList<QPair<QString, QWidget *>> right = {
        {tr("Moments"), m_pMoment},       {tr("Induced Drag"), m_pIDrag},
        {tr("Viscous Drag"), m_pVDrag},   {tr("Downwash"), m_pDownwash},
        {tr("WakePanels"), m_pWake},      {tr("Streamlines"), m_pStreamLines},
        {tr("Masses"), m_pMasses}};
    // Grid rows start at 1, so the six left entries fill rows 1 to 6 and the check box takes row
    // 7, level with the seventh entry on the right.
    for (int i = 0; i < left.size(); ++i) {
        grid->addWidget(label(left[i].first), i + 1, 1);
        grid->addWidget(left[i].second, i + 1, 2);
    }
    grid->addWidget(m_pShowWake, 7, 1, 1, 2);
    for (int i = 0; i < right.size(); ++i) {
        grid->addWidget(label(right[i].first), i + 1, 3);
        grid->addWidget(right[i].second, i + 1, 4);
    }
    // Button columns get twice the stretch of the label columns, so extra width goes mainly to the
    // line samples.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 2);

    auto *ok = new QPushButton(tr("OK"), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto *main = new QVBoxLayout(this);
    main->addStretch(1);
    main->addLayout(grid);
    main->addStretch(1);
    main->addSpacing(20);
    main->addLayout(buttons);
    main->addStretch(1);
}

// Copies the statics into the controls and changes none of them. Call it again whenever the
// statics were set from outside, or the buttons go on showing the old styles.
void W3dPrefsDlg::InitDialog()
{
    // The pairs must match those in the slots below; a mismatch would show one style on a button
    // and edit another.
    const QList<QPair<LineButton *, const LineStyle3D *>> rows = {
        {m_pAxis, &Axis3D}, {m_pOutline, &Outline}, {m_pVLM, &VLM},       {m_pXTop, &XTop},
        {m_pXBot, &XBot},   {m_pXCP, &XCP},         {m_pMoment, &Moment}, {m_pIDrag, &IDrag},
        {m_pVDrag, &VDrag}, {m_pDownwash, &Downwash}, {m_pWake, &Wake},   {m_pStreamLines, &StreamLines}};
    for (const auto &row : rows) row.first->SetLine(row.second->style, row.second->width, row.second->color);
    m_pMasses->SetColor(MassColor);
    m_pShowWake->setChecked(bWakePanels);
}

// line refers to one of the statics, so an accepted choice takes effect in it at once, before the
// dialog itself is accepted.
void W3dPrefsDlg::editLine(LineStyle3D &line, LineButton *button)
{
    LinePickerDlg picker(this);
    picker.SetColor(line.color);
    picker.SetStyle(line.style);
    picker.SetWidth(line.width);
    // The picker gets its three values before this call, so that it opens on the line being
    // edited.
    picker.InitDialogCurrent();
    // A cancelled picker leaves both the style and its button as they were.
    if (picker.exec() != QDialog::Accepted) return;
    line.color = picker.GetColor();
    line.style = picker.GetStyle();
    line.width = picker.GetWidth();
    button->SetLine(line.style, line.width, line.color);
}

void W3dPrefsDlg::On3DAxis() { editLine(Axis3D, m_pAxis); }
// Edits the Outline style, although the slot is named after the wing colour.
void W3dPrefsDlg::OnWingColor() { editLine(Outline, m_pOutline); }
void W3dPrefsDlg::OnTopTrans() { editLine(XTop, m_pXTop); }
void W3dPrefsDlg::OnBotTrans() { editLine(XBot, m_pXBot); }
void W3dPrefsDlg::OnXCP() { editLine(XCP, m_pXCP); }
void W3dPrefsDlg::OnMoments() { editLine(Moment, m_pMoment); }
void W3dPrefsDlg::OnIDrag() { editLine(IDrag, m_pIDrag); }
void W3dPrefsDlg::OnVDrag() { editLine(VDrag, m_pVDrag); }
void W3dPrefsDlg::OnDownwash() { editLine(Downwash, m_pDownwash); }
void W3dPrefsDlg::OnWakePanels() { editLine(Wake, m_pWake); }
void W3dPrefsDlg::OnStreamLines() { editLine(StreamLines, m_pStreamLines); }
void W3dPrefsDlg::OnVLMMesh() { editLine(VLM, m_pVLM); }

// Stores the state at once, as the line styles do, without waiting for OK.
void W3dPrefsDlg::OnShowWake() { bWakePanels = m_pShowWake->isChecked(); }

void W3dPrefsDlg::OnMasses()
{
    // The alpha channel is offered, so the stored colour may be translucent.
    const QColor color = QColorDialog::getColor(MassColor, this, tr("Select the color"),
                                                QColorDialog::ShowAlphaChannel);
    // A cancelled colour dialog returns an invalid colour; the test keeps the old one, and the
    // button is then set to the same colour again.
    if (color.isValid()) MassColor = color;
    m_pMasses->SetColor(MassColor);
    update();
}
