// The main window's group of the settings store, and the settings reset.

#include "app/MainFrame.h"

#include "core/Units.h"
#include "design/QAFoil.h"
#include "foilanalysis/QXDirect.h"
#include "inverse/QXInverse.h"
#include "planemodule/QVentrix.h"
#include "planemodule/StabViewDlg.h"
#include "view3d/GL3DScales.h"

#include <QDir>
#include <QFileInfo>
#include <QDockWidget>
#include <QMessageBox>
#include <QSettings>

namespace {
// Stored settings are used only when they carry this format number.
constexpr int SettingsFormat = 100623;

// One row of the dock tables in LoadSettings and SaveSettings. The prefix gives three keys, as in
// "Ventrix_Float", "Ventrix_x" and "Ventrix_y". The size key is spelled out because it does not
// always follow the prefix: "StabView" goes with "StabSize".
struct DockKeys
{
    QDockWidget *dock;
    const char *prefix;
    const char *sizeKey;
};
} // namespace

// Fills the members from the "MainFrame" group, with a default for each missing key. The window's
// own position and size are not read here: the PlumoApplication constructor takes them from the
// same group before it shows the window.
bool MainFrame::LoadSettings()
{
    // The format, scope and name must match those in SaveSettings, OnResetSettings and the
    // PlumoApplication constructor, or they would work on different files.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Plumo"), QString());
    settings.beginGroup(QStringLiteral("MainFrame"));
    // An absent key reads as 0, which is not the expected number, so an empty or freshly reset
    // store ends here, before any member has changed.
    if (settings.value(QStringLiteral("SettingsFormat"), 0).toInt() != SettingsFormat) return false;

    styleName = settings.value(QStringLiteral("StyleName"), QString()).toString();
    graphExportFilter = settings.value(QStringLiteral("GraphExportFilter"), QStringLiteral(".csv")).toString();
    languageFilePath = settings.value(QStringLiteral("LanguageFilePath"), QString()).toString();

    const DockKeys docks[] = {{ventrixDock, "Ventrix", "VentrixSize"},
                              {xdDock, "XDirect", "XDirectSize"},
                              {afoilDock, "AFoil", "AFoilSize"},
                              {xinverseDock, "XInverse", "XInverseSize"},
                              {stabDock, "StabView", "StabSize"}};
    for (const DockKeys &d : docks) {
        const QString prefix = QLatin1String(d.prefix);
        const bool floating = settings.value(prefix + QStringLiteral("_Float"), false).toBool();
        const int x = settings.value(prefix + QStringLiteral("_x"), 0).toInt();
        const int y = settings.value(prefix + QStringLiteral("_y"), 0).toInt();
        const QSize size = settings.value(QLatin1String(d.sizeKey), QSize()).toSize();
        if (!d.dock) continue;
        // The floating state is set before the move, because a stored position only makes sense
        // for a floating dock. The main window's layout places a docked one.
        d.dock->setFloating(floating);
        if (floating) d.dock->move(x, y);
        d.dock->resize(size);
    }

    // A fresh start, or a folder since removed, opens the dialogs in the home folder, never at "/".
    lastDirectory = settings.value(QStringLiteral("LastDirName"), QString()).toString();
    if (lastDirectory.isEmpty() || !QFileInfo(lastDirectory).isDir()) lastDirectory = QDir::homePath();
    imageDirectory = settings.value(QStringLiteral("ImageDirName"), QString()).toString();
    exportDirectory = settings.value(QStringLiteral("ExportLastDirName"), QString()).toString();

    // Only the unit numbers are restored here. This method does not call ApplyUnits, so the
    // conversion factors are not brought into line with them until that runs.
    lengthUnit = settings.value(QStringLiteral("LengthUnit"), 0).toInt();
    areaUnit = settings.value(QStringLiteral("AreaUnit"), 0).toInt();
    weightUnit = settings.value(QStringLiteral("WeightUnit"), 0).toInt();
    speedUnit = settings.value(QStringLiteral("SpeedUnit"), 0).toInt();
    forceUnit = settings.value(QStringLiteral("ForceUnit"), 0).toInt();
    momentUnit = settings.value(QStringLiteral("MomentUnit"), 0).toInt();

    // Components outside 0..255 (a hand-edited file) are brought into range.
    auto component = [&settings](const char *key) {
        // A stored 300 becomes 255 and a stored -5 becomes 0. Text that is not a number also gives
        // 0, since toInt returns 0 when it fails.
        return qBound(0, settings.value(QLatin1String(key), 0).toInt(), 255);
    };
    backgroundColor.setRed(component("BackgroundColorRed"));
    backgroundColor.setGreen(component("BackgroundColorGreen"));
    backgroundColor.setBlue(component("BackgroundColorBlue"));
    textColor.setRed(component("TextColorRed"));
    textColor.setGreen(component("TextColorGreen"));
    textColor.setBlue(component("TextColorBlue"));

    textFont.setFamily(settings.value(QStringLiteral("TextFontFamily"), QStringLiteral("Courier")).toString());
    const int pointSize = settings.value(QStringLiteral("TextFontPointSize"), 10).toInt();
    // QFont accepts only point sizes above zero, and pointSize() returns -1 for a font sized in
    // pixels. SaveSettings would store that -1, which comes back here as 10.
    textFont.setPointSize(pointSize > 0 ? pointSize : 10);

    imageFormat = settings.value(QStringLiteral("ImageFormat"), 0).toInt();
    storeOpps = settings.value(QStringLiteral("SaveOpps"), false).toBool();
    storeWOpps = settings.value(QStringLiteral("SaveWOpps"), false).toBool();
    dlgPos.rx() = settings.value(QStringLiteral("DlgPos_x"), 0).toInt();
    dlgPos.ry() = settings.value(QStringLiteral("DlgPos_y"), 0).toInt();

    recentFiles.clear();
    // The first empty slot ends the list. SaveSettings blanks the slots it does not need, so with
    // three recent files slots 0 to 2 are read and slot 3 stops the loop. The stored
    // RecentFileSize plays no part.
    for (int i = 0; i < MaxRecentFiles; ++i) {
        const QString path = settings.value(QStringLiteral("RecentFile_%1").arg(i), QString()).toString();
        if (path.isEmpty()) break;
        recentFiles.append(path);
    }

    applyStyleSheets = settings.value(QStringLiteral("StyleSheets"), false).toBool();
    reverseZoom = settings.value(QStringLiteral("ReverseZoom"), false).toBool();
    transparency = settings.value(QStringLiteral("AlphaChannel"), true).toBool();
    return true;
}

