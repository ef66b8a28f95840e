// Project, polar and foil files as the main window opens and saves them; the project commands,
// the recent-file list and the foil naming commands.

#include "app/MainFrame.h"
#include "widgets/DialogPlacement.h"
#include "widgets/ExportDialog.h"

#include "project/ProjectFile.h"
#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "design/QAFoil.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foil/SplineFoil.h"
#include "foilanalysis/QXDirect.h"
#include "inverse/QXInverse.h"
#include "plane/Plane.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "widgets/LinePickerDlg.h"
#include "widgets/RenameDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTextStream>

#include <utility>

namespace {
// The cursor override lasts exactly as long as the object, so every return path restores it. Qt
// stacks override cursors, so instances may nest, as when SaveProject holds one while
// SerializeProject makes another; each destructor takes off one level.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// An empty path leaves lastDirectory as it was, and so does a file directly in the root, whose
// last slash is at index 0. For "/home/a/wing.wpa" the last slash is at 7 and lastDirectory
// becomes "/home/a".
void MainFrame::setLastDirectoryFrom(const QString &path)
{
    // A name given relative to the working folder (on the command line) has its folder too.
    const QString absolute = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    const int slash = absolute.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) lastDirectory = absolute.left(slash);
}

// When fileNameAsker is set it answers in place of both dialogs. Callers take an empty result as a
// cancel. selectedFilter carries the filter in and out: SaveProject reads the file format from
// what comes back.
QString MainFrame::askFileName(bool save, const QString &caption, const QString &start, const QString &filter,
                               QString *selectedFilter)
{
    if (fileNameAsker) return fileNameAsker(save, caption, start, filter, selectedFilter);
    if (save) return ExportDialog::Ask(this, caption, start, filter, selectedFilter);
    return QFileDialog::getOpenFileName(this, caption, start, filter, selectedFilter);
}

// ---------------------------------------------------------------------------------------------
// Files

bool MainFrame::SerializeProject(QDataStream &ar, bool storing, int archiveFormat)
{
    // archiveFormat matters only in the storing branch; reading ignores it, so the callers that
    // read simply pass 1.
    WaitCursor wait;
    if (storing) {
        return project.WriteProject(ar, currentHeader(), SavesOpps(), project.splineFoil(), archiveFormat, storeWOpps);
    }

    BoxBatch batch(this);
    // The file's header takes the place of the current one where the file has a value.
    m_readHeader = currentHeader();
    // A foil read from a project goes straight to AddFoil without the name question of
    // StoreNewFoil. On failure the reason is left in lastError for the caller to show, and what
    // was added before it stays in the project.
    return project.ReadProject(ar, m_readHeader, project.splineFoil(), lastError, [this](Foil *foil) {
        AddFoil(foil);
        return foil;
    });
}

// wpolarHeader also carries units, those of the last project opened, so all six are overwritten
// with the window's own values. Without this a unit changed since then would be written with its
// old value.
ProjectFile::Header MainFrame::currentHeader() const
{
    ProjectFile::Header header = wpolarHeader;
    header.lengthUnit = lengthUnit;
    header.areaUnit = areaUnit;
    header.massUnit = weightUnit;
    header.speedUnit = speedUnit;
    header.forceUnit = forceUnit;
    header.momentUnit = momentUnit;
    return header;
}

void MainFrame::WriteFoilData(QDataStream &ar, Foil *foil, int archiveFormat)
{
    ProjectFile::WriteFoilData(ar, foil, project.foils(), project.polars(), project.opps(), SavesOpps(), archiveFormat);
}

// Returns the last foil the reader reports, which can be non-null even when the read failed part
// way; LoadFile then goes on with it. The warning is shown here, so callers need not repeat it.
Foil *MainFrame::ReadPolarFile(QDataStream &ar)
{
    BoxBatch batch(this);
    Foil *last = nullptr;
    // A changed count after a failure is how the message tells a file that gave something from one
    // that gave nothing.
    const int before = project.ObjectCount();
    // A foil named like a project foil goes through the name question, never over it silently.
    const bool ok = project.ReadPolarFile(ar, lastError, [this](Foil *foil) { return StoreNewFoil(foil); }, &last);
    if (!ok) {
        // What was read before the failing record stays, as for a project file.
        const bool partial = project.ObjectCount() != before;
        QMessageBox::warning(this, tr("Warning"),
                             partial ? lastError + QStringLiteral("\n") + tr("Loaded the valid part") : lastError);
    }
    return last;
}

