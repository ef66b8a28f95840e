// The main window's view commands (graph export, scale reset, view images) and its option
// dialogs (units, language, display settings, save options).

#include "app/MainFrame.h"
#include "widgets/DialogPlacement.h"

#include "app/DisplaySettingsDlg.h"
#include "app/TranslatorDlg.h"
#include "app/TwoDWidget.h"
#include "core/ExportTypes.h"
#include "core/FileWriter.h"
#include "design/QAFoil.h"
#include "foilanalysis/QXDirect.h"
#include "graph/QGraph.h"
#include "inverse/QXInverse.h"
#include "planemodule/QVentrix.h"
#include "project/TextExports.h"
#include "widgets/SaveOptionsDlg.h"
#include "widgets/UnitsDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>

// Exports the current graph of the analysis or the plane module. In the other modules no graph is
// found, and the method returns before any file dialog opens.
void MainFrame::OnExportCurGraph()
{
    QGraph *graph = nullptr;
    if (appId == XFoilAnalysis) graph = pXDirect->CurGraph();
    else if (appId == WingAndPlane) graph = pVentrix->CurrentGraph();
    if (!graph) return;

    const ExportType &type = ExportTypeOf(ExportKind::Graph);
    QString path = askFileName(true, type.Caption(), exportDirectory, type.Filters(), &graphExportFilter);
    if (path.isEmpty()) return;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Remembers the folder for the next export: "/home/a/polar.csv" gives "/home/a". A path
    // without a slash (-1), or with its only slash in front (0), leaves the old folder in place.
    if (slash > 0) exportDirectory = path.left(slash);

    // The layout follows the path the user settled on, not the filter kept in graphExportFilter.
    const int layout = TextExports::LayoutForPath(path);
    QString error;
    if (!FileWriter::Write(path, [&](QIODevice &device, QString &) { return graph->ExportToFile(device, layout); }, error,
                           FileWriter::Text))
        QMessageBox::warning(this, tr("Warning"), tr("Could not write the file\n%1").arg(error));
}

// Turns automatic scaling back on for the graph in view. In the analysis module that is the
// current polar graph or, outside the polar view, the Cp graph. Inverse design also releases its
// zoom first. Direct design falls to the default case and nothing happens.
void MainFrame::OnResetCurGraphScales()
{
    QGraph *graph = nullptr;
    switch (appId) {
    case XFoilAnalysis: graph = pXDirect->IsPolarView() ? pXDirect->CurGraph() : pXDirect->CpGraph(); break;
    case InverseDesign:
        pXInverse->ReleaseZoom();
        graph = pXInverse->CurrentGraph();
        break;
    case WingAndPlane: graph = pVentrix->CurrentGraph(); break;
    default: return;
    }
    if (!graph) return;
    graph->SetAuto(true);
    UpdateView();
}

// Saves the current view by one of two routes: the plane module grabs its 3-D view itself, while
// the other views are repainted into an image here. That image is at least 1 by 1 pixel, because a
// zero size would make a null QImage, which cannot be painted on.
void MainFrame::OnSaveViewToImageFile()
{
    pVentrix->ShowArcball(false);
    const ExportType &type = ExportTypeOf(ExportKind::ViewImage);
    QString filter = type.Filter(imageFormat);
    QString path = askFileName(true, type.Caption(), imageDirectory, type.Filters(), &filter);
    if (path.isEmpty()) return;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) imageDirectory = path.left(slash);

    // The format follows the filter chosen: PNG unless JPEG or BMP.
    static const char *const formats[3] = {"PNG", "JPEG", "BMP"};
    // The same index picks the filter, the format name and the completed file name. The text of
    // Filter(1) gives 1 and so "JPEG"; a text matching neither Filter(1) nor Filter(2) gives 0 and
    // so "PNG". The member keeps the index, so the next call proposes the same filter.
    imageFormat = filter == type.Filter(1) ? 1 : filter == type.Filter(2) ? 2 : 0;
    const char *format = formats[imageFormat];
    path = type.Completed(path, imageFormat);

    // Checked on the completed path and before either route starts, so it covers the 3-D grab too.
    if (!QFileInfo(path).absoluteDir().exists()) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("The directory %1 does not exist").arg(QFileInfo(path).absolutePath()));
        return;
    }

    if (appId == WingAndPlane && pVentrix->In3DView()) {
        pVentrix->Grab3DImage(path, format);
        return;
    }

    // The image is always painted over first: never saved with whatever memory it came with.
    QImage image(twoDWidget->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(backgroundColor);
    {
        // The painter lives in its own block so that it has finished with the image before
        // WriteImage reads it.
        QPainter painter(&image);
        switch (appId) {
        case XFoilAnalysis: pXDirect->PaintView(painter); break;
        case DirectDesign: pAFoil->PaintView(painter); break;
        case InverseDesign: pXInverse->PaintView(painter); break;
        case WingAndPlane: pVentrix->Paint2DView(painter); break;
        default: break;
        }
    }
    QString error;
    if (!FileWriter::WriteImage(path, image, format, error))
        QMessageBox::warning(this, tr("Warning"), tr("The image could not be written:\n%1").arg(error));
}

