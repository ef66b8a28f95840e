// The body editor's memory and row rules: undo depth and order, redo after undo, and table rows
// that can never reach past the body's per-interval panel arrays.
#include "editors/BodyUndoStack.h"

#include <QTest>

namespace {

// Four frames of three points; the first frame's x tags the state.
void MakeBody(Body &b, int frames = 4, int points = 3)
{
    // Starts from an empty surface, so the frame count and indices depend on the arguments alone.
    b.splineSurface.ClearFrames();
    for (int i = 0; i < frames; ++i) {
        auto *f = new Frame(0);
        f->SetXPosition(0.1 * i);
        // Three points run from y = 0, z = 0.02 to y = 0.02, z = 0, and each carries the x of its
        // frame.
        for (int j = 0; j < points; ++j) f->AppendPoint(Vector3d(0.1 * i, 0.01 * j, 0.02 - 0.01 * j));
        b.splineSurface.frames.append(f);
    }
    // Knot vectors depend on the number of frames and points, so they are set once the last frame
    // is in.
    b.SetKnots();
}

double Tag(const Body &b) { return b.GetFrame(0)->position.x; }
void SetTag(Body &b, double t) { b.GetFrame(0)->SetXPosition(t); }

} // namespace

// Each test builds its own body and, where needed, its own stack, so no state passes between
// tests. Record takes the state before an edit, while Undo and Redo write the saved state into the
// body they are given and return whether they did anything. The remaining tests cover BodyRows,
// which parses the texts of a table row into the body, and the clamp on NURBS panel counts.
class TestBodyUndoStack : public QObject
{
    Q_OBJECT

private slots:
    void undoRedo_data();
    void undoRedo();
    void editAfterUndoDropsRedo();
    void snapshotHoldsEverythingEdited();
    void frameRows_data();
    void frameRows();
    void pointRowsStayInsideTheArrays();
    void nurbsPanelCounts_data();
    void nurbsPanelCounts();
};

void TestBodyUndoStack::undoRedo_data()
{
    QTest::addColumn<int>("edits");
    QTest::addColumn<int>("undos");
    QTest::addColumn<int>("redos");
    QTest::addColumn<int>("shown");      // the edit count whose result is shown; -1 original
    QTest::addColumn<bool>("canUndo");
    QTest::addColumn<bool>("canRedo");
    // Edit k sets the tag to k, so "shown" k is the state after edit k.
    QTest::newRow("3 edits, 1 undo") << 3 << 1 << 0 << 2 << true << true;
    // The original state is back, so nothing older is left to undo, but all three edits can be
    // redone.
    QTest::newRow("3 edits, 3 undos") << 3 << 3 << 0 << 0 << false << true;
    QTest::newRow("3 edits, a 4th undo does nothing") << 3 << 4 << 0 << 0 << false << true;
    QTest::newRow("3 undos, 3 redos") << 3 << 3 << 3 << 3 << true << false;
    QTest::newRow("3 undos, a 4th redo does nothing") << 3 << 3 << 4 << 3 << true << false;
    QTest::newRow("25 edits, 1 undo: before the 25th") << 25 << 1 << 0 << 24 << true << true;
    // After 25 edits the states 6 to 25 are still reachable. That is 20 states, or 19 steps back
    // from the newest, and the older ones have been dropped.
    QTest::newRow("25 edits, 19 undos: before the 7th") << 25 << 19 << 0 << 6 << false << true;
    QTest::newRow("25 edits, a 20th undo does nothing") << 25 << 20 << 0 << 6 << false << true;
    // Going all the way back and forward again must end on 25, a state that was never passed to
    // Record. The first undo has to keep it.
    QTest::newRow("25 edits, 19 undos, 19 redos") << 25 << 19 << 19 << 25 << true << false;
    QTest::newRow("no edit, undo") << 0 << 1 << 0 << 0 << false << false;
}

void TestBodyUndoStack::undoRedo()
{
    QFETCH(int, edits);
    QFETCH(int, undos);
    QFETCH(int, redos);
    QFETCH(int, shown);
    QFETCH(bool, canUndo);
    QFETCH(bool, canRedo);
    Body body;
    MakeBody(body);
    SetTag(body, 0);
    BodyUndoStack stack;
    for (int k = 1; k <= edits; ++k) {
        // Recorded before the tag changes, so the snapshot taken for edit k holds tag k - 1.
        stack.Record(body);
        SetTag(body, k);
    }
    // Return values are ignored on purpose: some rows ask for more undos than there are, and the
    // extra calls must leave the body alone.
    for (int i = 0; i < undos; ++i) stack.Undo(body);
    for (int i = 0; i < redos; ++i) stack.Redo(body);
    QCOMPARE(Tag(body), double(shown));
    QCOMPARE(stack.CanUndo(), canUndo);
    QCOMPARE(stack.CanRedo(), canRedo);
}