// The foil is not yet in the project: the caller owns it until it is handed to StoreNewFoil. On
// null the reason is in lastError and no message has been shown.
Foil *MainFrame::ReadFoilFile(QTextStream &in)
{
    Foil *foil = ProjectFile::ReadFoilFile(in, lastError);
    if (foil) foil->color = GetUnusedColor(0);
    return foil;
}

// Returns the module that suits the file, or 0 when nothing was opened or the user cancelled.
// Messages are shown here, so callers only act on the id. An unknown extension also gives 0,
// without a message.
int MainFrame::LoadFile(const QString &pathName)
{
    BoxBatch batch(this);
    QFile file(pathName);
    const QFileInfo info(pathName);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        // Existence is tested first because a missing path is not a folder either; the system's
        // error text is used only for an existing file that would not open.
        const QString reason = !info.exists() ? tr("no such file")
                               : info.isDir() ? tr("is a folder")
                                              : file.errorString();
        QMessageBox::warning(window(), tr("Warning"),
                             tr("Could not read the file\n") + pathName + QStringLiteral("\n") + reason);
        return 0;
    }
    // The last four characters in lower case decide the kind of file, so "WING.WPA" is read as a
    // project.
    const QString end = pathName.right(4).toLower();
    setLastDirectoryFrom(pathName);

    if (end == QLatin1String(".plr")) {
        QDataStream ar(&file);
        ProjectFile::SetUpStream(ar);
        Foil *foil = ReadPolarFile(ar);
        file.close();
        if (!foil) return 0;
        pXDirect->SetPolarView(true);
        // The selected polar and operating point belong to the foil shown before, so they are
        // dropped before another foil is selected.
        m_selection.set<Polar>(nullptr);
        m_selection.set<OpPoint>(nullptr);
        curFoil = pXDirect->SelectFoil(foil);
        pXDirect->SelectPolar(nullptr);
        AddRecentFile(pathName);
        pXDirect->UpdateControls();
        return XFoilAnalysis;
    }

    if (end == QLatin1String(".dat")) {
        QTextStream in(&file);
        Foil *read = ReadFoilFile(in);
        file.close();
        if (!read) {
            QMessageBox::warning(window(), tr("Warning"), lastError);
            return 0;
        }
        m_selection.set<Polar>(nullptr);
        m_selection.set<OpPoint>(nullptr);
        // StoreNewFoil takes over the foil and deletes it if the user cancels, so the early return
        // has nothing to free.
        Foil *foil = StoreNewFoil(read);
        if (!foil) return 0;
        AddRecentFile(pathName);
        pXDirect->UpdateControls();
        return XFoilAnalysis;
    }

    if (end == QLatin1String(".wpa")) {
        if (!saved) {
            const int answer = QMessageBox::question(window(), tr("Save"), tr("Save the current project ?"),
                                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                     QMessageBox::NoButton);
            if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape) return 0;
            if (answer == QMessageBox::Yes) {
                // SaveProject changes its argument, clearing it or filling in a chosen name, so it
                // gets a copy; passing projectFilePath itself would lose the path when the user
                // then cancels.
                QString path = projectFilePath;
                if (!SaveProject(path)) return 0;
            }
        }

        // A file refused before any of it could be used leaves the current project alone.
        const QByteArray bytes = file.readAll();
        {
            // A trial read into throwaway objects, done before DeleteProject because nothing can
            // bring the old project back afterwards. The bytes are held in memory so that the real
            // read below can start again from the first one.
            QDataStream probe(bytes);
            ProjectFile::SetUpStream(probe);
            ProjectFile::Content content;
            SplineFoil spline;
            // Both conditions are needed. A file that fails after its header passes this test and
            // is loaded in part below; only one that fails before its header was read is refused
            // here.
            if (!ProjectFile::ReadProject(probe, content, &spline, lastError) && !content.headerRead) {
                QMessageBox::warning(window(), tr("Warning"),
                                     tr("Error reading the file") + QStringLiteral("\n") + lastError);
                return 0;
            }
        }

        DeleteProject();
        keepReadOpps = false;
        QDataStream ar(bytes);
        ProjectFile::SetUpStream(ar);
        // Opening a file asks nothing: a wing or body name the file repeats or leaves empty is
        // given " (n)" (or a new name) as it enters.
        const auto ask = std::exchange(project.askNewName, {});
        const bool ok = SerializeProject(ar, false, 1);
        // The question is put back right after the read, so names entered later are asked about
        // again. An early return added between the exchange and this line would leave it switched
        // off.
        project.askNewName = ask;
        // The project takes the file's units and default wing-polar definition.
        lengthUnit = m_readHeader.lengthUnit;
        // m_readHeader started as a copy of the current header, so a unit the file did not supply
        // keeps its present value here, also after a partial read.
        areaUnit = m_readHeader.areaUnit;
        weightUnit = m_readHeader.massUnit;
        speedUnit = m_readHeader.speedUnit;
        forceUnit = m_readHeader.forceUnit;
        momentUnit = m_readHeader.momentUnit;
        wpolarHeader = m_readHeader;
        ApplyUnits();
        file.close();
        // A plane or wing of the project read becomes current when the wing and plane module is shown.
        m_selection.set<WOpp>(nullptr);
        if (appId == WingAndPlane) pVentrix->SelectUFO(QString(), false);

        AddRecentFile(pathName);
        SetProjectName(pathName);
        // This has to follow the read, since DeleteProject clears the flag. Only a file that
        // brought foil operating points sets it.
        if (!project.opps().isEmpty()) keepReadOpps = true;
        // SaveProject compares its target with this path and asks before writing over it. Empty
        // means the project was read whole.
        partialSourcePath = ok ? QString() : pathName;
        // Clearing the old project and reading the new one made the boxes stale: they follow the
        // foil chosen here.
        if (ok) {
            curFoil = pXDirect->SelectFoil(nullptr);
            batch.End();
            UpdateView();
            SetSaveState(true);
        } else {
            curFoil = pXDirect->SelectFoil(nullptr);
            batch.End();
            // Not marked saved: a save must not put the partial project over the file.
            SetSaveState(false);
            QMessageBox::warning(window(), tr("Warning"),
                                 tr("Error reading the file") + QStringLiteral("\n") + lastError +
                                     QStringLiteral("\n") + tr("Loaded the valid part"));
        }
        pXDirect->UpdateControls();
        // One plane or wing is enough to choose the wing and plane module; a project of foils and
        // polars alone goes to foil analysis.
        return (project.planes().size() || project.wings().size()) ? WingAndPlane : XFoilAnalysis;
    }
    return 0;
}

