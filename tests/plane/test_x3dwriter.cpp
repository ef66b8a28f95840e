// The body's X3D patch: its document read back by a plain XML parser, the patch evaluated with
// this test's own de Boor code against the body's surface, xmllint on it, and the listing of a
// document read back.
#include "plane/X3DWriter.h"
#include "BodySupport.h"
#include "plane/Body.h"
#include "plane/Frame.h"

#include <QBuffer>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QXmlStreamReader>

#include <cmath>

namespace {

using Attributes = QMap<QString, QString>;

// Returns empty bytes when the writer refuses the body. The body is taken non-const because
// writing it directly can change it: copyLeavesTheBody sees its u degree drop from 3 to 2 here.
QByteArray write(Body &body)
{
    QByteArray bytes;
    QTextStream out(&bytes);
    if (!X3DWriter(&body).WriteDocument(out))
        return {};
    // The stream buffers its text, so bytes is complete only after the flush, which has to come
    // before the return.
    out.flush();
    return bytes;
}

// Every element's attributes by its name (the documents hold each element once, meta apart).
QMap<QString, Attributes> parse(const QByteArray &xml, QString *error = nullptr)
{
    // A later element of the same name replaces the earlier one, so a lookup by name is only
    // meaningful for names that occur once.
    QMap<QString, Attributes> out;
    QXmlStreamReader r(xml);
    // A syntax error also ends this loop, since the reader counts as at its end after one;
    // whatever was read before it is still returned.
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        Attributes a;
        for (const QXmlStreamAttribute &x : r.attributes())
            a[x.qualifiedName().toString()] = x.value().toString();
        // meta elements repeat, so their name attribute joins the key: the creation date is found
        // under "meta:created".
        QString key = r.name().toString();
        if (key == QLatin1String("meta"))
            key += u':' + a.value(QStringLiteral("name"));
        out[key] = a;
    }
    // Written only on failure, so a caller that passes in an empty string can take a string still
    // empty as success.
    if (r.hasError() && error)
        *error = r.errorString();
    return out;
}

// Splits on any run of white space, line breaks included. A word that is not a number becomes 0
// rather than being dropped, so the size still tells how many words there were.
QList<double> numbers(const QString &s)
{
    QList<double> v;
    for (const QString &p : s.simplified().split(u' ', Qt::SkipEmptyParts))
        v << p.toDouble();
    return v;
}

// Cox-de Boor basis N(i, p) at t, with 0/0 taken as 0; at the last knot the last function is 1.
double basis(const QList<double> &k, int i, int p, double t)
{
    // Spans are half open, so exactly one non-empty span holds a t below the last knot. With knots
    // 0 0 1 1, p = 1 and t = 0.25, function 0 gives (1 - 0.25) / 1 = 0.75 and function 1 gives
    // 0.25.
    if (p == 0) {
        if (t >= k[i] && t < k[i + 1])
            return 1.0;
        // No half-open span holds the last knot itself, so the last non-empty span takes it;
        // without this the whole patch would vanish at its far edge.
        return (t == k.last() && k[i] < k[i + 1] && k[i + 1] == k.last()) ? 1.0 : 0.0;
    }
    double a = 0.0, b = 0.0;
    // Repeated knots at the ends make this width zero; the term is then left at 0 instead of
    // dividing by it.
    if (k[i + p] > k[i])
        a = (t - k[i]) / (k[i + p] - k[i]) * basis(k, i, p - 1, t);
    if (k[i + p + 1] > k[i + 1])
        b = (k[i + p + 1] - t) / (k[i + p + 1] - k[i + 1]) * basis(k, i + 1, p - 1, t);
    return a + b;
}

// The patch as a reader of the document would rebuild it, from the attributes alone and with no
// help from the body, so that comparing it with the body tests the written text.
struct Patch
{
    // ou and ov are orders, one more than the degrees: a cubic has order 4.
    int nu = 0, nv = 0, ou = 0, ov = 0;
    QList<double> uk, vk, pts, w;

