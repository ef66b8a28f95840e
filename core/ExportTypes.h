#pragma once
// Every kind of file the program writes on the user's request, with the title its save dialog
// asks with, the formats it offers (name and pattern, as the filter shows them) and how a typed
// name is completed. One table, so that a format reads the same wherever it is offered; an
// export is a row here, a writer below the widgets, and the action that passes both to the one
// routine that asks for the file (widgets/ExportDialog.h).

#include <QList>
#include <QString>

enum class ExportKind {
    Project,        // the whole project, in this version's format or the one before
    PlaneProject,   // the current wing or plane alone, as a project
    Foil,
    SplineFoil,     // the spline foil's control points
    Polar,          // a foil or wing polar as text
    PolarFile,      // the current foil's polars as a polar file
    OpPoints,       // one or all operating points of the current polar as text
    XFoilResults,   // the boundary layer of the last foil analysis
    WingOpp,
    AVLGeometry,
    AVLMass,
    BodyDefinition,
    BodyGeometry,
    BodyX3D,
    Graph,          // the current graph's curves
    ViewImage,      // the current view as a picture
};

// One format of a save dialog.
struct FileFormat {
    const char *name;    // translated in the context "ExportTypes"
    const char *pattern; // "*.txt"

    // "Text File (*.txt)", translated.
    QString Filter() const;
    // The suffix the pattern gives, with its dot (".txt"); empty for "*.*".
    QString Suffix() const;
};

struct ExportType {
    // How a chosen name is completed before it is written.
    enum Completion {
        AsTyped,          // written as chosen
        SuffixIfNone,     // the first format's suffix when the name has no dot at all
        SuffixIfAbsent,   // the first format's, when the name does not contain it anywhere
        SuffixIfNotLast,  // when the name does not end with the chosen format's suffix
        SuffixIfNotLastInEitherCase, // the same, a suffix in capitals accepted too
    };

    ExportKind kind;
    const char *caption; // translated in the context "ExportTypes"
    QList<FileFormat> formats;
    Completion completion = AsTyped;

    QString Caption() const;
    // The formats' filters joined for a file dialog.
    QString Filters() const;
    // The filter of format index, the first's when out of range.
    QString Filter(int index) const;
    // The chosen name as it is written, format the index of the format chosen.
    QString Completed(const QString &path, int format = 0) const;
};

// The layout of a text export a chosen name asks for: 2 (comma separated) when it has ".csv"
// after its first character, else 1 (text); the format chosen in the dialog does not count.
int TextLayoutOf(const QString &path);

// The row of kind.
const ExportType &ExportTypeOf(ExportKind kind);
