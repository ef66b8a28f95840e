/*
 * Answers what a save dialog shows and how a chosen name is completed, from one static table
 * searched by kind. A row found by ExportTypeOf gives its title and filters through Caption and
 * Filters, and Completed then turns a chosen path and format index into the name to write. The
 * table holds untranslated literals, which are translated as a text is asked for. Nothing changes
 * after the table is built on first use, so its rows may be kept by reference. TextLayoutOf stands
 * apart and looks at the path alone.
 */
#include "ExportTypes.h"

#include <QCoreApplication>

namespace {

// Looks the text up at each call, so a translator installed after the table was built still takes
// effect. The context must match the one in the QT_TRANSLATE_NOOP marks, or the lookup returns the
// source text.
QString tr(const char *text) { return QCoreApplication::translate("ExportTypes", text); }

const FileFormat textFormat{QT_TRANSLATE_NOOP("ExportTypes", "Text File"), "*.txt"};
const FileFormat csvFormat{QT_TRANSLATE_NOOP("ExportTypes", "Comma Separated Values"), "*.csv"};
const FileFormat foilFormat{QT_TRANSLATE_NOOP("ExportTypes", "Foil File"), "*.dat"};

const QList<ExportType> &table()
{
    // A row that names no completion gets AsTyped from the member's default. The order of a row's
    // formats matters: the index given to Filter and Completed counts in it, and two of the
    // completion rules use the first format's suffix whatever was chosen.
    static const QList<ExportType> types{
        {ExportKind::Project, QT_TRANSLATE_NOOP("ExportTypes", "Save the Project File"),
         {{QT_TRANSLATE_NOOP("ExportTypes", "Plumo v6 Project File"), "*.wpa"},
          {QT_TRANSLATE_NOOP("ExportTypes", "Plumo v5 Project File"), "*.*"}},
         ExportType::SuffixIfAbsent},
        {ExportKind::PlaneProject, QT_TRANSLATE_NOOP("ExportTypes", "Save the Project File"),
         {{QT_TRANSLATE_NOOP("ExportTypes", "Plumo v6 Project File"), "*.wpa"}}, ExportType::SuffixIfAbsent},
        {ExportKind::Foil, QT_TRANSLATE_NOOP("ExportTypes", "Export Foil"), {foilFormat}},
        {ExportKind::SplineFoil, QT_TRANSLATE_NOOP("ExportTypes", "Export Splines"), {{textFormat.name, "*.dat"}}},
        {ExportKind::Polar, QT_TRANSLATE_NOOP("ExportTypes", "Export Polar"), {textFormat, csvFormat}},
        {ExportKind::PolarFile, QT_TRANSLATE_NOOP("ExportTypes", "Polar File"),
         {{QT_TRANSLATE_NOOP("ExportTypes", "Polar File"), "*.plr"}}, ExportType::SuffixIfNotLastInEitherCase},
        {ExportKind::OpPoints, QT_TRANSLATE_NOOP("ExportTypes", "Export OpPoint"), {textFormat, csvFormat}},
        {ExportKind::XFoilResults, QT_TRANSLATE_NOOP("ExportTypes", "Export Current XFoil Results"),
         {textFormat, csvFormat}},
        {ExportKind::WingOpp, QT_TRANSLATE_NOOP("ExportTypes", "Export Wing OpPoint"), {textFormat, csvFormat}},
        {ExportKind::AVLGeometry, QT_TRANSLATE_NOOP("ExportTypes", "Export UFO"),
         {{QT_TRANSLATE_NOOP("ExportTypes", "AVL Text File"), "*.avl"}}},
        {ExportKind::AVLMass, QT_TRANSLATE_NOOP("ExportTypes", "Export Mass Properties"),
         {{QT_TRANSLATE_NOOP("ExportTypes", "AVL Mass File"), "*.mass"}}, ExportType::SuffixIfNone},
        {ExportKind::BodyDefinition, QT_TRANSLATE_NOOP("ExportTypes", "Export Body Definition"),
         {{QT_TRANSLATE_NOOP("ExportTypes", "Text Format"), "*.txt"}}},
        {ExportKind::BodyGeometry, QT_TRANSLATE_NOOP("ExportTypes", "Export Body Geometry"), {textFormat, csvFormat}},
        {ExportKind::BodyX3D, QT_TRANSLATE_NOOP("ExportTypes", "Export Body to X3D"),
         {{QT_TRANSLATE_NOOP("ExportTypes", "X3D File"), "*.x3d"}}},
        {ExportKind::Graph, QT_TRANSLATE_NOOP("ExportTypes", "Export Graph"), {textFormat, csvFormat}},
        {ExportKind::ViewImage, QT_TRANSLATE_NOOP("ExportTypes", "Save Image"),
         {{QT_TRANSLATE_NOOP("ExportTypes", "Portable Network Graphics"), "*.png"},
          {QT_TRANSLATE_NOOP("ExportTypes", "JPEG"), "*.jpg"},
          {QT_TRANSLATE_NOOP("ExportTypes", "Windows Bitmap"), "*.bmp"}},
         ExportType::SuffixIfNotLast},
    };
    return types;
}

} // namespace

