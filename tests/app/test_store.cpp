// The foil object store of the main window: orders, polar name clashes, deletion with
// dependants, lookups, unused colours and the unsaved mark.

#include "AppTestHelpers.h"

#include "app/MainFrame.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {
Foil *makeFoil(const QString &name)
{
    auto *foil = new Foil;
    foil->SetBuiltInSymmetricFoil();
    foil->name = name;
    return foil;
}

Polar *makePolar(const QString &foil, const QString &name, int type = 0, double re = 100000.0, double alpha = 0.0)
{
    auto *polar = new Polar;
    polar->foilName = foil;
    polar->polarName = name;
    polar->polarType = type;
    polar->reynolds = re;
    polar->alphaSpec = alpha;
    return polar;
}

OpPoint *makeOpp(const QString &foil, const QString &polar, double alpha, double re = 100000.0)
{
    auto *opp = new OpPoint;
    opp->foilName = foil;
    opp->polarName = polar;
    opp->alpha = alpha;
    opp->reynolds = re;
    return opp;
}

QStringList foilNames(const MainFrame *frame)
{
    QStringList names;
    for (const Foil *f : frame->foilList) names << f->name;
    return names;
}

QStringList polarKeys(const MainFrame *frame)
{
    QStringList keys;
    for (const Polar *p : frame->polarList) keys << p->foilName + "/" + p->polarName;
    return keys;
}
} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void foilsInCharacterOrder();
    void sameNamedFoilReplacesOldWithDependants();
    void polarOrder();
    void polarNameClashes();
    void deleteFoilReturnsNeighbour_data();
    void deleteFoilReturnsNeighbour();
    void deleteFoilAsks();
    void lookups();
    void unusedColor();
    void saveStateMark();
    void namesFitARecord();

private:
    void clearProject();
    QTemporaryDir m_settingsDir;
    MainFrame *m_frame = nullptr;
};

void TestStore::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_frame = MainFrame::self();
}

void TestStore::clearProject()
{
    qDeleteAll(m_frame->oppList);
    m_frame->oppList.clear();
    qDeleteAll(m_frame->polarList);
    m_frame->polarList.clear();
    qDeleteAll(m_frame->foilList);
    m_frame->foilList.clear();
    MainFrame::curFoil = nullptr;
    m_frame->pXDirect->curPolar = nullptr;
    m_frame->pXDirect->curOpp = nullptr;
}

void TestStore::cleanup() { clearProject(); }

void TestStore::foilsInCharacterOrder()
{
    for (const char *name : {"b", "B", "a", "Ab"}) m_frame->AddFoil(makeFoil(name));
    QCOMPARE(foilNames(m_frame), QStringList({"Ab", "B", "a", "b"}));
    QCOMPARE(MainFrame::curFoil, m_frame->foilList[0]); // the last one added
}

void TestStore::sameNamedFoilReplacesOldWithDependants()
{
    m_frame->AddFoil(makeFoil("A"));
    m_frame->AddFoil(makeFoil("B"));
    m_frame->AddPolar(makePolar("A", "T1"));
    m_frame->AddPolar(makePolar("B", "T1"));
    m_frame->oppList << makeOpp("A", "T1", 1.0) << makeOpp("B", "T1", 1.0);

    Foil *replacement = makeFoil("A");
    m_frame->AddFoil(replacement);
    QCOMPARE(foilNames(m_frame), QStringList({"A", "B"}));
    QCOMPARE(m_frame->foilList[0], replacement);
    QCOMPARE(MainFrame::curFoil, replacement);
    QCOMPARE(polarKeys(m_frame), QStringList({"B/T1"}));
    QCOMPARE(m_frame->oppList.size(), 1);
    QCOMPARE(m_frame->oppList[0]->foilName, QString("B"));
}