void TestBodyUndoStack::editAfterUndoDropsRedo()
{
    Body body;
    MakeBody(body);
    BodyUndoStack stack;
    for (int k = 1; k <= 3; ++k) {
        stack.Record(body);
        SetTag(body, k);
    }
    stack.Undo(body);
    stack.Undo(body);
    QCOMPARE(Tag(body), 1.0);
    // The body is at state 1 with 2 and 3 waiting to be redone. Recording a new edit here discards
    // both.
    stack.Record(body);
    SetTag(body, 10);
    QVERIFY(!stack.CanRedo());
    QVERIFY(!stack.Redo(body));
    QCOMPARE(Tag(body), 10.0);
    QVERIFY(stack.Undo(body));
    // One undo from 10 leads to 1, the state the new edit started from, and not to the dropped 3.
    QCOMPARE(Tag(body), 1.0);
    QVERIFY(stack.Redo(body));
    QCOMPARE(Tag(body), 10.0);
}

void TestBodyUndoStack::snapshotHoldsEverythingEdited()
{
    Body body;
    MakeBody(body);
    // Remembered instead of assumed, so the test does not depend on the default degree.
    const int degree = body.splineSurface.uDegree;
    BodyUndoStack stack;
    stack.Record(body);
    body.splineSurface.uDegree = degree + 1;
    body.splineSurface.uEdgeWeight = 1.5;
    body.bunchFactor = 0.3;
    body.lineStyle = 2;
    body.xPanels[2] = 17;
    body.hPanels[1] = 9;
    // Mass, position and tag are parallel lists, so one entry goes into each.
    body.pointMasses.append(0.2);
    body.pointMassPositions.append(Vector3d(1, 0, 0));
    body.pointMassTags.append(QStringLiteral("battery"));
    // A snapshot sharing its frame list with the live body would gain this fifth frame too, and
    // the count after the undo would be 5.
    body.splineSurface.frames.append(new Frame(0));
    QVERIFY(stack.Undo(body));
    QCOMPARE(body.FrameCount(), 4);
    QCOMPARE(body.splineSurface.uDegree, degree);
    QCOMPARE(body.splineSurface.uEdgeWeight, 1.0);
    QCOMPARE(body.bunchFactor, 0.0);
    QCOMPARE(body.lineStyle, 0);
    QVERIFY(body.pointMasses.isEmpty());
    // The edited state was never recorded; redo can only restore it because the undo saved it
    // first.
    QVERIFY(stack.Redo(body));
    QCOMPARE(body.splineSurface.uDegree, degree + 1);
    QCOMPARE(body.xPanels[2], 17);
    QCOMPARE(body.hPanels[1], 9);
    QCOMPARE(body.pointMassTags.value(0), QStringLiteral("battery"));
}

void TestBodyUndoStack::frameRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("n");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("expectedX");
    QTest::addColumn<int>("expectedN");
    // Frame 1 starts at x = 0.1 with 5 panels.
    QTest::newRow("mm, 1000 moves to 1 m") << 1 << "1000" << "7" << 1000.0 << 1.0 << 7;
    // Blanks inside the number go as well: " 2 50 " reads as 250, which is 0.25 m, and " 1 2"
    // reads as 12 panels.
    QTest::newRow("blanks removed") << 1 << " 2 50 " << " 1 2" << 1000.0 << 0.25 << 12;
    QTest::newRow("not a number leaves both") << 1 << "abc" << "x" << 1.0 << 0.1 << 5;
    // Qt parses the text "nan" as a valid double, so a successful conversion alone is not enough
    // to accept x.
    QTest::newRow("nan leaves x") << 1 << "nan" << "5" << 1.0 << 0.1 << 5;
    // The two cells are judged separately: x moves to 0.2 even though the panel count is refused.
    QTest::newRow("zero panels refused") << 1 << "0.2" << "0" << 1.0 << 0.2 << 5;
    // The body has frames 0 to 3. A row outside them must change nothing, so frame 1 still shows
    // its starting values.
    QTest::newRow("row outside") << 9 << "1" << "1" << 1.0 << 0.1 << 5;
    QTest::newRow("negative row") << -1 << "1" << "1" << 1.0 << 0.1 << 5;
}

