// The wing and plane tool bar's three boxes: objects of both kinds in one box, the current
// object's polars, its points with their keys, and the choices handed to the module.

#include "app/MainFrame.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QDataStream>
#include <QFile>
#include <QTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestWingCombos : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    MainFrame *m_frame = nullptr;

    WPolar *addPolar(const QString &ufo, const QString &name, int type)
    {
        auto *p = new WPolar;
        p->ufoName = ufo;
        p->polarName = name;
        p->polarType = type;
        p->analysisMethod = WPolar::VLM;
        m_frame->wpolarList.append(p);
        return p;
    }
    WOpp *addWOpp(const QString &wing, const QString &polar, double alpha, double qInf)
    {
        auto *o = new WOpp;
        o->WingName = wing;
        o->PolarName = polar;
        o->Alpha = alpha;
        o->QInf = qInf;
        m_frame->woppList.append(o);
        return o;
    }
    QStringList entries(const QComboBox *box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));

        auto *wing = new Wing;
        wing->name = "alpha";
        m_frame->wingList.append(wing);
        auto *plane = new Plane;
        plane->PlaneName = "Beta";
        m_frame->planeList.append(plane);
        addPolar("alpha", "T1", WPolar::FixedSpeed);
        addPolar("alpha", "T3", WPolar::FixedAngle);
        addPolar("Beta", "B1", WPolar::FixedSpeed);
        addWOpp("alpha", "T1", 3.0, 10.0);
        addWOpp("alpha", "T1", 2.125, 10.0);
        addWOpp("alpha", "T1", 2.5, 10.0);
        for (double v : {11.0, 10.5, 10.0}) addWOpp("alpha", "T3", 4.0, v);
    }
    void cleanupTestCase() { delete m_frame; }

    void firstSwitch()
    {
        m_frame->OnVentrix();
        QVentrix *v = m_frame->pVentrix;
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"Beta", "alpha"}));
        QCOMPARE(v->CurrentUFOName(), QString("alpha"));
        QCOMPARE(m_frame->ufoCombo->currentText(), QString("alpha"));
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"T1", "T3"}));
        QCOMPARE(v->curWPolar->polarName, QString("T1"));
        QCOMPARE(entries(m_frame->woppCombo), QStringList({"    3.00", "    2.13", "    2.50"}));
    }

    // An entry whose key rounds at the second decimal still selects its own point.
    void roundedEntrySelectsItsPoint()
    {
        QVentrix *v = m_frame->pVentrix;
        m_frame->woppCombo->setCurrentIndex(1);
        m_frame->OnSelChangeWOpp(1);
        QVERIFY(v->curWOpp);
        QCOMPARE(v->curWOpp->Alpha, 2.125);
        m_frame->UpdateWOppCombo();
        QCOMPARE(m_frame->woppCombo->currentIndex(), 1);
    }

    void nearestSpeedEntry()
    {
        QVentrix *v = m_frame->pVentrix;
        m_frame->OnSelChangeWPolar(1);
        QCOMPARE(v->curWPolar->polarName, QString("T3"));
        QCOMPARE(entries(m_frame->woppCombo), QStringList({"   11.00", "   10.50", "   10.00"}));
        m_frame->SelectWOpp(10.5);
        QCOMPARE(m_frame->woppCombo->currentText(), QString("   10.50"));
        m_frame->SelectWOpp(10.1);
        QCOMPARE(m_frame->woppCombo->currentText(), QString("   10.00"));
    }

    void choosingThePlane()
    {
        QVentrix *v = m_frame->pVentrix;
        m_frame->ufoCombo->setCurrentIndex(0);
        m_frame->OnSelChangeUFO(0);
        QVERIFY(v->curPlane);
        QCOMPARE(v->curWing, &v->curPlane->MainWing);
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"B1"}));
        QCOMPARE(v->curWPolar->polarName, QString("B1"));
        QVERIFY(!m_frame->woppCombo->isEnabled());
    }

    // Opening a file whose wings repeat a name asks nothing and keeps them all.
    void openingAsksNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("names.wpa");
        {
            Project source;
            for (const char *name : {"W", "W", "W"}) {
                auto *w = new Wing;
                w->name = name;
                source.wings.append(w);
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QDataStream ar(&file);
            ProjectFile::SetUpStream(ar);
            QVERIFY(source.WriteProject(ar, ProjectFile::Header(), false, nullptr, 6));
        }
        QStringList asked;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&asked] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                asked << QString(w->metaObject()->className()) + ":" + w->windowTitle() + ":" + (qobject_cast<QMessageBox *>(w) ? qobject_cast<QMessageBox *>(w)->text() : QString());
                w->close();
            }
        });
        closer.start(5);
        const QList<Wing *> before = m_frame->wingList;
        m_frame->saved = true;
        m_frame->LoadFile(path);
        closer.stop();
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join("|")));
        QStringList names;
        for (const Wing *w : m_frame->wingList) names << w->name;
        QCOMPARE(names.size(), 3);
        QVERIFY(names.contains("W"));
        QVERIFY(names.contains("W (2)"));
        QVERIFY(names.contains("W (3)"));
    }
};

QTEST_MAIN(TestWingCombos)
#include "test_wingcombos.moc"
