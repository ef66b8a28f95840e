/*
 * Shows body names in a list and runs each button's command on the body behind the selected row.
 * Rows hold only names, so a click goes through FindBody back to a pointer in m_pBodyList, and
 * m_pBody is the selection the commands read. Editing works on the live body, with a backup to
 * copy back when the user refuses. Storing, naming and deleting are left to the hooks, after which
 * the rows are rebuilt from the list. Lists, hooks and host have to be set before Prepare, which
 * resets the selection.
 */
#include "editors/ManageBodiesDlg.h"

#include "editors/BodyUndoStack.h"
#include "editors/GL3dBodyDlg.h"
#include "core/ExportTypes.h"
#include "core/FileWriter.h"
#include "core/Units.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/WPolar.h"
#include "project/ProjectEdit.h"
#include "widgets/ModDlg.h"
#include "widgets/ModuleHost.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

int ManageBodiesDlg::s_NXPoints = 47;
int ManageBodiesDlg::s_NHoopPoints = 37;

namespace {

QWidget *hostWindow(ModuleHost *host, QWidget *fallback)
{
    return host ? host->Window() : fallback;
}

// The folder of a chosen file, when it has one, becomes the next dialogs' start folder.
void keepFolder(ModuleHost *host, const QString &path)
{
    if (!host) return;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // With "/home/a/b.txt" the last slash is at 7 and "/home/a" is kept. A bare name gives -1 and
    // a file right under the root gives 0; both leave the folder as it was.
    if (slash > 0) host->lastDirectory = path.left(slash);
}

} // namespace

ManageBodiesDlg::ManageBodiesDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Body Management"));
    BuildLayout();
}

// The widgets are created without a parent; the layout installed on the dialog adopts them, so the
// dialog owns and deletes them.
void ManageBodiesDlg::BuildLayout()
{
    m_pctrlNameList = new QListWidget;
    m_pctrlDescription = new QTextEdit;
    m_pctrlDescription->setAcceptRichText(false);

    auto *left = new QVBoxLayout;
    left->addWidget(m_pctrlNameList, 5);
    left->addWidget(new QLabel(tr("Description:")));
    left->addWidget(m_pctrlDescription, 1);

    auto button = [](const QString &text) {
        auto *b = new QPushButton(text);
        // Inside a QDialog a push button is auto-default, so Enter could set off New or Delete.
        // Only Close keeps that behaviour.
        b->setAutoDefault(false);
        return b;
    };
    m_pctrlNew = button(tr("New"));
    m_pctrlEdit = button(tr("Edit"));
    m_pctrlRename = button(tr("Rename"));
    m_pctrlDelete = button(tr("Delete"));
    m_pctrlDuplicate = button(tr("Duplicate"));
    m_pctrlExportDef = button(tr("Export Definition"));
    m_pctrlExportGeom = button(tr("Export Geometry"));
    m_pctrlClose = new QPushButton(tr("Close"));

    auto *right = new QVBoxLayout;
    for (QPushButton *b : {m_pctrlNew, m_pctrlEdit, m_pctrlRename, m_pctrlDelete, m_pctrlDuplicate, m_pctrlExportDef,
                           m_pctrlExportGeom})
        right->addWidget(b);
    right->addStretch(1);
    right->addWidget(m_pctrlClose);

    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(right);

    connect(m_pctrlNameList, &QListWidget::itemClicked, this, &ManageBodiesDlg::OnNameList);
    connect(m_pctrlNameList, &QListWidget::doubleClicked, this, &ManageBodiesDlg::OnDoubleClickTable);
    connect(m_pctrlNew, &QPushButton::clicked, this, &ManageBodiesDlg::OnNew);
    connect(m_pctrlEdit, &QPushButton::clicked, this, &ManageBodiesDlg::OnEdit);
    connect(m_pctrlRename, &QPushButton::clicked, this, &ManageBodiesDlg::OnRename);
    connect(m_pctrlDelete, &QPushButton::clicked, this, &ManageBodiesDlg::OnDelete);
    connect(m_pctrlDuplicate, &QPushButton::clicked, this, &ManageBodiesDlg::OnDuplicate);
    connect(m_pctrlExportDef, &QPushButton::clicked, this, &ManageBodiesDlg::OnExportDefinition);
    connect(m_pctrlExportGeom, &QPushButton::clicked, this, &ManageBodiesDlg::OnExportGeometry);
    connect(m_pctrlClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pctrlDescription, &QTextEdit::textChanged, this, &ManageBodiesDlg::OnDescriptionChanged);
}

// Matches by exact, case-sensitive comparison. If two bodies share a name the first in the list
// wins, so the dialog relies on names being unique. Null without a list or a match.
Body *ManageBodiesDlg::FindBody(const QString &name) const
{
    if (!m_pBodyList) return nullptr;
    for (Body *b : *m_pBodyList)
        if (b->name == name) return b;
    return nullptr;
}

