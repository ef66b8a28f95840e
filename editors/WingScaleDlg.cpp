/*
 * Shows four scaling rows, each with a tick box, a reference value, an editable new value and
 * their ratio. BuildLayout makes the widgets once, and Prepare then loads the wing's figures and
 * must run before the dialog is shown. Each click or finished edit copies all the controls back
 * into the public fields, from which the enabled states or ratios are refreshed. The fields can
 * therefore change even if the dialog is then cancelled, so an owner must check for acceptance
 * first.
 */
#include "editors/WingScaleDlg.h"

#include "core/Units.h"
#include "widgets/FloatEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shared by all instances. The factor and the unit are separate settings, so whoever changes one
// must keep the other in step, or the label will not match the numbers.
double WingScaleDlg::s_LengthFactor = 1.0;
int WingScaleDlg::s_LengthUnit = 3;

namespace {
// ReadControls divides by this, so a zero or negative factor falls back to 1, which shows plain
// metres.
double lengthFactor() { return WingScaleDlg::s_LengthFactor > 0.0 ? WingScaleDlg::s_LengthFactor : 1.0; }
} // namespace

WingScaleDlg::WingScaleDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Scale Wing Dlg"));
    BuildLayout();
}

void WingScaleDlg::BuildLayout()
{
    auto *grid = new QGridLayout;
    auto heading = [&](const QString &text, int col) {
        auto *l = new QLabel(text);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 1, col);
    };
    heading(tr("Reference"), 2);
    heading(tr("New"), 3);
    heading(tr("Ratio"), 5);

    // The widget pointers are taken by reference so that each call fills in the members for its
    // row. A null unit leaves column 4 empty.
    auto row = [&](int r, const QString &caption, QCheckBox *&box, QLabel *&ref, FloatEdit *&edit, QLabel *unit,
                   QLabel *&ratio) {
        box = new QCheckBox(caption);
        ref = new QLabel(QStringLiteral("0.000"));
        ref->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit = new FloatEdit(0.0, 3);
        ratio = new QLabel(QStringLiteral("1.000"));
        ratio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(box, r, 1);
        grid->addWidget(ref, r, 2);
        grid->addWidget(edit, r, 3);
        if (unit) grid->addWidget(unit, r, 4);
        grid->addWidget(ratio, r, 5);
        // Uses clicked, which setChecked does not emit. With toggled, the first setChecked in
        // Prepare would run ReadControls and overwrite the remaining flags and new values from
        // controls not yet filled.
        connect(box, &QCheckBox::clicked, this, &WingScaleDlg::OnClickedCheckBox);
        connect(edit, &FloatEdit::editingFinished, this, &WingScaleDlg::OnEditingFinished);
    };
    m_pLength1 = new QLabel;
    m_pLength2 = new QLabel;
    row(2, tr("Span Scaling"), m_pSpan, m_pRefSpan, m_pNewSpan, m_pLength1, m_pSpanRatio);
    row(3, tr("Chord Scaling"), m_pChord, m_pRefChord, m_pNewChord, m_pLength2, m_pChordRatio);
    row(4, tr("Sweep Scaling"), m_pSweep, m_pRefSweep, m_pNewSweep, new QLabel(QString::fromUtf8("°")),
        m_pSweepRatio);
    row(5, tr("Twist Scaling"), m_pTwist, m_pRefTwist, m_pNewTwist, nullptr, m_pTwistRatio);

    auto *ok = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    connect(ok, &QPushButton::clicked, this, &WingScaleDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &WingScaleDlg::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto *main = new QVBoxLayout;
    main->addStretch(1);
    main->addLayout(grid);
    main->addStretch(1);
    main->addLayout(buttons);
    main->addStretch(1);
    // Gives the dialog ownership of the nested layouts and of the widgets created above without a
    // parent.
    setLayout(main);
}

void WingScaleDlg::Prepare(double span, double rootChord, double sweep, double tipTwist)
{
    QString label;
    GetLengthUnitLabel(label, s_LengthUnit);
    m_pLength1->setText(label);
    m_pLength2->setText(label);

    RefSpan = NewSpan = span;
    RefChord = NewChord = rootChord;
    RefSweep = NewSweep = sweep;
    RefTwist = NewTwist = tipTwist;

    // The flags are not reset here, so the boxes open with whatever the owner or the previous use
    // of this object left in them.
    m_pSpan->setChecked(bSpan);
    m_pChord->setChecked(bChord);
    m_pSweep->setChecked(bSweep);
    m_pTwist->setChecked(bTwist);

    const double f = lengthFactor();
    m_pRefSpan->setText(QString("%1").arg(RefSpan * f, 8, 'f', 3));
    m_pRefChord->setText(QString("%1").arg(RefChord * f, 8, 'f', 3));
    m_pRefSweep->setText(QString("%1").arg(RefSweep, 8, 'f', 2) + QString::fromUtf8("°"));
    m_pRefTwist->setText(QString("%1").arg(RefTwist, 8, 'f', 2));

    m_pNewSpan->SetValue(NewSpan * f);
    m_pNewChord->SetValue(NewChord * f);
    m_pNewSweep->SetValue(NewSweep);
    m_pNewTwist->SetValue(NewTwist);

    ShowRatios();
    EnableControls();
}

// With a zero or negative reference the text stays at 1.000 whatever is typed: a twist going from
// -2 to -3 still shows 1.000. Only the display is affected, as the new value is stored regardless.
QString WingScaleDlg::RatioText(double newValue, double reference)
{
    if (reference > 0.0) return QString("%1").arg(newValue / reference, 6, 'f', 3);
    return QStringLiteral(" 1.000");
}

void WingScaleDlg::ReadControls()
{
    bSpan = m_pSpan->isChecked();
    bChord = m_pChord->isChecked();
    bSweep = m_pSweep->isChecked();
    bTwist = m_pTwist->isChecked();
    // A value typed but not yet left still counts, as on OK.
    auto read = [](FloatEdit *e) { return e->IsValid() ? e->ReadValue() : e->Value(); };
    // Undoes the display factor: at 1000, a 2 m span shows as 2000, and typing 2500 stores 2.5, a
    // ratio of 1.250. Rows left unticked are read too, so the flags decide which values apply.
    NewSpan = read(m_pNewSpan) / lengthFactor();
    NewChord = read(m_pNewChord) / lengthFactor();
    NewSweep = read(m_pNewSweep);
    NewTwist = read(m_pNewTwist);
}

// Works from the flags, not the boxes, so ReadControls must come first after a click.
void WingScaleDlg::EnableControls()
{
    m_pNewSpan->setEnabled(bSpan);
    m_pNewChord->setEnabled(bChord);
    m_pNewSweep->setEnabled(bSweep);
    m_pNewTwist->setEnabled(bTwist);
}

void WingScaleDlg::ShowRatios()
{
    m_pSpanRatio->setText(RatioText(NewSpan, RefSpan));
    m_pChordRatio->setText(RatioText(NewChord, RefChord));
    m_pSweepRatio->setText(RatioText(NewSweep, RefSweep));
    m_pTwistRatio->setText(RatioText(NewTwist, RefTwist));
}

void WingScaleDlg::OnClickedCheckBox()
{
    ReadControls();
    EnableControls();
}

void WingScaleDlg::OnEditingFinished()
{
    ReadControls();
    ShowRatios();
}

void WingScaleDlg::OnOK()
{
    // Must precede accept, so that the owner finds the final entries in the fields.
    ReadControls();
    accept();
}