// Writes the project to pathName, or asks for a name when it is empty and hands the chosen one
// back through it. False means cancelled or not written, with projectFilePath unchanged. On
// success the caller still has to set the project name, the saved state and the recent files.
bool MainFrame::SaveProject(QString &pathName)
{
    const ExportType &type = ExportTypeOf(ExportKind::Project);
    // With a path already known no dialog opens, so this first filter stands and format 6 is
    // written below.
    QString filter = type.Filter(0);
    // A project read in part from its file never goes over that file without the user naming it.
    if (!partialSourcePath.isEmpty() && QFileInfo(pathName) == QFileInfo(partialSourcePath)) pathName.clear();
    if (pathName.isEmpty()) {
        // The proposed name drops the trailing '*' of projectName, so "wing*" is offered as
        // "wing". A slash in it would be taken for a folder and becomes a space.
        QString fileName = projectName;
        if (fileName.endsWith(QLatin1Char('*'))) fileName.chop(1);
        fileName.replace(QLatin1Char('/'), QLatin1Char(' '));
        pathName = askFileName(true, type.Caption(), lastDirectory + QStringLiteral("/") + fileName, type.Filters(),
                               &filter);
        if (pathName.isEmpty()) return false;
        // The extension is completed before the comparison with the partial source, so typing the
        // bare name of that file is caught as well.
        pathName = type.Completed(pathName);
        setLastDirectoryFrom(pathName);
        // The name given may be the source's own, typed or with the extension added here.
        if (!partialSourcePath.isEmpty() && QFileInfo(pathName) == QFileInfo(partialSourcePath)) {
            const int answer = QMessageBox::question(
                window(), tr("Save"),
                tr("The project was read only in part from\n%1\nSaving over that file loses what could not be "
                   "read.\nSave over it all the same?")
                    .arg(QDir::toNativeSeparators(pathName)),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes) return false;
        }
    }
    // Only a user who picks the second filter in the dialog gets format 5; everything else is
    // written as 6.
    const int format = filter == type.Filter(1) ? 5 : 6;

    const QFileInfo info(pathName);
    if (!info.absoluteDir().exists()) {
        QMessageBox::warning(window(), tr("Warning"),
                             tr("The directory %1 does not exist").arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }

    // Written beside the old file and put in its place only once complete.
    QString error;
    bool ok = false, notOpened = false;
    {
        // The inner block ends the wait cursor before the warning below can open, so the message
        // box appears with the normal cursor.
        WaitCursor wait;
        ok = ProjectFile::WriteFile(pathName, [&](QDataStream &ar) { return SerializeProject(ar, true, format); }, error,
                                    &notOpened);
    }
    if (!ok) {
        QMessageBox::warning(window(), tr("Warning"),
                             (notOpened ? tr("Could not open the file for writing") : tr("The project could not be written:"))
                                 + QStringLiteral("\n") + error);
        return false;
    }
    // The path changes only now that the file is written, so a failed save leaves the project tied
    // to its former file. The partial mark goes too: the file at this path now holds what is in
    // memory.
    projectFilePath = pathName;
    partialSourcePath.clear();
    SaveSettings();
    return true;
}

// Called both before and after SetSaveState, so the '*' is cut only if present. The two omissions
// are tested apart and may both be reported; 3 wing points and 2 plane points left out are given
// as 5.
void MainFrame::showSavedMessage()
{
    QString name = projectName;
    if (name.endsWith(QLatin1Char('*'))) name.chop(1);
    QString text = tr("The project ") + name + tr(" has been saved");
    // Points left out by the save options are never left out without a word.
    if (!SavesOpps() && !project.opps().isEmpty())
        text += tr(" without its %1 foil operating points (see the save options)").arg(project.opps().size());
    if (!storeWOpps && (!project.wopps().isEmpty() || !project.popps().isEmpty()))
        text += tr(" without its %1 wing and plane operating points (see the save options)")
                    .arg(project.wopps().size() + project.popps().size());
    statusBar()->showMessage(text);
}

// Empties the project without asking, so callers settle the question of saving first. The units
// and the default wing-polar header are not reset here and carry over to the next project.
void MainFrame::DeleteProject()
{
    BoxBatch batch(this);
    // The selection and the wing module's current object point into the project, so they are
    // dropped before Clear empties it. The views are selected anew only afterwards, on the empty
    // lists.
    m_selection.clear();
    pVentrix->ForgetCurrentObject();
    project.Clear();
    batch.End();
    pVentrix->SelectUFO(QString(), false);
    if (appId == WingAndPlane) pVentrix->UpdateControls();

    curFoil = nullptr;
    m_selection.set<Polar>(nullptr);
    m_selection.set<OpPoint>(nullptr);
    pXDirect->SelectFoil(nullptr);
    curFoil = nullptr;
    pXDirect->BuildCurves();

    pAFoil->FillFoilTable();
    pAFoil->SelectFoil(nullptr);
    pXInverse->Clear();

    SetProjectName(QString());
    partialSourcePath.clear();
    keepReadOpps = false;
    // An empty project counts as saved, so opening or starting another one next brings no
    // question.
    SetSaveState(true);
}

// The name is the last part of the path less four characters for the extension: "/home/a/wing.wpa"
// gives "wing.wpa", then "wing". Names of four characters or fewer are left whole. An empty path
// gives an empty name, which OnSaveProject takes as a project never saved.
void MainFrame::SetProjectName(const QString &path)
{
    projectFilePath = path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    projectName = slash > 0 ? path.mid(slash + 1) : path;
    if (projectName.size() > 4) projectName.chop(4);
    if (projectNameLabel) projectNameLabel->setText(projectName);
}

// id is the result of LoadFile. byExtension is true from the open command and false from the
// recent-file list, where the module's own command is called to show it.
void MainFrame::refreshAfterLoad(int id, bool byExtension, const QString &path)
{
    // This stands before the test of id, so a window with no module yet gets one even when the
    // load gave 0. openRecentFile sets appId itself and does not come through here.
    if (appId == NoApp) {
        appId = id;
        if (byExtension) {
            if (path.right(4).toLower() == QLatin1String(".wpa") && (project.wings().size() || project.planes().size())) OnVentrix();
            else OnXDirect();
        }
    }
    if (id == 0) return;
    // The switch is on the module shown, not on id: a foil file opened while the wing module is up
    // refreshes that module and does not leave it.
    switch (appId) {
    case XFoilAnalysis:
        if (!project.polars().isEmpty()) {
            pXDirect->SetPolarView(true);
            pXDirect->BuildPolarCurves();
        } else {
            pXDirect->BuildOppCurves(nullptr);
        }
        // The view buttons, the menus and the side panel follow the view drawn.
        pXDirect->UpdateCurveBox();
        pXDirect->UpdateAnalysisBox();
        pXDirect->UpdateControls();
        if (!byExtension) OnXDirect();
        UpdateView();
        break;
    case DirectDesign:
        pAFoil->RefreshModule();
        if (byExtension) pAFoil->SelectFoil(curFoil);
        UpdateView();
        break;
    case InverseDesign:
        OnXInverse();
        UpdateView();
        break;
    case WingAndPlane:
        // The views are laid out and their curves built again for the objects just read.
        pVentrix->InvalidateLayout();
        if (byExtension) {
            // The order runs from the plane or wing to its polar and then its operating point,
            // each list being filled after the choice above it. OnInsertProject keeps the same
            // order.
            UpdateUFOCombo();
            pVentrix->SelectUFO(QString(), false);
            UpdateWPolarCombo();
            UpdateWOppCombo();
            pVentrix->ShowArcball(false);
            pVentrix->UpdateControls();
            UpdateView();
        } else {
            OnVentrix();
        }
        break;
    default: break;
    }
}

// True means the command was put off, and the caller must return at once without touching the
// project. The commands pass themselves, so they start again from the top after the run and then
// get false here. Being single shot, the connection does not repeat the command after later runs.
bool MainFrame::DeferWhileAnalysing(const std::function<void()> &command)
{
    // The running analysis points into the project: it is cancelled, and the command runs once
    // it has returned.
    LLTAnalysisDlg *dlg = pVentrix ? pVentrix->LLTDialog() : nullptr;
    if (!dlg || !dlg->IsRunning()) return false;
    dlg->OnCancelAnalysis();
    // Queued: the command runs from the event loop, once the code that started the run is done.
    connect(dlg, &LLTAnalysisDlg::runFinished, this, command,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    return true;
}

void MainFrame::OnLoadFile()
{
    if (DeferWhileAnalysing([this] { OnLoadFile(); })) return;
    pVentrix->ShowArcball(false);
    const QString path = askFileName(false, tr("Open File"), lastDirectory, tr("Plumo file (*.dat *.plr *.wpa)"));
    if (path.isEmpty()) return;
    // LoadFile sets the folder only once the file has opened; setting it here makes the next
    // dialog start there even if the chosen file could not be read.
    setLastDirectoryFrom(path);
    const int id = LoadFile(path);
    refreshAfterLoad(id, true, path);
}

// Nothing is deleted first, so no trial read is needed as in LoadFile: a bad file leaves the
// current project with whatever valid part was added. The project also keeps its own name and
// path.
void MainFrame::OnInsertProject()
{
    if (DeferWhileAnalysing([this] { OnInsertProject(); })) return;
    BoxBatch batch(this);
    pVentrix->ShowArcball(false);
    const QString path = askFileName(false, tr("Open File"), lastDirectory, tr("Project file (*.wpa)"));
    if (path.isEmpty()) return;
    setLastDirectoryFrom(path);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::information(window(), tr("Warning"), tr("Could not read the file\n") + path);
        return;
    }
    QDataStream ar(&file);
    ProjectFile::SetUpStream(ar);
    // The current project keeps its units and wing-polar definition; only objects are added.
    const int before = int(project.foils().size() + project.polars().size() + project.opps().size());
    // m_readHeader is filled by this call but not copied to the units or to wpolarHeader, which is
    // what keeps the current ones. project.askNewName also stays in force here, unlike when a
    // project is opened.
    const bool ok = SerializeProject(ar, false, 1);
    file.close();
    if (!ok) {
        const int after = int(project.foils().size() + project.polars().size() + project.opps().size());
        QMessageBox::warning(window(), tr("Warning"),
                             tr("Error reading the file") + QStringLiteral("\n") + lastError +
                                 (after != before ? QStringLiteral("\n") + tr("Inserted the valid part") : QString()));
    }
    // Unsaved also when the file gave nothing.
    SetSaveState(false);

    if (appId == WingAndPlane) {
        UpdateUFOCombo();
        pVentrix->SelectUFO(QString(), false);
        UpdateWPolarCombo();
        UpdateWOppCombo();
    } else if (appId == XFoilAnalysis) {
        pXDirect->BuildCurves();
        batch.End();
    } else if (appId == DirectDesign) {
        pAFoil->FillFoilTable();
        pAFoil->SelectFoil(nullptr);
    }
    UpdateView();
}

void MainFrame::OnNewProject()
{
    if (DeferWhileAnalysing([this] { OnNewProject(); })) return;
    pVentrix->ShowArcball(false);
    if (!saved) {
        const int answer = QMessageBox::question(this, tr("Question"), tr("Save the current project ?"),
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                 QMessageBox::NoButton);
        if (answer == QMessageBox::Yes) {
            QString path = projectFilePath;
            if (!SaveProject(path)) return;
            SetProjectName(path);
            SetSaveState(true);
            // The message uses the project's name and its counts of points, so it must come before
            // DeleteProject clears them.
            showSavedMessage();
        } else if (answer != QMessageBox::No) {
            // Cancel and any answer other than Yes or No keep the current project.
            return;
        }
    }
    DeleteProject();
    UpdateView();
}

void MainFrame::OnSaveProject()
{
    // A project with no name has nowhere to be saved, and a lone '*' is an empty name with only
    // the unsaved mark.
    if (projectName.isEmpty() || projectName == QLatin1String("*")) {
        OnSaveProjectAs();
        return;
    }
    // SaveProject may clear or replace this copy when the project was read in part. The old path
    // is kept beside it to tell afterwards whether the user chose another file.
    QString path = projectFilePath;
    const QString before = projectFilePath;
    if (SaveProject(path)) {
        // A project read in part was saved under the name the user gave instead of its source.
        if (projectFilePath != before) {
            SetProjectName(projectFilePath);
            AddRecentFile(projectFilePath);
        }
        SetSaveState(true);
        showSavedMessage();
    }
    pVentrix->ShowArcball(false);
    pVentrix->RefreshView();
}

void MainFrame::OnSaveProjectAs()
{
    // The empty path is what makes SaveProject ask for a name, even when the project already has a
    // file.
    QString path;
    if (SaveProject(path)) {
        SetProjectName(projectFilePath);
        AddRecentFile(projectFilePath);
        showSavedMessage();
        SetSaveState(true);
    }
    pVentrix->ShowArcball(false);
}

void MainFrame::closeEvent(QCloseEvent *event)
{
    // The event is refused while an analysis runs, and close() is called again once the run has
    // returned, which brings a new event through this method.
    if (DeferWhileAnalysing([this] { close(); })) {
        event->ignore();
        return;
    }
    if (!saved) {
        const int answer = QMessageBox::question(this, tr("Exit"), tr("Save the project before exit ?"),
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                 QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            QString path = projectFilePath;
            if (!SaveProject(path)) {
                // A cancelled or failed save keeps the window open, so the unsaved project is not
                // lost.
                event->ignore();
                return;
            }
            // path now holds the name really written, including one chosen in the dialog.
            AddRecentFile(path);
        } else if (answer != QMessageBox::No) {
            event->ignore();
            return;
        }
    }
    DeleteProject();
    SaveSettings();
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Recent files

void MainFrame::AddRecentFile(const QString &path)
{
    // Removing the path first moves a known file to the front instead of listing it twice: adding
    // c to a, b, c gives c, a, b.
    recentFiles.removeAll(path);
    recentFiles.prepend(path);
    while (recentFiles.size() > MaxRecentFiles) recentFiles.removeLast();
    UpdateRecentFileActions();
}

void MainFrame::UpdateRecentFileActions()
{
    // The list may be longer than the menu has entries, so only the first MaxRecentFiles are
    // shown. Entries beyond the count are hidden and keep their old text.
    const int count = qMin(int(recentFiles.size()), int(MaxRecentFiles));
    for (int i = 0; i < MaxRecentFiles; ++i) {
        if (!recentFileActs[i]) continue;
        if (i < count) {
            recentFileActs[i]->setText(tr("&%1 %2").arg(i + 1).arg(ShortenFileName(recentFiles[i])));
            // The menu text may be shortened, so the full path travels in the action's data, where
            // openRecentFile picks it up.
            recentFileActs[i]->setData(recentFiles[i]);
        }
        recentFileActs[i]->setVisible(i < count);
    }
    if (separatorAct) separatorAct->setVisible(count > 0);
}

// Paths up to 60 characters are unchanged. Longer ones keep the file name and the leading folders
// that fit: with the 11-character tail "/polar1.plr" the head is cut to 54 - 11 = 43 characters,
// then back to its last slash. If that is at 38, the result has 38 + 6 + 11 = 55 characters.
QString MainFrame::ShortenFileName(const QString &path)
{
    if (path.size() <= 60) return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a folder to shorten, the text is simply cut to its first 40 characters.
    if (slash <= 0) return path.left(40);
    const QString tail = path.mid(slash);
    const int headLength = 54 - int(tail.size());
    QString head = headLength < 0 ? path : path.left(headLength);
    const int headSlash = head.lastIndexOf(QLatin1Char('/'));
    if (headSlash > 0) head = head.left(headSlash) + QStringLiteral("/...  ");
    return head + tail;
}

void MainFrame::openRecentFile()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action) return;
    const QString path = action->data().toString();
    const int id = LoadFile(path);
    // Set before refreshAfterLoad, so that its branch for a window without a module is skipped and
    // the switch shows the module.
    if (appId == NoApp) appId = id;
    if (id == 0) {
        // A path that gave nothing is taken off the list. path is a copy of the action's data, so
        // removing the entry does not affect it.
        recentFiles.removeAll(path);
        UpdateRecentFileActions();
        return;
    }
    refreshAfterLoad(id, false, path);
}

