// The wing and plane manager: rows and figures in the user's units, selection by row, deletion,
// renaming and descriptions, and its keys.
#include "widgets/ModalHelper.h"

#include "editors/ManageUFOsDlg.h"
#include "plane/Plane.h"
#include "plane/Wing.h"
#include "StubHost.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

using Host = StubHost;

// Kite and Tern as wings, Glider and Twin as planes, and a wing Twin too, in a project the host
// follows once the manager is attached.
struct Fixture
{
    // The manager lists wings before planes, so the rows are 0 Kite, 1 Tern, 2 Twin, 3 Glider, 4
    // Twin. The tests below use these numbers directly.
    Fixture()
    {
        for (const char *n : {"Kite", "Tern", "Twin"}) {
            auto *w = new Wing;
            w->name = QString::fromLatin1(n);
            w->description = w->name + QStringLiteral(" wing");
            project.InsertWing(w);
        }
        for (const char *n : {"Glider", "Twin"}) {
            auto *p = new Plane;
            p->PlaneName = QString::fromLatin1(n);
            p->PlaneDescription = p->PlaneName + QStringLiteral(" plane");
            // Gives the planes a tail volume, which rowsAndFigures() requires to differ from zero.
            p->ComputeTailVolume();
            project.InsertPlane(p);
        }
    }
    // Must be called before Prepare(). The host starts following after the constructor has filled
    // the project, and the manager gets pointers to the project's own lists, so deletions and
    // renames there reach it. The fixture has to outlive the dialog, hence it is declared first in
    // each test.
    void attach(ManageUFOsDlg &d)
    {
        host.Follow(&project);
        d.host = &host;
        d.wingList = &project.wings();
        d.planeList = &project.planes();
        // Expects exactly one of the two pointers to be set. The name is noted before the
        // deletion, because the object may not be used after it.
        d.deleteUFO = [this](Wing *w, Plane *p) {
            deleted << (w ? QStringLiteral("wing ") + w->name : QStringLiteral("plane ") + p->PlaneName);
            if (w) project.DeleteWing(w);
            if (p) project.DeletePlane(p);
        };
    }
    const QList<Wing *> &wings() const { return project.wings(); }
    const QList<Plane *> &planes() const { return project.planes(); }
    Project project;
    Host host;
    QStringList deleted;
};

} // namespace

class ManageUFOsDlgTest : public QObject
{
    Q_OBJECT

private:
    // Asks the delegate for the text, so the tests compare what the table paints, with its units
    // and decimals, and not the raw model value.
    static QString cell(ManageUFOsDlg &d, int row, int column)
    {
        return d.m_pUFODelegate->CellText(d.m_pUFOModel->index(row, column));
    }
    // Gives -1 when nothing is selected, as an invalid index has that row.
    static int currentRow(ManageUFOsDlg &d) { return d.m_pctrlUFOTable->currentIndex().row(); }

private slots:
    void rowsAndFigures()
    {
        Fixture f;
        // Removes both Twins, leaving Kite, Tern and Glider in rows 0 to 2.
        f.project.DeleteWing(f.wings().last());
        f.project.DeletePlane(f.planes().last());
        // mm and cm²
        f.host.lengthUnit = 0;
        f.host.mtoUnit = 1000.0;
        f.host.areaUnit = 1;
        f.host.m2toUnit = 10000.0;
        Wing &kite = *f.wings()[0];
        // A constant chord of 1/6 m and a half-span of 0.75 m give a span of 1.5 m, shown as 1500
        // mm, and an area of 1.5 / 6 = 0.25 m², shown as 2500 cm².
        kite.sections[0]->chord = kite.sections[1]->chord = 1.0 / 6.0;
        kite.sections[1]->yPosition = 0.75;
        kite.ComputeGeometry();
        ManageUFOsDlg dlg;
        f.attach(dlg);
        dlg.Prepare(QString());
        QCOMPARE(dlg.m_pUFOModel->rowCount(), 3);
        QCOMPARE(cell(dlg, 0, 0), QStringLiteral("Kite"));
        QCOMPARE(cell(dlg, 1, 0), QStringLiteral("Tern"));
        QCOMPARE(cell(dlg, 2, 0), QStringLiteral("Glider"));
        QCOMPARE(cell(dlg, 0, 1), QStringLiteral("1500.000"));
        QCOMPARE(cell(dlg, 0, 2), QStringLiteral("2500.000"));
        QCOMPARE(cell(dlg, 0, 7), QStringLiteral("0.00"));
        QCOMPARE(cell(dlg, 1, 7), QStringLiteral("0.00"));
        QCOMPARE(cell(dlg, 2, 7), QString::number(f.planes()[0]->TailVolume(), 'f', 2));
        // Makes sure the comparison above was not between two zeros: a plane shows a real tail
        // volume where wings show 0.00.
        QVERIFY(cell(dlg, 2, 7) != QStringLiteral("0.00"));
        QVERIFY(dlg.m_pUFOModel->headerData(1, Qt::Horizontal).toString().contains(QStringLiteral("mm")));
        QVERIFY(dlg.m_pUFOModel->headerData(2, Qt::Horizontal).toString().contains(QStringLiteral("cm")));
        QCOMPARE(dlg.m_pUFOModel->data(dlg.m_pUFOModel->index(0, 0), Qt::ToolTipRole).toString(),
                 QStringLiteral("Kite wing"));
        // An empty name given to Prepare() selects the first row, and filling the table does not
        // count as an edit.
        QCOMPARE(dlg.m_pWing, f.wings()[0]);
        QVERIFY(!f.host.unsaved);
    }

