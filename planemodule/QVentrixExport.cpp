// The module's file commands: the current point, polar, plane or wing and body out to text,
// CSV or AVL files, and a wing polar or a body definition in. The layouts belong to the headless
// writers and readers; here are the dialogs, the choices handed to them and what follows.

#include "planemodule/QVentrix.h"

#include "core/Units.h"
#include "editors/BodyUndoStack.h"
#include "editors/GL3dBodyDlg.h"
#include "analysis3d/PanelMesh.h"
#include "plane/AVLExport.h"
#include "plane/Panel.h"
#include "plane/Body.h"
#include "plane/BuiltObject.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "plane/X3DWriter.h"
#include "project/FoilDatFile.h"
#include "project/PolarImport.h"
#include "project/TextExports.h"
#include "project/WOppExport.h"
#include "widgets/ExportDialog.h"
#include "widgets/ModuleHost.h"
#include "widgets/UnitsDlg.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

QWidget *hostWindow(ModuleHost *host, QWidget *fallback)
{
    return host ? host->Window() : fallback;
}

QString lastDirectory(const ModuleHost *host)
{
    return host ? host->lastDirectory : QString();
}

// The chosen file's folder becomes the next dialogs' start folder.
void keepFolder(ModuleHost *host, const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && host) host->lastDirectory = path.left(slash);
}

// The extension typed decides the layout, not the filter chosen.
int layoutOf(const QString &path) { return TextExports::LayoutForPath(path); }

// The text or CSV format of the last export, to preselect.
int rememberedFormat(const ModuleHost *host) { return host && host->exportFileType != 1 ? 1 : 0; }

// A proposed name with the remembered layout's extension: the file dialog replaces whatever
// follows the last dot with its filter's extension, which would eat "2.00" or "10.0 m/s".
QString withExtension(const ModuleHost *host, const QString &name)
{
    const int type = host ? host->exportFileType : 1;
    return name + (type == 1 ? QStringLiteral(".txt") : QStringLiteral(".csv"));
}

// Asks for a file of kind and writes it as text through fill, whole or not at all. The chosen
// path, or empty when the user cancelled or the file could not be written (which the user is told).
QString askAndWrite(ModuleHost *host, QWidget *dialogParent, ExportKind kind, const QString &proposal, int preselected,
                    const std::function<void(QTextStream &out, const QString &path)> &fill)
{
    const ExportDialog::Request request{kind, proposal, host ? &host->lastDirectory : nullptr, preselected};
    return ExportDialog::Export(dialogParent, request, ExportDialog::TextWriter(fill));
}

} // namespace

void QVentrix::OnExportBodyDef()
{
    if (!curBody) return;
    QString folder = lastDirectory(mainFrame);
    const double factor = mainFrame ? mainFrame->mtoUnit : 1.0;
    curBody->ExportDefinition(
        [this](const QString &caption, const QString &dir, const QString &filter) {
            return ExportDialog::Ask(hostWindow(mainFrame, this), caption, dir, filter);
        },
        folder, factor);
    if (mainFrame) mainFrame->lastDirectory = folder;
}

QString QVentrix::OnExportBodyX3D()
{
    if (!curBody) {
        QMessageBox::information(hostWindow(mainFrame, this), tr("Export Body to X3D"),
                                 tr("There is no body to export: define one first with Body > Define a New Body."));
        return QString();
    }
    QString name = curBody->name;
    name.replace('/', ' ');
    return askAndWrite(mainFrame, hostWindow(mainFrame, this), ExportKind::BodyX3D,
                       lastDirectory(mainFrame) + "/" + name + ".x3d", -1,
                       [&](QTextStream &out, const QString &) { X3DWriter::WriteDocumentOf(out, *curBody); });
}

void QVentrix::OnExportBodyGeom()
{
    if (!curBody) return;
    QString unit;
    GetLengthUnitLabel(unit, mainFrame ? mainFrame->lengthUnit : 3);
    askAndWrite(mainFrame, hostWindow(mainFrame, this), ExportKind::BodyGeometry, lastDirectory(mainFrame), -1,
                [&](QTextStream &out, const QString &path) {
                    curBody->ExportGeometry(out, layoutOf(path), mainFrame ? mainFrame->mtoUnit : 1.0, NXPoints,
                                            NHoopPoints, unit);
                });
}

