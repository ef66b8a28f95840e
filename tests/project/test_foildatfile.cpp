// A foil written as a coordinate file: the proposed file name keeps the foil in the chosen
// directory, the text is the .dat layout, a file that cannot be written is reported; the foil
// files an AVL file names are written beside it.
#include "project/FoilDatFile.h"

#include "foil/Foil.h"
#include "plane/WingTestFoils.h"

#include <QDir>

#include <QTemporaryDir>
#include <QtTest>

class TestFoilDatFile : public QObject
{
    Q_OBJECT

private slots:
    void proposedPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "NACA 2412" << "NACA 2412.dat";
        QTest::newRow("slash") << "A/B" << "A B.dat";
        QTest::newRow("parent folder") << "../../x" << ".. .. x.dat";
        QTest::newRow("empty") << "" << ".dat";
    }
    void proposedPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(FoilDatFile::ProposedPath("/some/dir", name), "/some/dir/" + file);
    }

    void writesTheDatLayout()
    {
        QTemporaryDir dir;
        Foil foil;
        foil.name = "Three";
        const double xs[] = {1.0, 0.0, 1.0}, ys[] = {0.0, 0.05, -0.123456};
        for (int i = 0; i < 3; ++i) {
            foil.x[i] = foil.xb[i] = xs[i];
            foil.y[i] = foil.yb[i] = ys[i];
        }
        foil.n = foil.nb = 3;
        QString error;
        const QString path = dir.filePath("three.dat");
        QVERIFY(FoilDatFile::Write(foil, path, error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(file.readAll()),
                 QString("Three\n 1.00000     0.00000\n 0.00000     0.05000\n 1.00000    -0.12346\n"));
    }

    void refusesAnUnwritablePath()
    {
        QTemporaryDir dir;
        Foil foil;
        foil.name = "X";
        QString error;
        QVERIFY(!FoilDatFile::Write(foil, dir.filePath("no/such/folder/x.dat"), error));
        QVERIFY(error.contains("no/such/folder"));
    }

    // Each foil the wings use once, under the name the AFIL lines give it; the files that cannot
    // be written are each reported.
    void avlFoilFiles()
    {
        TestFoils foils;
        foils.Add("Root/2");
        foils.Add("Tip foil");
        auto main = std::make_unique<Wing>();
        GiveFlaps(*main, 0, "Tip foil", "Root/2");
        main->sections.last()->rightFoilName = main->sections.last()->leftFoilName = "Tip foil";
        auto fin = std::make_unique<Wing>();
        GiveFlaps(*fin, 0, "Tip foil", "Tip foil");
        for (Wing *w : {main.get(), fin.get()}) w->CreateSurfaces(Vector3d(), 0, 0, foils.lookup());
        const QList<const Wing *> wings{main.get(), nullptr, fin.get()};

        QTemporaryDir dir;
        QVERIFY(FoilDatFile::WriteAVLFoilFiles(wings, dir.path()).isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"Root_2.dat", "Tip_foil.dat"}));
        QFile tip(dir.filePath("Tip_foil.dat"));
        QVERIFY(tip.open(QIODevice::ReadOnly));
        QCOMPARE(tip.readLine(), QByteArray("Tip foil\n"));

        const QStringList failed = FoilDatFile::WriteAVLFoilFiles(wings, dir.filePath("no/such/folder"));
        QCOMPARE(failed.size(), 2);
        QVERIFY(failed[0].contains("no/such/folder"));
    }
};

QTEST_GUILESS_MAIN(TestFoilDatFile)
#include "test_foildatfile.moc"