// setPlainText and clear emit textChanged before they return, so the flag has to be up around
// both.
void ManageBodiesDlg::ShowDescription()
{
    m_bFilling = true;
    if (m_pBody) m_pctrlDescription->setPlainText(m_pBody->description);
    else m_pctrlDescription->clear();
    m_bFilling = false;
}

void ManageBodiesDlg::Prepare()
{
    // The old pointer may refer to a body deleted since the last showing, so it is dropped before
    // anything can read it.
    m_pBody = nullptr;
    FillBodyList();
    SelectBodyInList(nullptr);
}

// Rebuilds the rows without touching m_pBody. Clearing loses the current row, so a caller that
// needs one follows with SelectBodyInList.
void ManageBodiesDlg::FillBodyList()
{
    m_pctrlNameList->clear();
    if (!m_pBodyList) return;
    for (const Body *b : *m_pBodyList) m_pctrlNameList->addItem(b->name);
}

// setCurrentRow does not emit itemClicked, so m_pBody and the description are updated here by
// hand. A body without a row still becomes m_pBody, with row -1, meaning no current row.
void ManageBodiesDlg::SelectBodyInList(Body *body)
{
    if (body) {
        m_pBody = body;
        const QList<QListWidgetItem *> rows = m_pctrlNameList->findItems(body->name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        m_pctrlNameList->setCurrentRow(rows.isEmpty() ? -1 : m_pctrlNameList->row(rows.first()));
    } else if (!m_pctrlNameList->count()) {
        m_pBody = nullptr;
    } else {
        m_pctrlNameList->setCurrentRow(0);
        m_pBody = FindBody(m_pctrlNameList->item(0)->text());
    }
    ShowDescription();
}

// Compares pointers, not names, and requires HasBody: a PlaneBody still set while HasBody is false
// does not count as use.
bool ManageBodiesDlg::IsBodyUsed() const
{
    if (!m_pBody || !m_pPlaneList) return false;
    for (const Plane *p : *m_pPlaneList)
        if (p->HasBody && p->PlaneBody == m_pBody) return true;
    return false;
}

void ManageBodiesDlg::OnNameList(QListWidgetItem *item)
{
    if (!item) return;
    if (Body *body = FindBody(item->text())) {
        m_pBody = body;
        ShowDescription();
    }
}

void ManageBodiesDlg::OnDoubleClickTable(const QModelIndex &index)
{
    if (!index.isValid()) return;
    QListWidgetItem *item = m_pctrlNameList->item(index.row());
    Body *body = item ? FindBody(item->text()) : nullptr;
    if (!body) return;
    SelectBodyInList(body);
    OnEdit();
}

// The editor lets go of the body as soon as it closes, because the caller may delete it or
// overwrite its state right after. Callers check m_pGL3dBodyDlg for null first.
int ManageBodiesDlg::RunEditor()
{
    const int result = m_pGL3dBodyDlg->ExecAtStoredPlace();
    m_pGL3dBodyDlg->SetBody(nullptr);
    return result;
}

void ManageBodiesDlg::OnNew()
{
    if (!m_pGL3dBodyDlg) return;
    auto *body = new Body;
    // A new body needs a name of its own.
    m_pGL3dBodyDlg->m_bEnableName = true;
    m_pGL3dBodyDlg->SetBody(body);
    if (RunEditor() != QDialog::Accepted) {
        delete body;
        return;
    }
    // The hook takes over the body, even when it refuses it, so nothing is deleted here after the
    // call.
    if (insertBody) insertBody(body);
    else delete body;
    FillBodyList();
}

// Edits the selected body in place: find out whether results depend on it, take a backup, run the
// editor, ask if results would be lost, then recompute and report the change. Cancelling the
// editor, rejecting the question and saving as new all copy the backup back into the body.
void ManageBodiesDlg::OnEdit()
{
    if (!m_pBody || !m_pGL3dBodyDlg) return;
    Body *body = m_pBody;

    bool hasResults = false;
    if (m_pPlaneList && m_pWPolarList)
        for (const Plane *p : *m_pPlaneList) {
            if (!p->HasBody || p->PlaneBody != body) continue;
            // Polars are tied to a plane by its name. One without points has no results to lose
            // and does not raise the question.
            for (const WPolar *polar : *m_pWPolarList)
                if (polar->ufoName == p->PlaneName && polar->PointCount() > 0) hasResults = true;
        }

    Body backup;
    CopyBodyState(backup, *body);
    m_pGL3dBodyDlg->m_bEnableName = false;
    m_pGL3dBodyDlg->SetBody(body);
    if (RunEditor() != QDialog::Accepted) {
        CopyBodyState(*body, backup);
        return;
    }

    if (hasResults) {
        ModDlg dlg(this);
        dlg.question = tr("The modification will erase all results for the planes using this body.\nContinue ?");
        dlg.InitDialog();
        const int answer = dlg.exec();
        if (answer == ModDlg::SaveAsNew) {
            // The edited state moves to a fresh body before the original is restored, since *body
            // holds the only copy of the edit. The planes keep the original and their results.
            auto *edited = new Body;
            CopyBodyState(*edited, *body);
            CopyBodyState(*body, backup);
            if (!resolveBodyName || !resolveBodyName(edited)) delete edited;
            FillBodyList();
            SelectBodyInList(body);
            return;
        }
        if (answer == QDialog::Rejected) {
            CopyBodyState(*body, backup);
            return;
        }
        // Applies to each plane using the body, even one without results of its own. The same
        // planes are recomputed below, so this call has to leave the Plane objects alive.
        if (host && m_pPlaneList)
            for (Plane *p : *m_pPlaneList)
                if (p->HasBody && p->PlaneBody == body) host->DeletePlane(p, true);
    }
    // Every accepted edit is a change of the project, whether the body shows or not.
    Project *project = ProjectOf(host);
    // The body comes first, so that a plane drawing on its mass values finds the new ones.
    EditIn(project, body, [](Body &b) { b.ComputeInertia(); });
    // The conditional yields a temporary list, empty without a plane list, that lives as long as
    // the loop. Without a project the foil lookup is empty.
    for (Plane *p : m_pPlaneList ? *m_pPlaneList : QList<Plane *>())
        if (p->HasBody && p->PlaneBody == body)
            EditIn(project, p, [&](Plane &plane) {
                plane.ComputeInertia(project ? project->FoilFinder() : FoilLookup(), minPanelSize);
            });
    if (bodyChanged) bodyChanged(body);
}

void ManageBodiesDlg::OnRename()
{
    if (!m_pBody) return;
    if (resolveBodyName) resolveBodyName(m_pBody);
    // The rows are rebuilt even when the user gives the name up, and the selection moves to the
    // first row.
    FillBodyList();
    SelectBodyInList(nullptr);
}

void ManageBodiesDlg::OnDuplicate()
{
    if (!m_pBody) return;
    auto *copy = new Body;
    CopyBodyState(*copy, *m_pBody);
    copy->name = m_pBody->name;
    copy->description = m_pBody->description;
    // The copy enters the naming hook under the original's name. Nothing else owns it yet, so it
    // is deleted when the hook is missing or returns false.
    if (!resolveBodyName || !resolveBodyName(copy)) delete copy;
    FillBodyList();
}

void ManageBodiesDlg::OnDelete()
{
    if (!m_pBody) return;
    const bool used = IsBodyUsed();
    const QString question = used ? tr("The body ") + m_pBody->name + tr(" is in use by a plane.\n Delete Anyhow?\n")
                                  : tr("Are you sure you want to delete the body :\n") + m_pBody->name + "?\n";
    if (QMessageBox::question(window(), tr("Question"), question,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
        != QMessageBox::Yes)
        return;
    if (used && m_pPlaneList)
        for (Plane *p : *m_pPlaneList) {
            if (!p->HasBody || p->PlaneBody != m_pBody) continue;
            // Planes drop the body before deleteBody frees it, so that none keeps a dangling
            // pointer.
            p->SetBody(nullptr);
            if (host) host->DeletePlane(p, true);
        }
    Body *body = m_pBody;
    // Cleared before the hook runs, so that nothing it sets off can reach the deleted body through
    // this dialog.
    m_pBody = nullptr;
    if (deleteBody) deleteBody(body);
    FillBodyList();
    SelectBodyInList(nullptr);
}

void ManageBodiesDlg::OnExportDefinition()
{
    if (!m_pBody) return;
    QString folder = host ? host->lastDirectory : QString();
    m_pBody->ExportDefinition(GL3dBodyDlg::SaveAsker(host), folder, host ? host->mtoUnit : 1.0);
    // Whatever folder holds after the export becomes the next start folder.
    if (host) host->lastDirectory = folder;
}

void ManageBodiesDlg::OnExportGeometry()
{
    if (!m_pBody) return;
    const ExportType &exportType = ExportTypeOf(ExportKind::BodyGeometry);
    const QString path = GL3dBodyDlg::SaveAsker(host)(exportType.Caption(), host ? host->lastDirectory : QString(),
                                                    exportType.Filters());
    // An empty path means the user cancelled; the stored folder stays.
    if (path.isEmpty()) return;
    keepFolder(host, path);
    const int type = TextLayoutOf(path);
    QString unit;
    // Label and scale have to agree: without a host, unit index 3 goes with the factor 1.0 used
    // below.
    GetLengthUnitLabel(unit, host ? host->lengthUnit : 3);
    QString error;
    if (!FileWriter::WriteText(path, [&](QTextStream &out) {
            m_pBody->ExportGeometry(out, type, host ? host->mtoUnit : 1.0, s_NXPoints, s_NHoopPoints, unit);
        }, error))
        QMessageBox::warning(hostWindow(host, this), tr("Warning"), tr("Could not write the file\n%1").arg(error));
}

void ManageBodiesDlg::OnDescriptionChanged()
{
    // Showing a body's description is not an edit of it.
    if (m_bFilling) return;
    // textChanged follows each change of the text, so the body is updated while the user types and
    // Close has nothing left to store.
    const QString text = m_pctrlDescription->toPlainText();
    EditIn(ProjectOf(host), m_pBody, [&text](Body &b) { b.description = text; });
}