void QVentrix::OnImportBody()
{
    UnitsDlg units(hostWindow(mainFrame, this));
    units.lengthOnly = true;
    if (ModuleHost *f = mainFrame) {
        units.lengthUnit = f->lengthUnit;
        units.areaUnit = f->areaUnit;
        units.massUnit = f->weightUnit;
        units.speedUnit = f->speedUnit;
        units.forceUnit = f->forceUnit;
        units.momentUnit = f->momentUnit;
    }
    units.question = tr("Choose the length unit to read this file :");
    units.InitDialog();
    if (units.exec() != QDialog::Accepted) return;
    double factor = 1.0, area = 1.0, speed = 1.0, mass = 1.0, force = 1.0, moment = 1.0;
    SetUnits(units.lengthUnit, 0, 0, 0, 0, 0, factor, area, speed, mass, force, moment);

    const QString path = QFileDialog::getOpenFileName(hostWindow(mainFrame, this), tr("Open File"), lastDirectory(mainFrame), tr("All files (*.*)"));
    if (path.isEmpty()) return;
    keepFolder(mainFrame, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(hostWindow(mainFrame, this), tr("Warning"), tr("Could not read the file\n") + path);
        return;
    }
    auto body = std::make_unique<Body>();
    QTextStream in(&file);
    QString message;
    if (!body->ImportDefinition(in, factor, &message)) {
        // The reader says why; the project stays as it was.
        QMessageBox::warning(hostWindow(mainFrame, this), tr("Warning"), path + QStringLiteral("\n") + message);
        return;
    }
    file.close();
    if (!message.isEmpty()) QMessageBox::warning(hostWindow(mainFrame, this), tr("Warning"), path + QStringLiteral("\n") + message);

    // A free name is kept; a taken or empty one goes to the name dialog.
    Body *stored = InsertBody(body.release());
    if (!stored) {
        RefreshView();
        return;
    }
    curBody = stored;
    Body asRead;
    CopyBodyState(asRead, *stored);
    GL3dBodyDlg *dlg = BodyEditor();
    dlg->m_bEnableName = false;
    dlg->SetBody(stored);
    const int result = dlg->ExecAtStoredPlace();
    dlg->SetBody(nullptr);
    if (result == QDialog::Accepted) {
        stale.bResetglBody = stale.bResetglGeom = stale.bResetglMesh = true;
    } else {
        // The body stays in the project as it was read.
        CopyBodyState(*stored, asRead);
    }
    curBody = curPlane && curPlane->HasBody ? curPlane->PlaneBody : nullptr;
    RefreshView();
}

void QVentrix::OnExporttoAVL()
{
    if (!curWing) return;
    const QString name = AVLExport::ProposedFileName(curPlane ? curPlane->PlaneName : curWing->name);
    const QString project = mainFrame ? mainFrame->ProjectName() : QString();
    const double factor = mainFrame ? mainFrame->mtoUnit : 1.0;
    QList<const Wing *> wings;
    // Written from the surfaces of the geometry as it stands, built on a copy.
    const BuiltObject built(curPlane, curWing, FoilFinder(), Settings3d);
    const QString path = askAndWrite(
        mainFrame, hostWindow(mainFrame, this), ExportKind::AVLGeometry, lastDirectory(mainFrame) + "/" + name, -1,
        [&](QTextStream &out, const QString &) {
            const int index = AVLExport::DrawIndex(avlRandom ? *avlRandom : *QRandomGenerator::global());
            if (Plane *plane = built.plane()) {
                plane->ComputeInertia(FoilFinder(), Settings3d.MinPanelSize);
                AVLExport::WritePlane(out, project, *plane, index, factor);
                for (int k = 0; k < 4; ++k) wings << plane->GetWing(k);
            } else {
                AVLExport::WriteWing(out, project, *built.wingSlots[0], index, factor);
                wings << built.wingSlots[0];
            }
        });
    if (path.isEmpty()) return;
    const QStringList failed = FoilDatFile::WriteAVLFoilFiles(wings, QFileInfo(path).absolutePath());
    if (!failed.isEmpty())
        QMessageBox::warning(hostWindow(mainFrame, this), tr("Warning"),
                             tr("The AVL file was written, but not every foil file beside it:\n%1").arg(failed.join("\n")));
}