    // A missing element or attribute reads as 0 or an empty list, so a wrong document shows up in
    // the size checks, which must pass before at() indexes these lists.
    explicit Patch(const QMap<QString, Attributes> &doc)
    {
        const Attributes a = doc.value(QStringLiteral("NurbsPatchSurface"));
        nu = a.value(QStringLiteral("uDimension")).toInt();
        nv = a.value(QStringLiteral("vDimension")).toInt();
        ou = a.value(QStringLiteral("uOrder")).toInt();
        ov = a.value(QStringLiteral("vOrder")).toInt();
        uk = numbers(a.value(QStringLiteral("uKnot")));
        vk = numbers(a.value(QStringLiteral("vKnot")));
        w = numbers(a.value(QStringLiteral("weight")));
        pts = numbers(doc.value(QStringLiteral("Coordinate")).value(QStringLiteral("point")));
        // The weight attribute is left out when both edge weights are 1. Unit weights then let
        // at() use the same rational formula for both cases.
        if (w.isEmpty())
            w = QList<double>(qsizetype(nu) * nv, 1.0);
    }
    // Weighted sum of the control points divided by the sum of the weights. u and v must lie
    // within the knots' range: outside it every basis value is 0 and the division has nothing to
    // divide by.
    Vector3d at(double u, double v) const
    {
        Vector3d sum;
        double ws = 0.0;
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                // With nu = 11, point 1 of frame 2 is n = 1 * 11 + 2 = 13, and its coordinates are
                // pts[39] to pts[41].
                const int n = j * nu + i; // u runs fastest
                const double b = basis(uk, i, ou - 1, u) * basis(vk, j, ov - 1, v) * w[n];
                sum += b * Vector3d(pts[3 * n], pts[3 * n + 1], pts[3 * n + 2]);
                ws += b;
            }
        return sum / ws;
    }
};

// An empty string means the tool is not on the search path.
QString findTool(const char *name) { return QStandardPaths::findExecutable(QLatin1String(name)); }

} // namespace

