// A foil written as a coordinate file: the proposed file name keeps the foil in the chosen
// directory, the text is the .dat layout, a file that cannot be written is reported.
#include "project/FoilDatFile.h"

#include "foil/Foil.h"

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
};

QTEST_GUILESS_MAIN(TestFoilDatFile)
#include "test_foildatfile.moc"
