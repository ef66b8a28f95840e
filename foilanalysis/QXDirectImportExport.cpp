// Polar imports, the text, CSV and polar-file exports, and the polar point editor of the foil
// analysis module. The readers and the file layouts are the project library's; this file asks
// for the files, stores what was read and keeps the current objects in step.
#include "foilanalysis/QXDirect.h"
#include "widgets/DialogPlacement.h"
#include "widgets/ExportDialog.h"

#include "core/FileWriter.h"
#include "core/MathConstants.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/EditPlrDlg.h"
#include "project/FoilDatFile.h"
#include "project/PolarImport.h"
#include "project/ProjectEdit.h"
#include "project/ProjectFile.h"
#include "project/TextExports.h"
#include "widgets/ModuleHost.h"
#include "xfoil/XFoil.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// The context is fixed to "QXDirect", so these free functions look up the same translations as the
// strings marked with QT_TRANSLATE_NOOP("QXDirect", ...) below.
QString tr5(const char *text) { return QCoreApplication::translate("QXDirect", text); }


// The folder of a chosen path becomes the start folder of the next file dialog.
void rememberFolder(ModuleHost *host, const QString &path)
{
    // lastIndexOf gives -1 for a name without a slash and 0 for a file directly under the root;
    // both leave the remembered folder alone. "/polars/a.txt" has its last slash at 7 and stores
    // "/polars".
    const qsizetype slash = path.lastIndexOf(u'/');
    if (host && slash > 0)
        host->lastDirectory = path.left(slash);
}

QString startFolder(const ModuleHost *host) { return host ? host->lastDirectory : QString(); }

// error names the path and the reason.
void warnWrite(QWidget *parent, const QString &error)
{
    // error may hold several lines: OnExportAllPolars passes all its failures joined by line
    // breaks, to show one box instead of one per file.
    QMessageBox::warning(parent, tr5("Warning"), tr5("Could not write the file\n") + error);
}

// The text exports: text or CSV, the last layout preselected. The layout follows the chosen
// name and is remembered for the next export.
void exportText(QXDirect *xd, ExportKind kind, const QString &start,
                const std::function<void(QTextStream &out, int layout)> &fill)
{
    ModuleHost *host = xd->Host();
    // The last field is 0 for layout 1 or without a host, and 1 for every other layout. The
    // request also carries a pointer to the host's own folder string, not a copy.
    const ExportDialog::Request request{kind, start, host ? &host->lastDirectory : nullptr,
                                        host && host->exportFileType != 1 ? 1 : 0};
    // The callback captures by reference, the caller's fill included, so it may only run while
    // exportText and its caller are still on the stack.
    ExportDialog::Export(xd, request, [&](const QString &path, QString &message) {
        // The layout comes from the path finally chosen, not from the preselection, so both fill
        // and the remembered type agree with the name. It is stored before the write and therefore
        // stays remembered even if the write fails.
        const int layout = TextExports::LayoutForPath(path);
        if (host)
            host->exportFileType = layout;
        return ExportDialog::TextWriter([&](QTextStream &out, const QString &) { fill(out, layout); })(path, message);
    });
}

// The message of a file that could not be written.
QString notWritten(const QString &error) { return tr5("Could not write the file\n") + error; }