// ---------------------------------------------------------------------------------------------
// Foil naming

Foil *MainFrame::StoreNewFoil(Foil *foil)
{
    // Takes ownership of the foil. It returns null when the user cancels or the solver refuses the
    // foil, and the foil is then gone, so callers must use only the returned pointer.
    if (!foil) return nullptr;
    BoxBatch batch(this);
    foil->name = RecordName(foil->name);
    if (foil->name.isEmpty() || GetFoil(foil->name)) {
        for (;;) {
            QStringList names;
            for (const Foil *f : project.foils()) names << f->name;
            DialogPlacement::Restore(renameDlg, dlgPos);
            // The dialog holds a pointer to this local list, so it is reset to null after exec,
            // before the list goes out of scope.
            renameDlg->existingNames = &names;
            renameDlg->message = tr("A foil of that name already exists\nPlease enter a new name");
            renameDlg->name = foil->name;
            renameDlg->InitDialog();
            const int result = renameDlg->exec();
            dlgPos = DialogPlacement::Position(renameDlg);
            renameDlg->existingNames = nullptr;
            const QString typed = RecordName(renameDlg->name.trimmed());

            if ((result == QDialog::Accepted || result == 10) && typed.isEmpty()) continue; // a name is required
            if (result == QDialog::Accepted) {
                // Plain acceptance of a name in use asks again; only result 10, the overwrite
                // answer, may take the name of an existing foil.
                if (GetFoil(typed)) continue;
                foil->name = typed;
                break;
            }
            if (result == 10) {
                // The current foil and operating point may belong to the foil about to be
                // replaced, so they are let go before the project clears that name.
                if (curFoil && curFoil->name == typed) curFoil = nullptr;
                if (m_selection.opp() && m_selection.opp()->foilName == typed) m_selection.set<OpPoint>(nullptr);
                // The overwriting foil takes over the old one's polar definitions.
                project.ClearNameForFoil(foil, typed);
                foil->name = typed;
                break;
            }
            delete foil;
            curFoil = nullptr;
            return nullptr;
        }
    }
    AddFoil(foil);

    pAFoil->SelectFoil(foil);
    pXDirect->SelectFoil(foil);
    // The analysis module deletes a foil its solver cannot take.
    if (!project.foils().contains(foil)) {
        // The test compares addresses only and does not look into the foil, so it holds even when
        // the foil has been deleted.
        curFoil = nullptr;
        return nullptr;
    }
    curFoil = foil;
    return foil;
}