// Copies the units into the dialog, runs it, and copies them back only when it is accepted. The
// fields must be set before InitDialog. The dialog calls the weight unit massUnit.
void MainFrame::OnUnits()
{
    DialogPlacement::Restore(unitsDlg, dlgPos);
    unitsDlg->lengthUnit = lengthUnit;
    unitsDlg->areaUnit = areaUnit;
    unitsDlg->massUnit = weightUnit;
    unitsDlg->speedUnit = speedUnit;
    unitsDlg->forceUnit = forceUnit;
    unitsDlg->momentUnit = momentUnit;
    unitsDlg->InitDialog();
    if (unitsDlg->exec() == QDialog::Accepted) {
        lengthUnit = unitsDlg->lengthUnit;
        areaUnit = unitsDlg->areaUnit;
        weightUnit = unitsDlg->massUnit;
        speedUnit = unitsDlg->speedUnit;
        forceUnit = unitsDlg->forceUnit;
        momentUnit = unitsDlg->momentUnit;
        ApplyUnits();
        project.HeaderEdited();
    }
    dlgPos = DialogPlacement::Position(unitsDlg);
}

void MainFrame::OnLanguage()
{
    TranslatorDlg dlg(this);
    // TranslatorDlg selects the current language by comparing whole paths, so this folder and the
    // stored languageFilePath have to be written in the same form.
    dlg.TranslationDirPath =
        QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() + QStringLiteral("/translations");
    dlg.LanguageFilePath = languageFilePath;
    dlg.InitDialog();
    DialogPlacement::Restore(&dlg, dlgPos);
    // Only the path changes here. The translator itself is installed by the PlumoApplication
    // constructor, hence at the next start.
    if (dlg.exec() == QDialog::Accepted) languageFilePath = dlg.LanguageFilePath;
    dlgPos = DialogPlacement::Position(&dlg);
}

void MainFrame::OnStyle()
{
    // One dialog for the window's life: it remembers that the all-graph settings were accepted.
    if (!m_displayDlg) m_displayDlg = new DisplaySettingsDlg(this);
    DisplaySettingsDlg &dlg = *m_displayDlg;
    dlg.mainFrame = this;
    // The dialog outlives this call, so both lists are emptied first; otherwise each opening would
    // add the same graphs again.
    dlg.moduleGraphs.clear();
    dlg.invertedGraphs.clear();
    DialogPlacement::Restore(&dlg, dlgPos);
    dlg.styleSheets = applyStyleSheets;
    dlg.backgroundColor = backgroundColor;
    dlg.textColor = textColor;
    dlg.textFont = textFont;
    dlg.refGraph = &refGraph;
    dlg.styleName = styleName;
    dlg.reverseZoom = reverseZoom;
    dlg.transparency = transparency;
    QList<QGraph *> graphs = pXDirect->PolarGraphs();
    // Puts the Cp graph second: polar graphs A, B, C become A, Cp, B, C. Position 1 is valid only
    // if PolarGraphs returns at least one entry. Null entries are dropped in the loop below.
    graphs.insert(1, pXDirect->CpGraph());
    for (QGraph *graph : graphs)
        if (graph) dlg.moduleGraphs << graph;
    if (pXDirect->CpGraph()) dlg.invertedGraphs << pXDirect->CpGraph();
    dlg.InitDialog();
    if (dlg.exec() == QDialog::Accepted) {
        applyStyleSheets = dlg.styleSheets;
        backgroundColor = dlg.backgroundColor;
        textColor = dlg.textColor;
        textFont = dlg.textFont;
        styleName = dlg.styleName;
        reverseZoom = dlg.reverseZoom;
        transparency = dlg.transparency;
        // The skins' colours are compiled into the 3-D lists: rebuild them with the new option.
        if (pVentrix) pVentrix->InvalidateSkins();
        if (dlg.graphsChanged)
            for (QGraph *graph : dlg.moduleGraphs) graph->CopySettings(&refGraph, false);
    }
    dlgPos = DialogPlacement::Position(&dlg);
    // Runs after a cancel as well, and after CopySettings, so the Cp graph ends up inverted
    // whatever happened above.
    if (pXDirect->CpGraph()) pXDirect->CpGraph()->SetInverted(true);
    UpdateView();
}

void MainFrame::OnSaveOptions()
{
    SaveOptionsDlg dlg(this);
    dlg.InitDialog(storeOpps, storeWOpps);
    DialogPlacement::Restore(&dlg, dlgPos);
    if (dlg.exec() == QDialog::Accepted) {
        storeOpps = dlg.saveOpps;
        // Accepting clears this flag even when neither option was changed; cancelling leaves it as
        // it was.
        keepReadOpps = false;
        storeWOpps = dlg.saveWOpps;
    }
    dlgPos = DialogPlacement::Position(&dlg);
}