// Writes the window's group first, then lets the modules, the 3-D scales and the reference graph
// add their entries through the same QSettings object. The docks and modules must still exist, as
// they are used here without a null check.
void MainFrame::SaveSettings()
{
    // After OnResetSettings the flag is false. Saving then would refill the emptied store with
    // this session's values and undo the reset.
    if (!saveSettingsFlag) return;
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Plumo"), QString());
    settings.beginGroup(QStringLiteral("MainFrame"));
    settings.setValue(QStringLiteral("SettingsFormat"), SettingsFormat);
    // The position includes the window frame and the size excludes it. That matches QWidget's
    // move() and resize(), to which the PlumoApplication constructor passes them at the next
    // start.
    settings.setValue(QStringLiteral("FrameGeometryx"), frameGeometry().x());
    settings.setValue(QStringLiteral("FrameGeometryy"), frameGeometry().y());
    settings.setValue(QStringLiteral("SizeWidth"), size().width());
    settings.setValue(QStringLiteral("SizeHeight"), size().height());
    settings.setValue(QStringLiteral("SizeMaximized"), isMaximized());
    settings.setValue(QStringLiteral("StyleName"), styleName);
    settings.setValue(QStringLiteral("GraphExportFilter"), graphExportFilter);
    settings.setValue(QStringLiteral("LanguageFilePath"), languageFilePath);

    const DockKeys docks[] = {{ventrixDock, "Ventrix", "VentrixSize"},
                              {xdDock, "XDirect", "XDirectSize"},
                              {afoilDock, "AFoil", "AFoilSize"},
                              {xinverseDock, "XInverse", "XInverseSize"},
                              {stabDock, "StabView", "StabSize"}};
    // The keys built in these loops must stay identical to those in LoadSettings. A changed
    // spelling would raise no error: the dock would just come back with the defaults.
    for (const DockKeys &d : docks)
        settings.setValue(QLatin1String(d.prefix) + QStringLiteral("_Float"), d.dock->isFloating());
    for (const DockKeys &d : docks) {
        settings.setValue(QLatin1String(d.prefix) + QStringLiteral("_x"), d.dock->frameGeometry().x());
        settings.setValue(QLatin1String(d.prefix) + QStringLiteral("_y"), d.dock->frameGeometry().y());
    }
    // Written in the order XDirect, AFoil, XInverse, Ventrix, Stability.
    for (int i : {1, 2, 3, 0, 4}) settings.setValue(QLatin1String(docks[i].sizeKey), docks[i].dock->size());

    settings.setValue(QStringLiteral("LastDirName"), lastDirectory);
    settings.setValue(QStringLiteral("ImageDirName"), imageDirectory);
    settings.setValue(QStringLiteral("ExportLastDirName"), exportDirectory);
    settings.setValue(QStringLiteral("LengthUnit"), lengthUnit);
    settings.setValue(QStringLiteral("AreaUnit"), areaUnit);
    settings.setValue(QStringLiteral("WeightUnit"), weightUnit);
    settings.setValue(QStringLiteral("SpeedUnit"), speedUnit);
    settings.setValue(QStringLiteral("ForceUnit"), forceUnit);
    settings.setValue(QStringLiteral("MomentUnit"), momentUnit);
    settings.setValue(QStringLiteral("BackgroundColorRed"), backgroundColor.red());
    settings.setValue(QStringLiteral("BackgroundColorGreen"), backgroundColor.green());
    settings.setValue(QStringLiteral("BackgroundColorBlue"), backgroundColor.blue());
    settings.setValue(QStringLiteral("TextColorRed"), textColor.red());
    settings.setValue(QStringLiteral("TextColorGreen"), textColor.green());
    settings.setValue(QStringLiteral("TextColorBlue"), textColor.blue());
    settings.setValue(QStringLiteral("TextFontFamily"), textFont.family());
    settings.setValue(QStringLiteral("TextFontPointSize"), textFont.pointSize());
    settings.setValue(QStringLiteral("ImageFormat"), imageFormat);
    settings.setValue(QStringLiteral("SaveOpps"), storeOpps);
    settings.setValue(QStringLiteral("SaveWOpps"), storeWOpps);
    settings.setValue(QStringLiteral("DlgPos_x"), dlgPos.x());
    settings.setValue(QStringLiteral("DlgPos_y"), dlgPos.y());
    settings.setValue(QStringLiteral("RecentFileSize"), int(recentFiles.size()));
    settings.setValue(QStringLiteral("StyleSheets"), applyStyleSheets);
    settings.setValue(QStringLiteral("ReverseZoom"), reverseZoom);
    settings.setValue(QStringLiteral("AlphaChannel"), transparency);
    // Every slot is written, even beyond the end of the list. If the list shrinks from three files
    // to two, slot 2 is overwritten with an empty string; otherwise the old third entry would
    // reappear at the next start.
    for (int i = 0; i < MaxRecentFiles; ++i)
        settings.setValue(QStringLiteral("RecentFile_%1").arg(i), i < recentFiles.size() ? recentFiles[i] : QString());
    // The group must be closed before the modules save, or their keys would land below
    // "MainFrame/".
    settings.endGroup();

    pAFoil->SaveSettings(settings);
    pXDirect->SaveSettings(settings);
    pVentrix->SaveSettings(settings);
    pXInverse->SaveSettings(settings);
    gl3dScales->SaveSettings(settings);
    refGraph.SaveSettings(settings);
}

// Empties the store at once but leaves the running session's settings in place, apart from the
// last directory. At the next start LoadSettings finds no format number and returns false, so the
// stored values no longer apply.
void MainFrame::OnResetSettings()
{
    const int answer = QMessageBox::question(this, tr("Default Settings"),
                                             tr("Are you sure you want to reset the default settings ?"),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return;
    QMessageBox::warning(this, tr("Default Settings"), tr("The settings will be reset at the next session"));
    {
        // clear() removes the modules' entries as well as the main window's. The inner block
        // destroys the object straight away, and its destructor writes the pending change to disk.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Plumo"), QString());
        settings.clear();
    }
    lastDirectory = QDir::homePath();
    saveSettingsFlag = false;
}

// Passes the unit numbers on to SetUnits together with the conversion factors. It must run after a
// unit number changes, as OnUnits does. Speed comes before weight in this call, unlike in the
// settings group, and the compiler would not notice two swapped integers.
void MainFrame::ApplyUnits()
{
    SetUnits(lengthUnit, areaUnit, speedUnit, weightUnit, forceUnit, momentUnit, mtoUnit, m2toUnit, mstoUnit,
             kgtoUnit, NtoUnit, NmtoUnit);
}