void MainFrame::RenameFoil(Foil *foil)
{
    if (!foil) return;
    BoxBatch batch(this);
    const QString oldName = foil->name;
    bool overwrite = false;
    for (;;) {
        QStringList names;
        for (const Foil *f : project.foils()) names << f->name;
        DialogPlacement::Restore(renameDlg, dlgPos);
        renameDlg->existingNames = &names;
        renameDlg->message = tr("Enter the foil's new name");
        renameDlg->name = oldName;
        renameDlg->InitDialog();
        const int result = renameDlg->exec();
        dlgPos = DialogPlacement::Position(renameDlg);
        renameDlg->existingNames = nullptr;
        const QString newName = RecordName(renameDlg->name.trimmed());

        if (result != QDialog::Accepted && result != 10) return;
        if (newName.isEmpty()) continue; // a name is required
        // This must come before the search for an existing foil: the foil itself still bears the
        // old name and would be found as a clash.
        if (newName == oldName) return;
        if (result == QDialog::Accepted && GetFoil(newName)) continue;
        overwrite = result == 10;
        if (overwrite) {
            // The foil that now holds the name is about to be overwritten, so pointers to it and
            // to its results are dropped first. The foil being renamed may stay current.
            if (curFoil && curFoil != foil && curFoil->name == newName) curFoil = nullptr;
            if (m_selection.opp() && m_selection.opp()->foilName == newName) m_selection.set<OpPoint>(nullptr);
            if (m_selection.polar() && m_selection.polar()->foilName == newName) m_selection.set<Polar>(nullptr);
        }
        break;
    }

    // newName ended with the loop, so the name is worked out again from the dialog, which still
    // holds the accepted text.
    project.RenameFoil(foil, RecordName(renameDlg->name.trimmed()), overwrite);
}