void TestStore::polarOrder()
{
    // Case-insensitive foil order, then type, then Reynolds number (angle for type 3); ties go
    // after the polars already there.
    m_frame->AddPolar(makePolar("b", "re200", 0, 200000));
    m_frame->AddPolar(makePolar("b", "re100", 0, 100000));
    m_frame->AddPolar(makePolar("b", "re100 second", 0, 100000));
    m_frame->AddPolar(makePolar("b", "t1", 1, 50000));
    m_frame->AddPolar(makePolar("b", "a5", 3, 1e6, 5.0));
    m_frame->AddPolar(makePolar("b", "a2", 3, 1e6, 2.0));
    m_frame->AddPolar(makePolar("A", "first", 2, 1e6));
    m_frame->AddPolar(makePolar("C", "last", 0, 1));
    QCOMPARE(polarKeys(m_frame), QStringList({"A/first", "b/re100", "b/re100 second", "b/re200", "b/t1", "b/a2",
                                              "b/a5", "C/last"}));

    // A foil name differing only in case never stops the walk: the polar lands before the
    // first greater foil name.
    m_frame->AddPolar(makePolar("B", "upper", 0, 1));
    QCOMPARE(polarKeys(m_frame).indexOf("B/upper"), polarKeys(m_frame).indexOf("C/last") - 1);
}

void TestStore::polarNameClashes()
{
    Polar *second = m_frame->AddPolar(makePolar("A", "T1"));
    QCOMPARE(second->polarName, QString("T1"));
    QCOMPARE(m_frame->AddPolar(makePolar("A", "T1"))->polarName, QString("T1 (2)"));
    QCOMPARE(m_frame->AddPolar(makePolar("A", "T1"))->polarName, QString("T1 (3)"));
    QCOMPARE(m_frame->AddPolar(makePolar("A", "T1 (2)"))->polarName, QString("T1 (2) (2)"));
    QCOMPARE(m_frame->AddPolar(makePolar("B", "T1"))->polarName, QString("T1"));
    QCOMPARE(m_frame->AddPolar(makePolar("a", "T1"))->polarName, QString("T1"));
    QCOMPARE(m_frame->AddPolar(nullptr), static_cast<Polar *>(nullptr));
}

void TestStore::deleteFoilReturnsNeighbour_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("next");
    QTest::newRow("only") << 1 << 0 << QString();
    QTest::newRow("first of three") << 3 << 0 << "F1";
    QTest::newRow("middle") << 3 << 1 << "F0";
    QTest::newRow("last of three") << 3 << 2 << "F1";
}

void TestStore::deleteFoilReturnsNeighbour()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, next);
    for (int i = 0; i < count; ++i) m_frame->AddFoil(makeFoil(QString("F%1").arg(i)));
    m_frame->AddPolar(makePolar(QString("F%1").arg(index), "P"));
    m_frame->pXDirect->curPolar = m_frame->polarList[0];
    m_frame->SetSaveState(true);

    Foil *result = m_frame->DeleteFoil(m_frame->foilList[index], false);
    QCOMPARE(result ? result->name : QString(), next);
    QCOMPARE(m_frame->foilList.size(), count - 1);
    QVERIFY(m_frame->polarList.isEmpty());
    QVERIFY(!m_frame->pXDirect->curPolar);
    QVERIFY(!MainFrame::curFoil);
    QVERIFY(!m_frame->saved);

    // A foil that is not in the list is neither removed nor freed.
    Foil stray;
    stray.name = "stray";
    QVERIFY(!m_frame->DeleteFoil(&stray, false));
    QCOMPARE(m_frame->foilList.size(), count - 1);
}