QString FileFormat::Filter() const { return tr(name) + QStringLiteral(" (") + QLatin1String(pattern) + QLatin1Char(')'); }

QString FileFormat::Suffix() const
{
    const QString p = QLatin1String(pattern);
    // Drops the star and keeps the dot: "*.mass" gives ".mass".
    return p == QLatin1String("*.*") ? QString() : p.mid(1);
}

QString ExportType::Caption() const { return tr(caption); }

QString ExportType::Filters() const
{
    QStringList filters;
    for (const FileFormat &f : formats) filters << f.Filter();
    // Qt's file dialogs split the filters at ";;": "Text File (*.txt);;Comma Separated Values
    // (*.csv)".
    return filters.join(QStringLiteral(";;"));
}

QString ExportType::Filter(int index) const
{
    return formats.value(index >= 0 && index < formats.size() ? index : 0).Filter();
}

QString ExportType::Completed(const QString &path, int format) const
{
    if (formats.isEmpty()) return path;
    const QString first = formats.first().Suffix();
    // An index out of range counts as the first format, as in Filter.
    const QString suffix = formats.value(format, formats.first()).Suffix();
    switch (completion) {
    case AsTyped: break;
    case SuffixIfNone:
        if (!path.contains(QLatin1Char('.'))) return path + first;
        break;
    case SuffixIfAbsent:
        // For a project, "wing" becomes "wing.wpa" even with format 1 chosen, since the first
        // format decides.
        if (!path.contains(first)) return path + first;
        break;
    case SuffixIfNotLast:
        // With format 1 of the image row, "view" becomes "view.jpg" and "view.png" becomes
        // "view.png.jpg".
        if (!path.endsWith(suffix)) return path + suffix;
        break;
    case SuffixIfNotLastInEitherCase:
        // Accepts two spellings, all small or all capital: "a.PLR" stays, "a.Plr" becomes
        // "a.Plr.plr".
        if (!path.endsWith(suffix) && !path.endsWith(suffix.toUpper())) return path + suffix;
        break;
    }
    return path;
}

// The test is case-sensitive and not tied to the end: "a.csv.txt" gives 2, "a.CSV" gives 1. A
// missing ".csv" yields -1 and a leading one 0, so both give 1.
int TextLayoutOf(const QString &path) { return path.lastIndexOf(QLatin1String(".csv")) > 0 ? 2 : 1; }

const ExportType &ExportTypeOf(ExportKind kind)
{
    for (const ExportType &t : table())
        if (t.kind == kind) return t;
    // A kind without a row gets the first one, the project's, so that row must stay first.
    return table().first();
}