void TestBodyUndoStack::frameRows()
{
    QFETCH(int, row);
    QFETCH(QString, x);
    QFETCH(QString, n);
    QFETCH(double, factor);
    QFETCH(double, expectedX);
    QFETCH(int, expectedN);
    Body body;
    MakeBody(body);
    for (int &p : body.xPanels) p = 5;
    BodyRows::ReadFrameRow(body, row, x, n, factor);
    QCOMPARE(body.GetFrame(1)->position.x, expectedX);
    // Points store their own x, so moving a frame has to move each of its points along with it.
    for (const Vector3d &p : body.GetFrame(1)->points) QCOMPARE(p.x, expectedX);
    QCOMPARE(body.xPanels[1], expectedN);
    // Frames are not re-sorted: frame 2 stays where it was.
    QCOMPARE(body.GetFrame(2)->position.x, 0.2);
}

void TestBodyUndoStack::pointRowsStayInsideTheArrays()
{
    // More frames and points than the panel arrays hold (as a hand-built body can have).
    Body body;
    // One more frame and one more point than the limits, so the last valid row has an index equal
    // to the limit, just past the last panel slot.
    MakeBody(body, Body::MaxFrames + 1, Frame::MaxPoints + 1);
    for (int &p : body.xPanels) p = 3;
    for (int &p : body.hPanels) p = 3;
    // The row exists, so x is taken and the call succeeds; only the 99 panels have no slot to go
    // to.
    QVERIFY(BodyRows::ReadFrameRow(body, Body::MaxFrames, QStringLiteral("5"), QStringLiteral("99"), 1.0));
    QCOMPARE(body.GetFrame(Body::MaxFrames)->position.x, 5.0);
    // Looks at every slot, so a 99 stored in the wrong one is noticed as well.
    for (int p : body.xPanels) QCOMPARE(p, 3);
    Frame *f = body.GetFrame(0);
    QVERIFY(BodyRows::ReadPointRow(body, *f, Frame::MaxPoints, QStringLiteral("0.5"), QStringLiteral("-0.5"),
                                   QStringLiteral("99"), 1.0));
    QCOMPARE(f->points[Frame::MaxPoints].y, 0.5);
    QCOMPARE(f->points[Frame::MaxPoints].z, -0.5);
    for (int p : body.hPanels) QCOMPARE(p, 3);
    // With MaxPoints + 1 points, this index is one past the last point, so the whole row is
    // refused.
    QVERIFY(!BodyRows::ReadPointRow(body, *f, Frame::MaxPoints + 1, QStringLiteral("1"), QStringLiteral("1"),
                                    QStringLiteral("1"), 1.0));
    QVERIFY(BodyRows::ReadPointRow(body, *f, 2, QStringLiteral("25"), QString(), QStringLiteral("4"), 1000.0));
    // 25 / 1000 = 0.025. The empty z text does not stop y and the panel count from being taken.
    QCOMPARE(f->points[2].y, 0.025);
    QCOMPARE(body.hPanels[2], 4);
}

void TestBodyUndoStack::nurbsPanelCounts_data()
{
    QTest::addColumn<int>("nx");
    QTest::addColumn<int>("nh");
    QTest::addColumn<int>("expectedNx");
    QTest::addColumn<int>("expectedNh");
    QTest::newRow("ordinary") << 19 << 11 << 19 << 11;
    QTest::newRow("zero") << 0 << 0 << 1 << 1;
    QTest::newRow("negative") << -5 << -1 << 1 << 1;
    QTest::newRow("at the limit") << 50 << 50 << 50 << 50;
    // nx keeps its 100 and nh gives way: 2 * 100 * 25 = 5000, the same total as 50 by 50.
    QTest::newRow("over the limit") << 100 << 100 << 100 << 25;
    // nx alone is cut to 2500, which leaves room for a single row: 2 * 2500 * 1 = 5000.
    QTest::newRow("huge nx") << 1000000 << 3 << 2500 << 1;
}

void TestBodyUndoStack::nurbsPanelCounts()
{
    QFETCH(int, nx);
    QFETCH(int, nh);
    // Both counts are passed by reference and changed in place, so the comparisons below see the
    // clamped values.
    Body::ClampNurbsPanels(nx, nh);
    QTEST(nx, "expectedNx");
    QTEST(nh, "expectedNh");
    QVERIFY(2 * nx * nh <= Body::MaxPanels);
}

// No widgets are used, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestBodyUndoStack)
#include "test_BodyUndoStack.moc"
