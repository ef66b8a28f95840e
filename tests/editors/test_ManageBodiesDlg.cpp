// The body manager on its own: the geometry export's layout by the name typed and its message
// when the file cannot be written, descriptions, and the commands with no body or a naming
// given up.
#include "widgets/ModalHelper.h"

#include "editors/GL3dBodyDlg.h"
#include "editors/ManageBodiesDlg.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "StubHost.h"

#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

using Host = StubHost;

struct Fixture
{
    Fixture()
    {
        for (const char *n : {"Fuse", "Pod"}) {
            auto *b = new Body;
            b->name = QString::fromLatin1(n);
            b->description = b->name + QStringLiteral(" body");
            project.InsertBody(b);
        }
        host.Follow(&project);
        dlg.host = &host;
        dlg.resolveBodyName = [](Body *) { return false; };
        dlg.m_pBodyList = &project.bodies();
        dlg.m_pPlaneList = &project.planes();
        dlg.Prepare();
    }
    const QList<Body *> &bodies() const { return project.bodies(); }
    QPushButton *button(const QString &text)
    {
        for (QPushButton *b : dlg.findChildren<QPushButton *>())
            if (b->text() == text) return b;
        return nullptr;
    }
    Project project;
    Host host;
    ManageBodiesDlg dlg;
};

} // namespace

class TestManageBodiesDlg : public QObject
{
    Q_OBJECT

private slots:
    // The layout follows ".csv" after the first character, case-sensitive, not the filter.
    void geometryLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("csv");
        QTest::newRow("csv") << "geom.csv" << true;
        QTest::newRow("txt") << "geom.txt" << false;
        QTest::newRow("no extension") << "geom" << false;
        QTest::newRow("capitals") << "geom.CSV" << false;
    }
    void geometryLayout()
    {
        QFETCH(QString, name);
        QFETCH(bool, csv);
        QTemporaryDir dir;
        Fixture f;
        const QString path = dir.filePath(name);
        GL3dBodyDlg::s_AskSaveFile = [path](const QString &, const QString &, const QString &) { return path; };
        f.button("Export Geometry")->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.isEmpty());
        QCOMPARE(text.contains(','), csv);
        QCOMPARE(f.host.lastDirectory, dir.path());
    }

    // A file that cannot be opened is told with its path; nothing is written.
    void geometryUnwritable()
    {
        QTemporaryDir dir;
        Fixture f;
        const QString path = dir.filePath("no/such/folder/geom.txt");
        GL3dBodyDlg::s_AskSaveFile = [path](const QString &, const QString &, const QString &) { return path; };
        QString text;
        onNextModal([&text](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) text = box->text();
            w->close();
        });
        f.button("Export Geometry")->click();
        QVERIFY2(text.contains(path), qPrintable(text));
        QVERIFY(!QFile::exists(path));
    }

    // Showing a description is not an edit; typing one is, and it lands in the body.
    void descriptions()
    {
        Fixture f;
        auto *box = f.dlg.findChild<QTextEdit *>();
        QCOMPARE(box->toPlainText(), QString("Fuse body"));
        auto *list = f.dlg.findChild<QListWidget *>();
        f.dlg.OnNameList(list->item(1));
        QCOMPARE(box->toPlainText(), QString("Pod body"));
        QVERIFY(!f.host.unsaved);
        box->setPlainText("A long pod");
        QCOMPARE(f.bodies()[1]->description, QString("A long pod"));
        QVERIFY(f.host.unsaved);
    }

    // No body: every command but New does nothing. A duplicate whose naming is given up goes.
    void inertCommands()
    {
        Fixture f;
        f.button("Duplicate")->click();
        QCOMPARE(f.bodies().size(), 2);
        f.project.Clear();
        f.dlg.Prepare();
        QVERIFY(!f.dlg.m_pBody);
        QCOMPARE(f.dlg.findChild<QTextEdit *>()->toPlainText(), QString());
        for (const char *b : {"Edit", "Rename", "Delete", "Duplicate", "Export Definition", "Export Geometry"})
            f.button(b)->click(); // no dialog opens: the test would hang on one
        QCOMPARE(f.dlg.findChild<QListWidget *>()->count(), 0);
    }
};

QTEST_MAIN(TestManageBodiesDlg)
#include "test_ManageBodiesDlg.moc"