// Checks both directions of the writer: documents written from a body are parsed and compared with
// that body, and documents given as text are read back into their listing.
class TestX3DWriter : public QObject
{
    Q_OBJECT

private slots:
    void patchMatchesTheBody_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("degree");
        QTest::addColumn<double>("uWeight");
        QTest::addColumn<double>("vWeight");
        QTest::addColumn<int>("uOrder");
        QTest::addColumn<int>("vOrder");
        // Zero frames means the body is kept as constructed; the points and degree columns are
        // then not used.
        QTest::newRow("default body") << 0 << 0 << 3 << 1.0 << 1.0 << 4 << 4;
        QTest::newRow("11 x 19 cubic") << 11 << 19 << 3 << 1.0 << 1.0 << 4 << 4;
        // The one row with weights other than 1, and so the one that expects a weight attribute.
        QTest::newRow("edge weights") << 9 << 7 << 3 << 1.6 << 0.7 << 4 << 4;
        // Three frames carry at most a quadratic: the order never exceeds the dimension.
        QTest::newRow("three frames") << 3 << 5 << 3 << 1.0 << 1.0 << 3 << 4;
        // Both directions are capped here: two frames allow only order 2, three points only order
        // 3, though degree 3 is asked for.
        QTest::newRow("two frames, three points") << 2 << 3 << 3 << 1.0 << 1.0 << 2 << 3;
    }
    void patchMatchesTheBody()
    {
        QFETCH(int, frames);
        QFETCH(int, points);
        QFETCH(int, degree);
        QFETCH(double, uWeight);
        QFETCH(double, vWeight);
        QFETCH(int, uOrder);
        QFETCH(int, vOrder);
        Body body;
        if (frames > 0) {
            body.splineSurface.uDegree = body.splineSurface.vDegree = degree;
            MakeEllipseBody(body, frames, points, 0.8);
        }
        body.SetEdgeWeight(uWeight, vWeight);
        const QByteArray xml = write(body);
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(xml.contains("<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.2//EN\""));
        QString error;
        const auto doc = parse(xml, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const Patch patch(doc);
        // These counts are the document's dimensions: u runs along the frames, v along the points
        // of a frame.
        const int F = body.FrameCount(), P = body.SideLineCount();
        QCOMPARE(patch.nu, F);
        QCOMPARE(patch.nv, P);
        QCOMPARE(patch.ou, uOrder);
        QCOMPARE(patch.ov, vOrder);
        // A B-spline has as many knots as control points plus its order, for example 11 + 4 = 15.
        QCOMPARE(patch.uk.size(), F + uOrder);
        QCOMPARE(patch.vk.size(), P + vOrder);
        // Both knot lists must be clamped: as many 0s at the start and 1s at the end as the order,
        // which makes the patch begin and end on its outermost control points.
        for (const QList<double> *k : {&patch.uk, &patch.vk}) {
            QVERIFY(std::is_sorted(k->begin(), k->end()));
            const int order = k == &patch.uk ? uOrder : vOrder;
            for (int i = 0; i < order; ++i) {
                QCOMPARE(k->at(i), 0.0);
                QCOMPARE(k->at(k->size() - 1 - i), 1.0);
            }
        }
        // Checked before the points are indexed below. Coordinates are written to five decimals,
        // so each may be off by 5e-6, just inside the 6e-6 allowed.
        QCOMPARE(patch.pts.size(), 3 * F * P);
        // The first F points are point 0 of every frame.
        for (int u = 0; u < F; ++u)
            QVERIFY(std::fabs(patch.pts[3 * u] - body.GetFrame(u)->points[0].x) < 6e-6);
        QCOMPARE(doc.contains(QStringLiteral("NurbsPatchSurface")) &&
                     doc[QStringLiteral("NurbsPatchSurface")].contains(QStringLiteral("weight")),
                 uWeight != 1.0 || vWeight != 1.0);
        for (double u : {0.0, 0.13, 0.5, 0.77, 0.999})
            for (double v : {0.0, 0.21, 0.5, 0.93, 0.999}) {
                Vector3d expected;
                body.GetPoint(u, v, true, expected);
                const Vector3d got = patch.at(u, v);
                // Rounding moves a control point by at most about 8.7e-6 (5e-6 on each axis), and
                // averaging with positive weights does not enlarge that, so 2e-5 leaves some room.
                QVERIFY2((got - expected).VAbs() < 2e-5, qPrintable(QStringLiteral("u %1 v %2 off by %3")
                                                                    .arg(u).arg(v).arg((got - expected).VAbs())));
            }
    }

    void headAndScene()
    {
        Body body;
        const auto doc = parse(write(body));
        const Attributes x3d = doc.value(QStringLiteral("X3D"));
        QCOMPARE(x3d.value(QStringLiteral("profile")), QStringLiteral("Interchange"));
        QCOMPARE(x3d.value(QStringLiteral("version")), QStringLiteral("3.2"));
        QCOMPARE(doc.value(QStringLiteral("component")).value(QStringLiteral("name")), QStringLiteral("NURBS"));
        const QString created = doc.value(QStringLiteral("meta:created")).value(QStringLiteral("content"));
        // Only the form of the date is tested, not that it is today, so a run across midnight does
        // not fail.
        QVERIFY(QDate::fromString(created, QStringLiteral("dd.MM.yyyy")).isValid());
        QCOMPARE(doc.value(QStringLiteral("meta:modified")).value(QStringLiteral("content")), created);
        QCOMPARE(doc.value(QStringLiteral("NavigationInfo")).value(QStringLiteral("transitionType")),
                 QStringLiteral("\"ANIMATE\""));
        QCOMPARE(doc.value(QStringLiteral("Coordinate")).value(QStringLiteral("containerField")),
                 QStringLiteral("controlPoint"));
        // The viewpoint looks at the body from far enough to see all of it, along the fixed
        // orientation (down by 0.54042 rad about x).
        const QList<double> eye = numbers(doc.value(QStringLiteral("Viewpoint")).value(QStringLiteral("position")));
        const QList<double> centre = numbers(doc.value(QStringLiteral("Viewpoint")).value(QStringLiteral("centerOfRotation")));
        QCOMPARE(eye.size(), 3);
        // The tangent of 0.54042 is 0.6, so the eye must stand 0.6 above the centre for each unit
        // it stands back along z.
        const double dy = eye[1] - centre[1], dz = eye[2] - centre[2];
        QVERIFY(std::fabs(std::atan2(dy, dz) - 0.54042) < 1e-4);
        const double length = body.FramePosition(body.FrameCount() - 1) - body.FramePosition(0);
        const double distance = std::hypot(dy, dz);
        QVERIFY(distance > length && distance < 4 * length);
    }

    // Three frames carry at most a quadratic: the export of a copy says so and leaves the body's
    // own degree, which a later frame added may use again.
    void copyLeavesTheBody()
    {
        Body body;
        MakeEllipseBody(body, 3, 5, 0.8);
        // Set after the body is built, so that the body asks for a cubic its three frames cannot
        // carry.
        body.splineSurface.uDegree = 3;
        QByteArray ofCopy;
        {
            // The inner block destroys the stream, which flushes it into ofCopy before the bytes
            // are compared.
            QTextStream out(&ofCopy);
            QVERIFY(X3DWriter::WriteDocumentOf(out, body));
        }
        // Has to come before write(body) below, which lowers the body's own degree to 2.
        QCOMPARE(body.splineSurface.uDegree, 3);
        QCOMPARE(Patch(parse(ofCopy)).ou, 3);
        QCOMPARE(ofCopy, write(body));
        QCOMPARE(body.splineSurface.uDegree, 2);
    }

    void noFrameWritesNothing()
    {
        Body body;
        body.splineSurface.ClearFrames();
        QByteArray bytes;
        QTextStream out(&bytes);
        QVERIFY(!X3DWriter(&body).WriteDocument(out));
        // Without the flush, text still held in the stream would let the emptiness check pass
        // wrongly.
        out.flush();
        QVERIFY(bytes.isEmpty());
    }

    void xmllintAcceptsIt()
    {
        const QString xmllint = findTool("xmllint");
        if (xmllint.isEmpty())
            QSKIP("xmllint is not installed (Debian package libxml2-utils)");
        QTemporaryDir dir;
        Body body;
        // A weight other than 1 puts the optional weight attribute into the document, so the DTD
        // check covers it too.
        body.SetEdgeWeight(1.4, 1.0);
        const QString path = dir.filePath(QStringLiteral("body.x3d"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(write(body));
        // Closing flushes the file, which another process is about to read.
        f.close();
        QProcess p;
        // This first run tests well-formedness only; --nonet keeps xmllint from fetching anything
        // over the network.
        p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"), path});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // The second run validates against the test data's own DTD instead of the one the document
        // names.
        p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--dtdvalid"),
                          QStringLiteral(PLUMO_TEST_DATA "/x3d_nurbs_patch.dtd"), path});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    void readBack_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("lines");
        // The five lines that come before the points whenever the scene is complete.
        const QStringList head{QStringLiteral("Importing"), QStringLiteral("\"Scene\""), QStringLiteral("\"Shape\""),
                               QStringLiteral("element \"NurbsPatchSurface\" \"NurbsPatchSurface\""),
                               QStringLiteral("element \"Coordinate\" \"Coordinate\"")};
        const QString p1 = QString::asprintf("%13.6f     %13.6f     %13.6f ", 1.0, 2.0, 3.0);
        const QString p2 = QString::asprintf("%13.6f     %13.6f     %13.6f ", -4.5, 0.0, 6.0);
        // Commas separate like blanks, and the lone 7 gives no line because it does not fill a
        // triple.
        QTest::newRow("commas and a short triple")
            << QByteArray("<X3D><Scene><Shape><NurbsPatchSurface><Coordinate point='1 2 3, -4.5 0 6, 7'/>"
                          "</NurbsPatchSurface></Shape></Scene></X3D>")
            << head + QStringList{p1, p2};
        // Missing elements still give their heading lines, with empty names.
        QTest::newRow("no scene") << QByteArray("<X3D><head/></X3D>")
                                  << QStringList{QStringLiteral("Importing"), QStringLiteral("\"\""), QStringLiteral("\"\""),
                                                 QStringLiteral("element \"\" \"\""), QStringLiteral("element \"\" \"\"")};
        // After a syntax error only the opening line remains, with no partial listing.
        QTest::newRow("not well formed") << QByteArray("<X3D><Scene></X3D>") << QStringList{QStringLiteral("Importing")};
        // Nothing from the word on is listed, not even the complete triple 4 5 6 after it.
        QTest::newRow("words in the points")
            << QByteArray("<X3D><Scene><Shape><NurbsPatchSurface><Coordinate point='1 2 3 x 4 5 6'/>"
                          "</NurbsPatchSurface></Shape></Scene></X3D>")
            << head + QStringList{p1};
    }
    void readBack()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, lines);
        QBuffer buffer(&xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // Reading needs no body, hence the null pointer; the reader also closes the device it was
        // given, as the next check requires.
        QCOMPARE(X3DWriter(nullptr).ReadDocument(buffer), lines);
        QVERIFY(!buffer.isOpen());
    }

    void writtenFileReadsBack()
    {
        Body body;
        QByteArray xml = write(body);
        QBuffer buffer(&xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const QStringList lines = X3DWriter(&body).ReadDocument(buffer);
        const int F = body.FrameCount(), P = body.SideLineCount();
        // Five heading lines, then one line for each control point.
        QCOMPARE(lines.size(), 5 + F * P);
        QCOMPARE(lines[1], QStringLiteral("\"Scene\""));
        const Vector3d p = body.GetFrame(1)->points[0]; // the second point written
        // The listing prints six decimals of a value written with five, so the expected value is
        // rounded first: 0.1234567 becomes 0.12346 and is listed as 0.123460.
        QCOMPARE(lines[6], QString::asprintf("%13.6f     %13.6f     %13.6f ", std::round(p.x * 1e5) / 1e5,
                                             std::round(p.y * 1e5) / 1e5, std::round(p.z * 1e5) / 1e5));
    }
};

// No window is opened, so the test runs without a display.
QTEST_GUILESS_MAIN(TestX3DWriter)
#include "test_x3dwriter.moc"