// Asks for a polar file and reads it with reader. False, after saying why where there is a
// reason to give, when nothing is to be stored: no file chosen, unreadable, or naming a foil the
// project does not have. ok is the reader's verdict.
bool readPolarFile(QXDirect *xd, const char *filter, bool (*reader)(const QByteArray &, PolarImport::Result &),
                   PolarImport::Result &read, bool &ok)
{
    // The project lookup further down needs a host. Both importers return before coming here when
    // mainFrame is null.
    ModuleHost *host = xd->Host();
    QWidget *parent = xd->dialogParent();
    // filter arrives as untranslated source text, only marked for translation by the caller; tr5
    // translates it here, at run time.
    const QString path = QFileDialog::getOpenFileName(parent, tr5("Open File"), startFolder(host), tr5(filter));
    if (path.isEmpty())
        return false;
    // Remembered before the file is opened, so the next dialog starts in this folder even when the
    // file turns out unreadable or is refused.
    rememberFolder(host, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(parent, tr5("Warning"), tr5("Could not read the file\n") + path);
        return false;
    }
    // Two results leave this function: the return value says whether the caller should go on, ok
    // whether the reader accepted the content. A refused file therefore returns true with ok
    // false.
    ok = reader(file.readAll(), read);
    // A file refused by its reader says why; the foil it names may be garbage.
    if (!ok)
        return true;
    // Tested before the lookup, so that a missing name gets its own message and not one about a
    // foil with an empty name.
    if (read.foilName.isEmpty()) {
        QMessageBox::warning(parent, tr5("Warning"), tr5("The file names no foil. The polar(s) will not be stored"));
        return false;
    }
    // Polars are tied to their foil by name alone, so the name has to match a foil of the project
    // before anything is stored.
    if (!host->GetProject()->GetFoil(read.foilName)) {
        QMessageBox::warning(parent, tr5("Warning"),
                             tr5("No Foil with the name ") + read.foilName
                                 + tr5("\ncould be found. The polar(s) will not be stored"));
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Imports

void QXDirect::OnImportXFoilPolar()
{
    // Declared first, so it is destroyed after all other locals and on every way out, the early
    // returns included.
    ModuleHost::BoxBatch boxBatch(mainFrame);
    // The import adds polars, replaces curPolar and clears curOpp, so it is refused while an
    // analysis is running.
    if (!mainFrame || IsAnalysing())
        return;
    PolarImport::Result read;
    bool ok = false;
    if (!readPolarFile(this, QT_TRANSLATE_NOOP("QXDirect", "XFoil Polar Format (*.*)"), PolarImport::ReadXFoilPolar,
                       read, ok))
        return;
    if (!ok) {
        QMessageBox::warning(dialogParent(), tr5("Warning"), read.error);
        return;
    }

    // The fallback stays the polar that was current before the import. If the last polar read
    // belongs to another foil, that one is current again at the end; otherwise the last polar read
    // is.
    Polar *previous = curPolar;
    for (Polar *polar : read.takePolars()) {
        polar->color = mainFrame->GetUnusedColor(1);
        // Work goes on with the pointer AddPolar returns, not with the one passed in. The colour
        // is set beforehand and asked for anew in each round, when the earlier polars have already
        // been added.
        Polar *stored = mainFrame->AddPolar(polar);
        // The new polar becomes current only when it belongs to the current foil.
        const Foil *foil = CurFoil();
        curPolar = foil && stored->foilName == foil->name ? stored : previous;
    }
    // The old operating point may belong to a polar that is no longer current, so it is dropped
    // before the selection, the combo box and the view are brought up to date.
    curOpp = nullptr;
    SelectPolar(nullptr);
    mainFrame->UpdatePolarCombo();
    UpdateView();
    // A warning does not stop the import, unlike read.error above: the polars are already stored
    // and shown when it appears.
    if (!read.warning.isEmpty())
        QMessageBox::warning(dialogParent(), tr5("Warning"), read.warning);
}

void QXDirect::OnImportJavaFoilPolar()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!mainFrame || IsAnalysing())
        return;
    PolarImport::Result read;
    bool ok = false;
    if (!readPolarFile(this, QT_TRANSLATE_NOOP("QXDirect", "JavaFoil Polar Format (*.*)"),
                       PolarImport::ReadJavaFoilPolar, read, ok))
        return;

    // Runs after each stored polar and once more after the loop, so a file with two polars
    // refreshes three times and an empty one once.
    auto refresh = [this]() {
        curOpp = nullptr;
        SelectPolar(nullptr);
        mainFrame->UpdatePolarCombo();
        UpdateView();
        // A change also for a file without any polar.
        if (Project *project = this->project()) project->CountAsChanged(ProjectChange::Polars);
    };
    // Unlike in the XFoil import, the fallback moves along with the loop: a polar of another foil
    // leaves the last matching polar of this file current, not the one from before the import.
    Polar *previous = curPolar;
    for (Polar *polar : read.takePolars()) {
        polar->color = mainFrame->GetUnusedColor(1);
        Polar *stored = mainFrame->AddPolar(polar);
        const Foil *foil = CurFoil();
        curPolar = foil && stored->foilName == foil->name ? stored : previous;
        previous = curPolar;
        refresh();
    }
    refresh();
    if (!read.warning.isEmpty())
        QMessageBox::warning(dialogParent(), tr5("Warning"), read.warning);
}

// ---------------------------------------------------------------------------------------------
// Exports

void QXDirect::OnExportCurOpp()
{
    // Only the operating point is written, but it counts as current only together with a foil and
    // a polar.
    if (!CurFoil() || !curPolar || !curOpp)
        return;
    const QString version = mainFrame ? mainFrame->versionName : OutputSettings().versionName;
    // An animation tick can set curOpp to another point. The local pointer keeps the export on the
    // point that was current when the command was given.
    const OpPoint *opp = curOpp;
    exportText(this, ExportKind::OpPoints, startFolder(mainFrame),
               [&](QTextStream &out, int layout) { opp->ExportDistribution(out, version, layout, false); });
}