    // A wing and a plane share the name Twin, so a lookup by name could reach the wrong one. Each
    // row must act on its own object.
    void twinRowsActOnTheirOwnObject_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("deleted");
        QTest::newRow("wing row") << 2 << QStringLiteral("wing Twin");
        QTest::newRow("plane row") << 4 << QStringLiteral("plane Twin");
    }
    void twinRowsActOnTheirOwnObject()
    {
        QFETCH(int, row);
        QFETCH(QString, deleted);
        Fixture f;
        ManageUFOsDlg dlg;
        f.attach(dlg);
        dlg.Prepare(QStringLiteral("Kite"));
        dlg.m_pctrlUFOTable->setCurrentIndex(dlg.m_pUFOModel->index(row, 0));
        QCOMPARE(dlg.m_pctrlDescription->toPlainText(), deleted.startsWith(QLatin1String("wing"))
                                                            ? QStringLiteral("Twin wing")
                                                            : QStringLiteral("Twin plane"));
        QVERIFY(!f.host.unsaved);
        QList<ProjectChange> changes;
        // Connected after the row is selected, so the list holds just what the edit causes. One
        // change of text must give one notification.
        QObject::connect(&f.project, &Project::Changed, &dlg, [&changes](const ProjectChange &c) { changes << c; });
        dlg.m_pctrlDescription->setPlainText(QStringLiteral("edited"));
        QVERIFY(f.host.unsaved);
        QCOMPARE(row == 2 ? f.wings()[2]->description : f.planes()[1]->PlaneDescription, QStringLiteral("edited"));
        // The edit is the project's, about the row's own object.
        QCOMPARE(changes.size(), 1);
        const ProjectChange change = changes[0];
        QCOMPARE(change.kind, row == 2 ? ProjectChange::Wings : ProjectChange::Planes);
        QCOMPARE(change.action, ProjectChange::Edited);
        // The cast gives both branches a common pointer type. The address is compared because the
        // names are equal.
        QCOMPARE(change.object, row == 2 ? static_cast<const void *>(f.wings()[2]) : f.planes()[1]);
        // Armed before OnDelete(), which blocks on its question. The returned box keeps the text
        // so it can be checked afterwards.
        auto box = answerNextMessageBox(QMessageBox::Yes);
        dlg.OnDelete();
        // The first word of the expected entry, "wing" or "plane", must appear in the question.
        QVERIFY(box->text.contains(deleted.section(' ', 0, 0)));
        QCOMPARE(f.deleted, QStringList{deleted});
        QCOMPARE(f.wings().size() + f.planes().size(), 4);
        // The selection moves to the row above the deleted one: 2 to 1, or 4 to 3.
        QCOMPARE(currentRow(dlg), row - 1);
    }

    // objects is how many remain before the deletion. After it the row above is selected; deleting
    // row 0 selects the new row 0, and deleting the last object leaves no selection, hence -1.
    void deleteRows_data()
    {
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("last") << 5 << 4 << 3;
        QTest::newRow("first") << 5 << 0 << 0;
        QTest::newRow("only") << 1 << 0 << -1;
    }
    void deleteRows()
    {
        QFETCH(int, objects);
        QFETCH(int, row);
        QFETCH(int, selectedAfter);
        Fixture f;
        // Takes planes away first, then wings, from the end, so one object means Kite alone.
        while (f.wings().size() + f.planes().size() > objects) {
            if (f.planes().isEmpty())
                f.project.DeleteWing(f.wings().last());
            else
                f.project.DeletePlane(f.planes().last());
        }
        ManageUFOsDlg dlg;
        f.attach(dlg);
        dlg.Prepare(QString());
        dlg.m_pctrlUFOTable->setCurrentIndex(dlg.m_pUFOModel->index(row, 0));
        // Noted before the deletion shifts the rows. For row 0 the expected neighbour is the one
        // below, which moves up to take its place.
        const QString next = objects > 1 ? cell(dlg, row == 0 ? 1 : row - 1, 0) : QString();
        answerNextMessageBox(QMessageBox::Yes);
        dlg.OnDelete();
        QCOMPARE(currentRow(dlg), selectedAfter);
        if (selectedAfter < 0) {
            QVERIFY(!dlg.m_pWing && !dlg.m_pPlane);
        } else {
            QCOMPARE(cell(dlg, selectedAfter, 0), next);
            QVERIFY(dlg.m_pWing || dlg.m_pPlane);
        }
        // No for a question deletes nothing.
        if (selectedAfter >= 0) {
            answerNextMessageBox(QMessageBox::No);
            dlg.OnDelete();
            QCOMPARE(dlg.m_pUFOModel->rowCount(), objects - 1);
        }
    }

    // Prepare() is given a name that no longer exists. With nothing selected, OnDelete() must
    // return before asking: no answer is armed for a message box here.
    void emptyProject()
    {
        Fixture f;
        f.project.Clear();
        ManageUFOsDlg dlg;
        f.attach(dlg);
        dlg.Prepare(QStringLiteral("Kite"));
        QVERIFY(!dlg.m_pWing && !dlg.m_pPlane);
        dlg.OnDelete();
        dlg.OnRename();
        QVERIFY(f.deleted.isEmpty());
    }

    void renameKeepsRow()
    {
        Fixture f;
        ManageUFOsDlg dlg;
        f.attach(dlg);
        QString newName;
        // Stands in for the naming dialog: an empty newName means the user gave up, and the
        // project is not touched. The row is a plane, so the wing pointer must be null.
        dlg.renameUFO = [&f, &newName](Wing *w, Plane *p) {
            QVERIFY(!w && p);
            if (!newName.isEmpty()) f.project.RenamePlane(p, newName);
        };
        dlg.Prepare(QStringLiteral("Glider"));
        // Glider follows the three wings.
        QCOMPARE(currentRow(dlg), 3);
        // A rename given up changes nothing: the project stays as saved.
        dlg.OnRename();
        QCOMPARE(cell(dlg, 3, 0), QStringLiteral("Glider"));
        QVERIFY(!f.host.unsaved);
        newName = QStringLiteral("Gull");
        dlg.OnRename();
        QCOMPARE(cell(dlg, 3, 0), QStringLiteral("Gull"));
        // The new name appears in the same row, and the selection stays there after the table is
        // refreshed.
        QCOMPARE(currentRow(dlg), 3);
        QVERIFY(f.host.unsaved);
    }

    // Return in the table must not close the manager but move the focus to Close; a second Return
    // there accepts. The focus is polled, since it may not have moved by the time the key click
    // returns.
    void keys()
    {
        Fixture f;
        ManageUFOsDlg dlg;
        f.attach(dlg);
        dlg.Prepare(QString());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.m_pctrlUFOTable->setFocus();
        QTest::keyClick(dlg.m_pctrlUFOTable, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QTRY_VERIFY(dlg.m_pctrlClose->hasFocus());
        QTest::keyClick(dlg.m_pctrlClose, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(ManageUFOsDlgTest)
#include "test_ManageUFOsDlg.moc"
