// The table of exports: each kind has its own row with the title and filters its save dialog has
// always shown, and a chosen name is completed only as that export's files have always been.
#include "core/ExportTypes.h"

#include <QTest>

class TestExportTypes : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void completion_data();
    void completion();
};

void TestExportTypes::rows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filters");
    const QString text = QStringLiteral("Text File (*.txt);;Comma Separated Values (*.csv)");
    auto row = [](ExportKind kind, const char *caption, const QString &filters) {
        QTest::newRow(caption) << int(kind) << QString::fromLatin1(caption) << filters;
    };
    // Every kind: a kind without a row would silently get the first one's dialog.
    QTest::newRow("project") << int(ExportKind::Project) << "Save the Project File"
                             << "Plumo v6 Project File (*.wpa);;Plumo v5 Project File (*.*)";
    QTest::newRow("plane project") << int(ExportKind::PlaneProject) << "Save the Project File"
                                   << "Plumo v6 Project File (*.wpa)";
    row(ExportKind::Foil, "Export Foil", QStringLiteral("Foil File (*.dat)"));
    row(ExportKind::SplineFoil, "Export Splines", QStringLiteral("Text File (*.dat)"));
    row(ExportKind::Polar, "Export Polar", text);
    row(ExportKind::PolarFile, "Polar File", QStringLiteral("Polar File (*.plr)"));
    row(ExportKind::OpPoints, "Export OpPoint", text);
    row(ExportKind::XFoilResults, "Export Current XFoil Results", text);
    row(ExportKind::WingOpp, "Export Wing OpPoint", text);
    row(ExportKind::AVLGeometry, "Export UFO", QStringLiteral("AVL Text File (*.avl)"));
    row(ExportKind::AVLMass, "Export Mass Properties", QStringLiteral("AVL Mass File (*.mass)"));
    row(ExportKind::BodyDefinition, "Export Body Definition", QStringLiteral("Text Format (*.txt)"));
    row(ExportKind::BodyGeometry, "Export Body Geometry", text);
    row(ExportKind::BodyX3D, "Export Body to X3D", QStringLiteral("X3D File (*.x3d)"));
    row(ExportKind::Graph, "Export Graph", text);
    row(ExportKind::ViewImage, "Save Image",
        QStringLiteral("Portable Network Graphics (*.png);;JPEG (*.jpg);;Windows Bitmap (*.bmp)"));
}

void TestExportTypes::rows()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, filters);
    const ExportType &type = ExportTypeOf(ExportKind(kind));
    QCOMPARE(int(type.kind), kind);
    QCOMPARE(type.Caption(), caption);
    QCOMPARE(type.Filters(), filters);
    // The filter a dialog preselects is one of those it offers, the first for an index it lacks.
    QCOMPARE(type.Filter(-1), filters.section(QStringLiteral(";;"), 0, 0));
    QCOMPARE(type.Filter(type.formats.size()), type.Filter(0));
    QCOMPARE(type.Filter(type.formats.size() - 1), filters.section(QStringLiteral(";;"), -1));
}

void TestExportTypes::completion_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    const auto k = [](ExportKind kind) { return int(kind); };
    QTest::newRow("foil as typed") << k(ExportKind::Foil) << 0 << "/d/naca" << "/d/naca";
    QTest::newRow("text as typed") << k(ExportKind::Polar) << 1 << "/d/T1 Re 2.00" << "/d/T1 Re 2.00";
    // A mass file gets its suffix only where the name has no dot at all.
    QTest::newRow("mass without dot") << k(ExportKind::AVLMass) << 0 << "/d/plane" << "/d/plane.mass";
    QTest::newRow("mass with a dot") << k(ExportKind::AVLMass) << 0 << "/d/plane.txt" << "/d/plane.txt";
    QTest::newRow("mass with a dot in the folder") << k(ExportKind::AVLMass) << 0 << "/d.1/plane" << "/d.1/plane";
    // A project where its name lacks ".wpa" anywhere, the v5 layout included.
    QTest::newRow("project") << k(ExportKind::Project) << 0 << "/d/glider" << "/d/glider.wpa";
    QTest::newRow("project named so") << k(ExportKind::Project) << 0 << "/d/glider.wpa" << "/d/glider.wpa";
    QTest::newRow("v5 project") << k(ExportKind::Project) << 1 << "/d/glider" << "/d/glider.wpa";
    QTest::newRow("project with .wpa inside") << k(ExportKind::Project) << 0 << "/d/a.wpa.bak" << "/d/a.wpa.bak";
    QTest::newRow("plane project") << k(ExportKind::PlaneProject) << 0 << "/d/ufo" << "/d/ufo.wpa";
    // A polar file unless it ends with the suffix, in either case.
    QTest::newRow("polar file") << k(ExportKind::PolarFile) << 0 << "/d/e387" << "/d/e387.plr";
    QTest::newRow("polar file in capitals") << k(ExportKind::PolarFile) << 0 << "/d/E387.PLR" << "/d/E387.PLR";
    QTest::newRow("polar file with .plr inside") << k(ExportKind::PolarFile) << 0 << "/d/a.plr.txt"
                                                 << "/d/a.plr.txt.plr";
    // A picture gets the suffix of the format chosen, in its own case only.
    QTest::newRow("png") << k(ExportKind::ViewImage) << 0 << "/d/view" << "/d/view.png";
    QTest::newRow("jpeg") << k(ExportKind::ViewImage) << 1 << "/d/view" << "/d/view.jpg";
    QTest::newRow("bmp named so") << k(ExportKind::ViewImage) << 2 << "/d/view.bmp" << "/d/view.bmp";
    QTest::newRow("png named for jpeg") << k(ExportKind::ViewImage) << 1 << "/d/view.png" << "/d/view.png.jpg";
    QTest::newRow("png in capitals") << k(ExportKind::ViewImage) << 0 << "/d/view.PNG" << "/d/view.PNG.png";
}

void TestExportTypes::completion()
{
    QFETCH(int, kind);
    QFETCH(int, format);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(ExportTypeOf(ExportKind(kind)).Completed(chosen, format), written);
}

QTEST_GUILESS_MAIN(TestExportTypes)
#include "test_exporttypes.moc"
