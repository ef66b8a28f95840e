// The foil side of the project's object lists: ordered insertion, lookups, deletion with
// dependants, the shared current foil, unused colours and the unsaved mark.

#include "app/MainFrame.h"

#include "design/QAFoil.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>

QString MainFrame::RecordName(const QString &name) { return Project::RecordName(name); }

void MainFrame::AddFoil(Foil *foil)
{
    if (!foil) return;
    BoxBatch batch(this);
    foil->name = RecordName(foil->name);
    if (foil->name.isEmpty()) foil->name = tr("New Foil");
    // Through DeleteFoil, so that the module lets go of what belonged to the old foil.
    if (Foil *old = GetFoil(foil->name)) DeleteFoil(old, false);
    curFoil = project.AddFoil(foil);
}

Polar *MainFrame::AddPolar(Polar *polar) { return project.AddPolar(polar); }

Foil *MainFrame::DeleteFoil(Foil *foil, bool ask)
{
    if (!foil || foil->name.isEmpty()) return nullptr;

    if (ask) {
        const QString text = tr("Are you sure you want to delete") + QStringLiteral("\n") + foil->name +
                             QStringLiteral("\n") + tr("and all associated OpPoints and Polars ?");
        const int answer = QMessageBox::question(this, tr("Question"), text,
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                 QMessageBox::NoButton);
        if (answer != QMessageBox::Yes) return nullptr;
    }

    // The current objects go first, so that nothing reads the deleted foil. The caller chooses
    // the next foil: the boxes stay marked until it refreshes them, its batch ends or, called
    // outside any batch, control is back in the event loop.
    m_selection.set<Polar>(nullptr);
    m_selection.set<OpPoint>(nullptr);
    curFoil = nullptr;
    const bool batched = m_boxBatch > 0;
    ++m_boxBatch;
    Foil *next = project.DeleteFoil(foil);
    --m_boxBatch;
    if (!batched && m_staleBoxes)
        QMetaObject::invokeMethod(this, [this] { if (!m_boxBatch) refreshStaleBoxes(); }, Qt::QueuedConnection);
    pXDirect->UpdateControls();
    return next;
}

void MainFrame::DeleteOpps()
{
    OpPoint *opp = m_selection.opp();
    m_selection.set<OpPoint>(nullptr);
    project.DeleteOpp(opp);
}

Foil *MainFrame::GetFoil(const QString &name) const { return project.GetFoil(name); }

Polar *MainFrame::GetPolar(const QString &foilName, QString &polarName)
{
    if (polarName.isEmpty()) {
        if (!polarCombo || polarCombo->count() == 0) return nullptr;
        polarName = polarCombo->itemText(0);
    }
    return project.GetPolar(foilName, polarName);
}

Polar *MainFrame::GetPolar(const QString &foilName, const QString &polarName)
{
    QString name = polarName;
    return GetPolar(foilName, name);
}

OpPoint *MainFrame::GetOpp(double value) { return project.GetOpp(curFoil, m_selection.polar(), value); }

void MainFrame::SetCurrentFoil(Foil *foil)
{
    pXDirect->SelectFoil(foil);
    // The analysis module deletes a foil its solver refuses; that foil must go no further.
    if (foil && !project.foils().contains(foil)) foil = nullptr;
    pAFoil->SelectFoil(foil);
    curFoil = foil;
}

QColor MainFrame::GetUnusedColor(int kind) { return project.GetUnusedColor(kind, colorList); }

void MainFrame::SetSaveState(bool isSaved)
{
    saved = isSaved;
    if (projectName.endsWith(QLatin1Char('*'))) projectName.chop(1);
    if (!isSaved) projectName += QLatin1Char('*');
    if (projectNameLabel) projectNameLabel->setText(projectName);
}