void QVentrix::OnExportCurWOpp()
{
    if (!curWOpp) return;
    ModuleHost *f = mainFrame;
    const OutputSettings &settings = f ? static_cast<const OutputSettings &>(*f) : OutputSettings::Defaults();
    // The point's wings as the views show them, with the surfaces its pressures are placed on.
    BuiltObject *shown = Shown();
    if (!shown) return;
    WOppExport::Input in = shown->plane() && curPOpp
                               ? WOppExport::InputFor(settings, curWPolar, *shown->plane(), *curPOpp)
                               : WOppExport::InputFor(settings, curWPolar, shown->wingSlots[0], curWOpp);
    if (!in.wings[0] || !in.opps[0]) return;

    const QString proposed = WOppExport::ProposedFileName(*in.opps[0], in.speedFactor, in.speedUnit);
    QString note;
    const QString path = askAndWrite(mainFrame, hostWindow(mainFrame, this), ExportKind::WingOpp,
                                     lastDirectory(mainFrame) + "/" + withExtension(mainFrame, proposed),
                                     rememberedFormat(mainFrame),
                                     [&](QTextStream &out, const QString &path) {
        const int layout = layoutOf(path);
        if (f) f->exportFileType = layout;
        // The pressures belong to the mesh of the current polar: each wing's part of it.
        if (const PanelMesh *mesh = m_mesh.get()) {
            for (int i = 0; i < 4; ++i)
                if (in.wings[i]) in.wingPanels[i] = mesh->WingPanels(i, in.wingPanelCount[i]);
        }
        note = WOppExport::Write(out, in, layout);
    });
    if (path.isEmpty()) return;
    if (!note.isEmpty()) QMessageBox::warning(hostWindow(mainFrame, this), tr("Warning"), note);
}

void QVentrix::OnExportCurWPolar()
{
    if (!curWPolar) return;
    QString name = curWPolar->polarName;
    name.replace(QLatin1Char('/'), QLatin1Char(' '));
    const QString path = askAndWrite(mainFrame, this, ExportKind::Polar,
                                     lastDirectory(mainFrame) + "/" + withExtension(mainFrame, name),
                                     rememberedFormat(mainFrame), [&](QTextStream &out, const QString &path) {
                                         const int layout = layoutOf(path);
                                         if (mainFrame) mainFrame->exportFileType = layout;
                                         curWPolar->Export(out, layout, false,
                                                           mainFrame ? *mainFrame : OutputSettings::Defaults());
                                     });
    if (path.isEmpty()) return;
    RefreshView();
}

void QVentrix::OnImportWPolar()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    const QString path = QFileDialog::getOpenFileName(hostWindow(mainFrame, this), tr("Open File"), lastDirectory(mainFrame),
                                                      tr("UFO Polar Format (*.*)"));
    if (path.isEmpty()) return;
    keepFolder(mainFrame, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(hostWindow(mainFrame, this), tr("Warning"), tr("Could not read the file\n") + path);
        return;
    }
    PolarImport::WPolarResult result;
    const bool read = PolarImport::ReadWPolarText(file.read(16 * 1024 * 1024), mainFrame ? mainFrame->mstoUnit : 1.0, result);
    file.close();
    if (!read) {
        QMessageBox::warning(hostWindow(mainFrame, this), tr("Warning"), path + QStringLiteral("\n") + result.error);
        return;
    }
    const QColor color = mainFrame ? mainFrame->GetUnusedColor(4) : QColor();
    WPolar *polar = PolarImport::StoreWPolar(project, result, mainFrame ? &color : nullptr);
    if (!polar) {
        if (!result.error.isEmpty()) QMessageBox::warning(hostWindow(mainFrame, this), tr("Warning"), result.error);
        return;
    }
    // The polar becomes current with its object, which the file may name rather than the
    // current one.
    if (polar->ufoName != CurrentUFOName()) SelectUFO(polar->ufoName);
    curWPolar = polar;
    curWOpp = nullptr;
    curPOpp = nullptr;
    SelectWPolar(true, QString());
    if (mainFrame) {
        mainFrame->UpdateUFOCombo();
        mainFrame->UpdateWOppCombo();
    }
    RefreshView();
    // Rows past a short or unreadable one were left out: say where.
    if (!result.warning.isEmpty()) QMessageBox::warning(hostWindow(mainFrame, this), tr("Warning"), result.warning);
}
