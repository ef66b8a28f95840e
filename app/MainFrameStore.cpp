// The foil side of the project's object lists: ordered insertion, lookups, deletion with
// dependants, the shared current foil, unused colours and the unsaved mark.

#include "app/MainFrame.h"

#include "app/ProjectFile.h"

#include "design/QAFoil.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QtMath>

QString MainFrame::RecordName(const QString &name)
{
    // Mirrors the record's string encoding: one signed count byte of Latin-1 characters.
    QString out = name.left(127);
    for (QChar &c : out)
        if (c.unicode() > 0xFF) c = QLatin1Char('?');
    return out;
}

void MainFrame::AddFoil(Foil *foil)
{
    if (!foil) return;
    foil->name = RecordName(foil->name);
    if (foil->name.isEmpty()) foil->name = tr("New Foil");

    if (Foil *old = GetFoil(foil->name)) DeleteFoil(old, false);

    int i = 0;
    // Plain character-code order: every upper-case letter before every lower-case one.
    while (i < foilList.size() && !(foilList[i]->name > foil->name)) ++i;
    foilList.insert(i, foil);

    foil->InitGeometry();
    curFoil = foil;
}

Polar *MainFrame::AddPolar(Polar *polar)
{
    if (!polar) return nullptr;
    polar->foilName = RecordName(polar->foilName);
    polar->polarName = RecordName(polar->polarName);
    if (polar->polarName.isEmpty()) polar->polarName = tr("New Polar");

    ProjectFile::InsertPolar(polarList, polar);
    return polar;
}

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

    for (int i = oppList.size() - 1; i >= 0; --i) {
        if (oppList[i]->foilName == foil->name) delete oppList.takeAt(i);
    }
    for (int i = polarList.size() - 1; i >= 0; --i) {
        if (polarList[i]->foilName == foil->name) delete polarList.takeAt(i);
    }

    Foil *next = nullptr;
    const int index = foilList.indexOf(foil);
    if (index >= 0) {
        if (index == 0) next = foilList.size() > 1 ? foilList[1] : nullptr;
        else next = foilList[index - 1];
        foilList.removeAt(index);
        delete foil;
    }

    pXDirect->curPolar = nullptr;
    pXDirect->curOpp = nullptr;
    curFoil = nullptr;
    pXDirect->UpdateControls();
    SetSaveState(false);
    return next;
}

void MainFrame::DeleteOpps()
{
    const int index = oppList.indexOf(pXDirect->curOpp);
    if (index >= 0) delete oppList.takeAt(index);
    pXDirect->curOpp = nullptr;
}

Foil *MainFrame::GetFoil(const QString &name) const
{
    if (name.isEmpty()) return nullptr;
    for (Foil *foil : foilList)
        if (foil->name == name) return foil;
    return nullptr;
}

Polar *MainFrame::GetPolar(const QString &foilName, QString &polarName)
{
    if (polarName.isEmpty()) {
        if (!polarCombo || polarCombo->count() == 0) return nullptr;
        polarName = polarCombo->itemText(0);
    }
    for (Polar *polar : polarList)
        if (polar->foilName == foilName && polar->polarName == polarName) return polar;
    return nullptr;
}

Polar *MainFrame::GetPolar(const QString &foilName, const QString &polarName)
{
    QString name = polarName;
    return GetPolar(foilName, name);
}

OpPoint *MainFrame::GetOpp(double value)
{
    const Polar *polar = pXDirect->curPolar;
    if (!curFoil || !polar) return nullptr;
    for (OpPoint *opp : oppList) {
        if (opp->foilName != curFoil->name || opp->polarName != polar->polarName) continue;
        if (polar->polarType == Polar::FixedAngle) {
            if (qAbs(opp->reynolds - value) < 0.1) return opp;
        } else if (qAbs(opp->alpha - value) < 0.001) {
            return opp;
        }
    }
    return nullptr;
}

void MainFrame::SetCurrentFoil(Foil *foil)
{
    pXDirect->SelectFoil(foil);
    // The analysis module deletes a foil its solver refuses; that foil must go no further.
    if (foil && !foilList.contains(foil)) foil = nullptr;
    pAFoil->SelectFoil(foil);
    curFoil = foil;
}

QColor MainFrame::GetUnusedColor(int kind)
{
    auto used = [this, kind](const QColor &color) {
        switch (kind) {
        case 0:
            for (const Foil *f : foilList)
                if (f->color == color) return true;
            return false;
        case 1:
            for (const Polar *p : polarList)
                if (p->color == color) return true;
            return false;
        case 2:
            for (const OpPoint *o : oppList)
                if (o->color == color) return true;
            return false;
        default:
            // Wing polars and wing and plane operating points have no records yet, so their
            // lists stay empty and every colour is free.
            return false;
        }
    };
    if (kind < 0 || kind > 6 || kind == 3) return QColor(255, 0, 0, 255);

    for (const QColor &color : colorList)
        if (!used(color)) return color;

    auto component = [] { return int(double(QRandomGenerator::global()->bounded(32768)) / 32767.0 * 255.0); };
    const int r = component();
    const int g = component();
    const int b = component();
    return QColor(r, g, b, 255);
}

void MainFrame::SetSaveState(bool isSaved)
{
    saved = isSaved;
    if (projectName.endsWith(QLatin1Char('*'))) projectName.chop(1);
    if (!isSaved) projectName += QLatin1Char('*');
    if (projectNameLabel) projectNameLabel->setText(projectName);
}