void TestStore::deleteFoilAsks()
{
    m_frame->AddFoil(makeFoil("Asked"));
    {
        PopupCatcher catcher; // closing the box is not a Yes
        QVERIFY(!m_frame->DeleteFoil(m_frame->foilList[0], true));
        QCOMPARE(catcher.text, QString("Are you sure you want to delete\nAsked\nand all associated OpPoints and Polars ?"));
    }
    QCOMPARE(m_frame->foilList.size(), 1);

    QTimer::singleShot(0, [] {
        if (auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    m_frame->DeleteFoil(m_frame->foilList[0], true);
    QVERIFY(m_frame->foilList.isEmpty());
}

void TestStore::lookups()
{
    m_frame->AddFoil(makeFoil("A"));
    QVERIFY(!m_frame->GetFoil(QString()));
    QVERIFY(!m_frame->GetFoil("a"));
    QCOMPARE(m_frame->GetFoil("A"), m_frame->foilList[0]);

    Polar *speed = m_frame->AddPolar(makePolar("A", "T1"));
    Polar *angle = m_frame->AddPolar(makePolar("A", "T4", 3, 1e5, 2.0));
    QCOMPARE(m_frame->GetPolar("A", QString("T4")), angle);
    QVERIFY(!m_frame->GetPolar("a", QString("T4")));

    m_frame->oppList << makeOpp("A", "T1", 2.5) << makeOpp("A", "T4", 2.0, 300000);
    MainFrame::curFoil = m_frame->foilList[0];
    QVERIFY(!m_frame->GetOpp(2.5)); // no current polar
    m_frame->pXDirect->curPolar = speed;
    QCOMPARE(m_frame->GetOpp(2.5005), m_frame->oppList[0]);
    QVERIFY(!m_frame->GetOpp(2.502));
    m_frame->pXDirect->curPolar = angle;
    QCOMPARE(m_frame->GetOpp(300000.05), m_frame->oppList[1]);
    QVERIFY(!m_frame->GetOpp(300000.2));
}

void TestStore::unusedColor()
{
    QCOMPARE(m_frame->GetUnusedColor(3), QColor(255, 0, 0, 255));
    Foil *foil = makeFoil("A"); // red with alpha 127 is not the list's opaque red
    m_frame->AddFoil(foil);
    QCOMPARE(m_frame->GetUnusedColor(0), m_frame->colorList[0]);
    foil->color = m_frame->colorList[0];
    QCOMPARE(m_frame->GetUnusedColor(0), m_frame->colorList[1]);
    QCOMPARE(m_frame->GetUnusedColor(1), m_frame->colorList[0]);

    for (int i = 1; i < 30; ++i) {
        Foil *f = makeFoil(QString("C%1").arg(i));
        f->color = m_frame->colorList[i];
        m_frame->AddFoil(f);
    }
    const QColor random = m_frame->GetUnusedColor(0);
    QCOMPARE(random.alpha(), 255);
    QVERIFY(random.isValid());
}

void TestStore::saveStateMark()
{
    m_frame->projectName.clear();
    m_frame->SetSaveState(false);
    QCOMPARE(m_frame->projectNameLabel->text(), QString("*"));
    m_frame->projectName = "wing";
    m_frame->SetSaveState(false);
    m_frame->SetSaveState(false);
    QCOMPARE(m_frame->projectNameLabel->text(), QString("wing*"));
    m_frame->SetSaveState(true);
    QCOMPARE(m_frame->projectNameLabel->text(), QString("wing"));
    QVERIFY(m_frame->saved);
}

void TestStore::namesFitARecord()
{
    // Two names that differ only past what a record keeps would become one on reading.
    const QString longName = QString(130, 'x');
    m_frame->AddFoil(makeFoil(longName + "1"));
    m_frame->AddFoil(makeFoil(longName + "2"));
    QCOMPARE(m_frame->foilList.size(), 1);
    QCOMPARE(m_frame->foilList[0]->name.size(), 127);

    m_frame->AddFoil(makeFoil(QString::fromUtf8("\xce\xb1-foil")));
    QVERIFY(m_frame->GetFoil("?-foil"));
    m_frame->AddFoil(makeFoil(QString()));
    QVERIFY(!m_frame->foilList.last()->name.isEmpty());

    const QString longPolar = QString(127, 'p');
    m_frame->AddPolar(makePolar("A", longPolar));
    Polar *renamed = m_frame->AddPolar(makePolar("A", longPolar));
    QCOMPARE(renamed->polarName.size(), 127);
    QVERIFY(renamed->polarName.endsWith(" (2)"));
}

QTEST_MAIN(TestStore)
#include "test_store.moc"