void MainFrame::OnRenameCurFoil()
{
    if (!curFoil) return;
    BoxBatch batch(this);
    RenameFoil(curFoil);
    curFoil = pXDirect->SelectFoil(curFoil);
    // SelectFoil may hand back a foil that the project no longer holds, so membership is checked
    // before the lists and view use it.
    if (curFoil && !project.foils().contains(curFoil)) curFoil = nullptr;
    UpdateFoilCombo();
    UpdateView();
}

void MainFrame::OnDuplicateFoil()
{
    if (!curFoil) return;
    BoxBatch batch(this);
    auto *copy = new Foil;
    copy->CopyFrom(*curFoil);
    copy->InitGeometry();
    // StoreNewFoil settles the name, asking for one if the copy's is empty or in use, and deletes
    // the copy if the user cancels.
    Foil *stored = StoreNewFoil(copy);
    if (!stored) return;
    if (appId == XFoilAnalysis) {
        pXDirect->SelectFoil(stored);
    } else if (appId == DirectDesign) {
        pAFoil->FillFoilTable();
        pAFoil->SelectFoil(stored);
    }
    batch.End();
    UpdateView();
}

void MainFrame::OnCurFoilStyle()
{
    if (!curFoil) return;
    LinePickerDlg dlg(this);
    dlg.InitDialog(curFoil->style, curFoil->width, curFoil->color);
    DialogPlacement::Restore(&dlg, dlgPos);
    if (dlg.exec() == QDialog::Accepted) {
        project.Edit(CurFoil(), [&dlg](Foil &foil) {
            foil.color = dlg.GetColor();
            foil.style = dlg.GetStyle();
            foil.width = dlg.GetWidth();
        });
    }
    // The position is kept whether the dialog was accepted or cancelled, so the next dialog opens
    // where the user left this one.
    dlgPos = DialogPlacement::Position(&dlg);
    UpdateView();
}