void QXDirect::OnExportCurPolar()
{
    if (!CurFoil() || !curPolar)
        return;
    // The suggested name has no extension, since the layout is derived from the name the user
    // settles on.
    const QString start = startFolder(mainFrame) + QStringLiteral("/") + TextExports::SafeFileNamePart(curPolar->polarName);
    const Polar *polar = curPolar;
    // The host itself serves as the output settings; the defaults stand in when there is none.
    const OutputSettings &output = mainFrame ? *mainFrame : OutputSettings::Defaults();
    exportText(this, ExportKind::Polar, start, [&](QTextStream &out, int layout) { polar->Export(out, layout, false, output); });
}

void QXDirect::OnExportAllPolars()
{
    if (!project())
        return;
    const QString folder = QFileDialog::getExistingDirectory(this, tr5("Export Directory"), startFolder(mainFrame),
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    // Only a folder is chosen here, so there is no file name to take the layout from: the
    // remembered one is used, or 1 without a host. Layout 1 gives .txt, any other .csv.
    const int layout = mainFrame ? mainFrame->exportFileType : 1;
    const QString ext = layout == 1 ? QStringLiteral(".txt") : QStringLiteral(".csv");
    const OutputSettings &output = mainFrame ? *mainFrame : OutputSettings::Defaults();
    // A failed file does not end the loop. The remaining polars are still written and the failures
    // are reported together at the end.
    QStringList failed;
    // Foil and polar name both go into the file name, because polars of different foils may share
    // a polar name. With plain names, foil A and polar T1 give A_T1.txt in the chosen folder.
    for (const Polar *polar : polars()) {
        // Names come from files: nothing in them may lead the path out of the chosen folder.
        const QString path = folder + QStringLiteral("/")
                             + TextExports::SafeFileNamePart(polar->foilName + QStringLiteral("_") + polar->polarName)
                             + ext;
        QString error;
        if (!FileWriter::WriteText(path, [&](QTextStream &out) { polar->Export(out, layout, false, output); }, error))
            failed << error;
    }
    if (!failed.isEmpty())
        warnWrite(this, failed.join(u'\n'));
}

void QXDirect::OnExportCurFoil()
{
    Foil *foil = CurFoil();
    if (!foil)
        return;
    const QString start =
        startFolder(mainFrame) + QStringLiteral("/") + TextExports::SafeFileNamePart(foil->name) + QStringLiteral(".dat");
    ExportDialog::Export(this, {ExportKind::Foil, start, mainFrame ? &mainFrame->lastDirectory : nullptr},
                         [&](const QString &path, QString &message) {
                             // The callback answers the dialog with true, or with false and a
                             // message. The message is filled only on failure.
                             QString error;
                             if (FoilDatFile::Write(*foil, path, error))
                                 return true;
                             message = notWritten(error);
                             return false;
                         });
}

void QXDirect::OnSavePolars()
{
    Foil *foil = CurFoil();
    // The emptiness test looks at the whole list from polars(), not just at the polars of the
    // current foil.
    if (!foil || !mainFrame || !project() || polars().isEmpty())
        return;
    const QString start =
        startFolder(mainFrame) + QStringLiteral("/") + TextExports::SafeFileNamePart(foil->name) + QStringLiteral(".plr");
    // From here on this variable hides the member function project(), which the test above still
    // calls.
    const Project *project = mainFrame->GetProject();
    ExportDialog::Export(this, {ExportKind::PolarFile, start, &mainFrame->lastDirectory},
                         [&](const QString &path, QString &message) {
                             QString error;
                             // The inner callback always returns true, so a failure can only be
                             // reported by WriteFile itself, through error.
                             if (ProjectFile::WriteFile(path, [&](QDataStream &ar) {
                                     ProjectFile::WriteFoilData(ar, foil, project->foils(), project->polars(), project->opps(),
                                                                false, 6);
                                     return true;
                                 }, error))
                                 return true;
                             message = notWritten(error);
                             return false;
                         });
}

void QXDirect::OnExportPolarOpps()
{
    // Tested before curPolar, so an empty list is explained to the user, while a missing polar
    // just ends the command.
    if (!project() || opps().isEmpty()) {
        QMessageBox::warning(dialogParent(), tr5("Warning"), tr5("No Operating Points to export to file"));
        return;
    }
    if (!curPolar)
        return;
    const QString version = mainFrame ? mainFrame->versionName : OutputSettings().versionName;
    // The name of the current foil goes first; the name stored in the polar serves when no foil is
    // current.
    const QString foilName = CurFoil() ? CurFoil()->name : curPolar->foilName;
    const Polar *polar = curPolar;
    const QList<OpPoint *> &points = opps();
    exportText(this, ExportKind::OpPoints, startFolder(mainFrame), [&](QTextStream &out, int layout) {
        TextExports::WritePolarOpps(out, version, foilName, *polar, points, layout);
    });
}

void QXDirect::OnExportCurXFoilResults()
{
    // The boundary-layer arrays read below describe a solution only after a viscous run that
    // converged.
    if (!CurFoil() || !xfoil || !xfoil->viscous || !xfoil->viscousConverged)
        return;
    const QString path = ExportDialog::AskPath(
        this, {ExportKind::XFoilResults, startFolder(mainFrame), mainFrame ? &mainFrame->lastDirectory : nullptr});
    if (path.isEmpty())
        return;
    const int layout = TextExports::LayoutForPath(path); // not remembered

    const XFoil &s = *xfoil;
    // The second index is the side: 1 is the top, 2 the bottom, and column 0 stays unused, which
    // is why it has three entries.
    double x[XFoil::IVX][3] = {}, hk[XFoil::IVX][3] = {};
    int n1 = 0, n2 = 0;
    s.GetBLStationX(x, n1, n2);
    // The counts are limited to the last valid array index before GetHk and the loops use them.
    n1 = std::min(n1, XFoil::IVX - 1);
    n2 = std::min(n2, XFoil::IVX - 1);
    s.GetHk(hk, n1, n2);

    TextExports::BLTable table;
    table.foilName = s.foilName;
    // The solver keeps the angle in radians; the table wants degrees.
    table.alphaDeg = s.alpha * 180.0 / PI;
    table.reynolds = s.reRef;
    table.mach = s.machRef;
    table.nCrit = s.nCrit;
    const double q = s.qInf, k = s.karmanTsien;
    for (int side = 1; side <= 2; ++side) {
        QList<TextExports::BLRow> &rows = side == 1 ? table.top : table.bottom;
        const int n = side == 1 ? n1 : n2;
        // Stations 2 to n - 1 are written: a count of 5 gives 2, 3 and 4, and a count below 3
        // gives no rows.
        for (int i = 2; i <= n - 1; ++i) {
            const double ue = s.blUe[i][side];
            TextExports::BLRow r;
            r.x = x[i][side];
            r.hk = hk[i][side];
            // The Karman-Tsien compressibility correction, as in SetBLPlot. With k = 0 or ue = q
            // the speed stays as it is; with q = 1, k = 0.1 and ue = 1.2 it becomes 1.08 / 0.856,
            // about 1.262. The result is not divided by q.
            r.ue = ue * (1.0 - k) / (1.0 - k * (ue / q) * (ue / q));
            // Shear stress is divided by the dynamic pressure at unit density: 0.002 at q = 1
            // gives 0.004. Dissipation goes with the cube of the speed instead.
            r.cf = s.blTau[i][side] / (0.5 * q * q);
            r.cd = s.blDissipation[i][side] / (q * q * q);
            // This array holds the amplification before transition and the shear coefficient after
            // it. SetBLPlot splits it at blTransitionStation; the table takes it through for all
            // stations.
            r.ampl = s.blCtau[i][side];
            r.dstar = s.blDstar[i][side];
            r.theta = s.blTheta[i][side];
            r.ctq = s.blCtauEq[i][side];
            rows.append(r);
        }
    }
    const QString version = mainFrame ? mainFrame->versionName : OutputSettings().versionName;
    QString error;
    if (!FileWriter::WriteText(path, [&](QTextStream &out) { TextExports::WriteBLFile(out, version, table, layout); },
                               error))
        warnWrite(this, error);
}

// ---------------------------------------------------------------------------------------------
// Polar point editor

void QXDirect::OnEditCurPolar()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curPolar || IsAnalysing())
        return;
    Polar *polar = curPolar;
    // The dialog works directly on the polar, so this copy of its points is the only way back when
    // the user cancels.
    Polar spare;
    spare.CopyPoints(*polar);

    EditPlrDlg dlg(this);
    dlg.EditedPolar = polar;
    dlg.OwnerModule = this;
    DialogPlacement::Restore(&dlg, EditPlrDlg::WindowPos);
    // A default QSize is invalid, so until a size has been stored the dialog keeps its own.
    if (EditPlrDlg::WindowSize.isValid())
        dlg.resize(EditPlrDlg::WindowSize);
    if (EditPlrDlg::WindowMaximized)
        dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.InitDialog();

    // Points are shown while the dialog is open, whatever the polar's setting. The flag is kept
    // apart from spare because it has to come back after both accepting and cancelling.
    const bool showPoints = polar->showPoints;
    polar->showPoints = true;
    BuildPolarCurves();
    UpdateView();

    if (dlg.exec() == QDialog::Accepted) {
        // The dialog edited the polar where it stands.
        EditedInPlace(project(), polar);
    } else {
        polar->CopyPoints(spare);
    }
    // The flag goes back before the curves are rebuilt, or they would still be drawn with the
    // forced points.
    polar->showPoints = showPoints;
    BuildPolarCurves();
    UpdateView();
}
