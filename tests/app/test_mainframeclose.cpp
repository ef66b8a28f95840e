// Closing the main window with foils, polars and points in the project frees each of them once.

#include "app/MainFrame.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "project/ProjectFixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestMainFrameClose : public QObject
{
    Q_OBJECT

private slots:
    void closesWithAProject()
    {
        QTemporaryDir dir;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        MainFrame *frame = MainFrame::self();
        auto *foil = new Foil;
        foil->name = "F";
        ProjectFixture::foils(frame->project).append(foil);
        auto *polar = new Polar;
        polar->foilName = "F";
        ProjectFixture::polars(frame->project).append(polar);
        auto *opp = new OpPoint;
        opp->foilName = "F";
        ProjectFixture::opps(frame->project).append(opp);
        delete frame;
        QVERIFY(true); // a second free would have aborted above
    }
};

QTEST_MAIN(TestMainFrameClose)
#include "test_mainframeclose.moc"