// ---------------------------------------------------------------------------------------------
// One plane or wing as a project

void MainFrame::OnSaveUFOAsProject()
{
    pVentrix->ShowArcball(false);
    Plane *plane = m_selection.plane();
    Wing *wing = m_selection.wing();
    if (!plane && !wing) {
        QMessageBox::warning(this, tr("Warning"), tr("Nothing to save"));
        return;
    }
    // The plane comes first when both are selected; wing is read only if there is no plane.
    // Slashes in the name would be taken for folders, so they become spaces.
    QString name = plane ? plane->PlaneName : wing->name;
    name.replace(QLatin1Char('/'), QLatin1Char(' '));
    const ExportType &type = ExportTypeOf(ExportKind::PlaneProject);
    QString filter = type.Filter(0);
    QString pathName = askFileName(true, type.Caption(), lastDirectory + QStringLiteral("/") + name, type.Filters(), &filter);
    if (pathName.isEmpty()) return;
    pathName = type.Completed(pathName);
    setLastDirectoryFrom(pathName);

    QString error;
    bool notOpened = false;
    // This is an export beside the project: projectFilePath, the saved state and the recent files
    // are left alone, and success gives no message.
    if (ProjectFile::WriteFile(pathName, [this](QDataStream &ar) { return SaveUFOAsProject(ar, 6); }, error, &notOpened))
        return;
    QMessageBox::warning(this, tr("Warning"),
                         (notOpened ? tr("Could not open the file for writing") : tr("The project could not be written:"))
                             + QStringLiteral("\n") + error);
}

bool MainFrame::SaveUFOAsProject(QDataStream &ar, int /*archiveFormat*/)
{
    if (!m_selection.wing() && !m_selection.plane()) {
        QMessageBox::warning(this, tr("Warning"), tr("Nothing to save"));
        return false;
    }
    // Made after the selection test, so the warning above appears with the normal cursor.
    WaitCursor wait;
    ProjectFile::WriteUFOProject(ar, currentHeader(), m_selection.plane(), m_selection.wing(), project.wpolars(),
                                 project.foils(), project.polars(), project.splineFoil());
    return true;
}
