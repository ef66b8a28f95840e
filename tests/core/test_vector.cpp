// Rotations of Vector3d against hand-computed cases, and the Quaternion product and cache.
#include "core/Quaternion.h"
#include "core/Vector3d.h"

#include <QTest>

#include <cmath>

// Lets Vector3d be a column type in rotations_data() and be read back with QFETCH.
Q_DECLARE_METATYPE(Vector3d)

namespace {

// The tolerance applies to each coordinate separately and is absolute, so expected zeros may carry
// rounding residue. A NaN coordinate makes the comparison false.
bool near(const Vector3d &a, const Vector3d &b, double tol = 1e-12)
{
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

// Formats a result for QVERIFY2 messages. Fifteen digits are needed because the default six would
// hide an error close to the 1e-12 tolerance.
QByteArray text(const Vector3d &v)
{
    return QByteArray("(") + QByteArray::number(v.x, 'g', 15) + ", " + QByteArray::number(v.y, 'g', 15) + ", "
            + QByteArray::number(v.z, 'g', 15) + ")";
}

// The cached products must match the components after every operation.
bool cacheConsistent(const Quaternion &q)
{
    // The comparison is exact on purpose: the cache must be computed from the final, already
    // rounded components. Products carried over from before a change, or scaled separately, can
    // differ in the last bit.
    return q.aQx == q.a * q.qx && q.aQy == q.a * q.qy && q.aQz == q.a * q.qz && q.negQx2 == -q.qx * q.qx
            && q.qxQy == q.qx * q.qy && q.qxQz == q.qx * q.qz && q.negQy2 == -q.qy * q.qy
            && q.qyQz == q.qy * q.qz && q.negQz2 == -q.qz * q.qz;
}

// Components are given real part first, then x, y, z. A tolerance of 0 demands exact values.
bool near(const Quaternion &q, double a, double x, double y, double z, double tol = 1e-12)
{
    return std::abs(q.a - a) <= tol && std::abs(q.qx - x) <= tol && std::abs(q.qy - y) <= tol
            && std::abs(q.qz - z) <= tol;
}

} // namespace

// The rotation and product cases are tables, while the remaining slots check fixed sequences of
// calls. Quaternion results are checked twice where they are recomputed: their components through
// near(), and their stored products through cacheConsistent(), since a stale product would not
// show in the components.
class TestVector : public QObject
{
    Q_OBJECT

private slots:
    void rotations_data();
    void rotations();
    void arithmetic();
    void hamiltonProduct_data();
    void hamiltonProduct();
    void quaternionOperations();
    void productComposesRotations();
};

void TestVector::rotations_data()
{
    // The code in this column picks the method that rotations() calls. Columns which that method
    // does not take are filled with O.
    QTest::addColumn<QString>("op");
    QTest::addColumn<Vector3d>("centre");
    QTest::addColumn<Vector3d>("axis");
    QTest::addColumn<double>("angle");
    QTest::addColumn<Vector3d>("point");
    QTest::addColumn<Vector3d>("expected");

    const Vector3d O;
    const double c30 = std::sqrt(3.0) / 2.0;
    // RotateZAround turns clockwise seen from +z, opposite to Rotate() about the z axis, which
    // takes the same point to (0, 1, 0) below. The X and Y methods follow the right-hand rule.
    QTest::newRow("Z 90 clockwise") << "Z" << O << O << 90.0 << Vector3d(1, 0, 0) << Vector3d(0, -1, 0);
    QTest::newRow("Z 30 clockwise") << "Z" << O << O << 30.0 << Vector3d(2, 0, 7) << Vector3d(2 * c30, -1, 7);
    // The offset from the centre is (1, 0), which half a turn makes (-1, 0), giving x = 0 and y =
    // 1. The z coordinate is untouched.
    QTest::newRow("Z 180 off centre") << "Z" << Vector3d(1, 1, 0) << O << 180.0 << Vector3d(2, 1, 5)
                                      << Vector3d(0, 1, 5);
    QTest::newRow("Y 90") << "Yc" << O << O << 90.0 << Vector3d(1, 0, 0) << Vector3d(0, 0, -1);
    // The offset (1, 0) in x and z becomes (0, 1) for -90 degrees, so the point lands at x = 1, z
    // = 1 and keeps y = 4.
    QTest::newRow("Y -90 off centre") << "Yc" << Vector3d(1, 0, 0) << O << -90.0 << Vector3d(2, 4, 0)
                                      << Vector3d(1, 4, 1);
    QTest::newRow("X 90") << "X" << O << O << 90.0 << Vector3d(0, 1, 0) << Vector3d(0, 0, 1);
    QTest::newRow("X 90 off centre") << "X" << Vector3d(0, 1, 1) << O << 90.0 << Vector3d(3, 2, 1)
                                     << Vector3d(3, 1, 2);
    QTest::newRow("RotateY 90") << "Y" << O << O << 90.0 << Vector3d(0, 0, 1) << Vector3d(1, 0, 0);
    QTest::newRow("RotateY 30") << "Y" << O << O << 30.0 << Vector3d(1, 5, 0) << Vector3d(c30, 5, -0.5);
    // An axis of length 2 must give the same turn as a unit axis, without scaling the point.
    QTest::newRow("axis z, not unit") << "A" << O << Vector3d(0, 0, 2) << 90.0 << Vector3d(1, 0, 0)
                                      << Vector3d(0, 1, 0);
    QTest::newRow("axis x") << "A" << O << Vector3d(1, 0, 0) << 90.0 << Vector3d(0, 1, 0) << Vector3d(0, 0, 1);
    QTest::newRow("axis y") << "A" << O << Vector3d(0, 3, 0) << 90.0 << Vector3d(1, 0, 0) << Vector3d(0, 0, -1);
    // A third of a turn about the diagonal moves each axis onto the next, x to y to z to x.
    QTest::newRow("axis diagonal 120") << "A" << O << Vector3d(1, 1, 1) << 120.0 << Vector3d(1, 0, 0)
                                       << Vector3d(0, 1, 0);
    // An axis with no usable direction leaves the point as it was. The next row shows that a
    // length of 1e-14 counts as zero too.
    QTest::newRow("zero axis") << "A" << O << O << 45.0 << Vector3d(1, 2, 3) << Vector3d(1, 2, 3);
    QTest::newRow("tiny axis") << "A" << O << Vector3d(0, 0, 1e-14) << 90.0 << Vector3d(1, 2, 3)
                               << Vector3d(1, 2, 3);
    // The axis passes through the centre, not the origin: offset (1, 0, 3) turns to (0, 1, 3), and
    // adding (1, 1, 0) back gives (1, 2, 3).
    QTest::newRow("axis through centre") << "C" << Vector3d(1, 1, 0) << Vector3d(0, 0, 1) << 90.0
                                         << Vector3d(2, 1, 3) << Vector3d(1, 2, 3);
}

void TestVector::rotations()
{
    QFETCH(QString, op);
    QFETCH(Vector3d, centre);
    QFETCH(Vector3d, axis);
    QFETCH(double, angle);
    QFETCH(Vector3d, point);
    QFETCH(Vector3d, expected);

    // The rotation methods change the vector in place, so they work on a copy of the row's point.
    Vector3d v = point;
    if (op == QLatin1String("Z"))
        v.RotateZAround(centre, angle);
    else if (op == QLatin1String("Yc"))
        v.RotateYAround(centre, angle);
    else if (op == QLatin1String("X"))
        v.RotateXAround(centre, angle);
    else if (op == QLatin1String("Y"))
        v.RotateY(angle);
    else if (op == QLatin1String("A"))
        v.Rotate(axis, angle);
    else
        v.RotateAround(centre, axis, angle);
    QVERIFY2(near(v, expected), text(v).constData());
}

void TestVector::arithmetic()
{
    const Vector3d a(1, 2, 3), b(-4, 0.5, 2);
    // For example x = 2 * 2 - 3 * 0.5 = 2.5. Swapping the operands would flip all three signs.
    QVERIFY(near(a.cross(b), Vector3d(2.5, -14, 8.5)));
    QCOMPARE(a.dot(b), 3.0);
    QVERIFY(near(2.0 * a - b / 2.0, Vector3d(4, 3.75, 5)));

    Vector3d n(3, 0, -4);
    n.Normalize();
    QVERIFY(near(n, Vector3d(0.6, 0, -0.8)));
    // A vector this short is left unchanged instead of being scaled to length 1. QCOMPARE is used
    // since its relative check still means something at 1e-11.
    Vector3d tiny(1e-11, 0, 0);
    tiny.Normalize();
    QCOMPARE(tiny.x, 1e-11);
}

void TestVector::hamiltonProduct_data()
{
    QTest::addColumn<QList<double>>("p");
    QTest::addColumn<QList<double>>("q");
    QTest::addColumn<QList<double>>("product");

    // This row and the next swap the factors and expect opposite signs, which fixes the order of
    // multiplication.
    QTest::newRow("i j = k") << QList<double>{0, 1, 0, 0} << QList<double>{0, 0, 1, 0} << QList<double>{0, 0, 0, 1};
    QTest::newRow("j i = -k") << QList<double>{0, 0, 1, 0} << QList<double>{0, 1, 0, 0}
                              << QList<double>{0, 0, 0, -1};
    QTest::newRow("k i = j") << QList<double>{0, 0, 0, 1} << QList<double>{0, 1, 0, 0} << QList<double>{0, 0, 1, 0};
    QTest::newRow("i i = -1") << QList<double>{0, 1, 0, 0} << QList<double>{0, 1, 0, 0}
                              << QList<double>{-1, 0, 0, 0};
    // The real part is 1*5 - 2*6 - 3*7 - 4*8 = -60, and x is 1*6 + 2*5 + 3*8 - 4*7 = 12.
    QTest::newRow("general") << QList<double>{1, 2, 3, 4} << QList<double>{5, 6, 7, 8}
                             << QList<double>{-60, 12, 30, 24};
}

void TestVector::hamiltonProduct()
{
    QFETCH(QList<double>, p);
    QFETCH(QList<double>, q);
    QFETCH(QList<double>, product);
    const Quaternion a(p[0], p[1], p[2], p[3]), b(q[0], q[1], q[2], q[3]);
    const Quaternion r = a * b;
    QVERIFY(near(r, product[0], product[1], product[2], product[3]));
    QVERIFY(cacheConsistent(r));

    // Multiply() puts its argument on the right, as a * b does, but writes into its own object.
    // Every new component depends on all the old ones, so none may be overwritten before the last
    // is computed.
    Quaternion m = a;
    m.Multiply(b);
    QVERIFY(near(m, product[0], product[1], product[2], product[3]));
    QVERIFY(cacheConsistent(m));
}

void TestVector::quaternionOperations()
{
    const double h = std::sqrt(0.5);
    const Quaternion q(h, 0, 0, h); // 90 degrees about z
    const Quaternion qq = q * q;
    // Two quarter turns make a half turn: the real part is h² - h² = 0 and z is 2h² = 1.
    QVERIFY(near(qq, 0, 0, 0, 1, 1e-15));
    QVERIFY(std::abs(qq.negQz2 + 1.0) < 1e-15);
    Vector3d v(1, 0, 0);
    qq.Rotate(v);
    QVERIFY2(near(v, Vector3d(-1, 0, 0)), text(v).constData());

    Quaternion zero;
    QVERIFY(near(zero, 0, 0, 0, 0, 0));
    // A zero quaternion has no direction to keep, so it becomes the identity rotation instead of
    // being divided by zero.
    zero.Normalize();
    QVERIFY(near(zero, 1, 0, 0, 0, 0));
    QVERIFY(cacheConsistent(zero));
    QCOMPARE(zero.aQx + zero.aQy + zero.aQz + zero.negQx2 + zero.negQy2 + zero.negQz2, 0.0);

    Quaternion n(0, 3, 0, 4);
    n.Normalize();
    QVERIFY(near(n, 0, 0.6, 0, 0.8));
    QVERIFY(cacheConsistent(n));

    // q times its conjugate is its squared norm.
    Quaternion g(1, 2, 3, 4), c(1, 2, 3, 4);
    // Conjugation flips the sign of a * qx, here from 2 to -2, but not of qx * qy, which stays 6,
    // so only part of the cache changes.
    c.Conjugate();
    QVERIFY(cacheConsistent(c));
    QVERIFY(near(g * c, 30, 0, 0, 0));

    Quaternion s;
    s.Set(g);
    QVERIFY(near(s, 1, 2, 3, 4, 0));
    QVERIFY(cacheConsistent(s));
}

void TestVector::productComposesRotations()
{
    // Turning by p and then by q is turning by q ⊗ p.
    const double h = std::sqrt(0.5);
    // Each is a 90 degree turn, stored as the cosine and sine of the half angle, both h. The first
    // takes x to y and the second y to z. In the other order x would end at y, so the test notices
    // swapped factors.
    const Quaternion aboutZ(h, 0, 0, h), aboutX(h, h, 0, 0);
    Vector3d stepwise(1, 0, 0);
    aboutZ.Rotate(stepwise);
    aboutX.Rotate(stepwise);
    QVERIFY(near(stepwise, Vector3d(0, 0, 1)));
    Vector3d combined(1, 0, 0);
    (aboutX * aboutZ).Rotate(combined);
    QVERIFY2(near(combined, Vector3d(0, 0, 1)), text(combined).constData());

    // The same through Vector3d::Rotate about the axes.
    Vector3d viaAxes(1, 0, 0);
    // Here the angle is the full one in degrees, and both classes must agree on the direction of
    // turning.
    viaAxes.Rotate(Vector3d(0, 0, 1), 90);
    viaAxes.Rotate(Vector3d(1, 0, 0), 90);
    QVERIFY2(near(viaAxes, combined), text(viaAxes).constData());
}

QTEST_GUILESS_MAIN(TestVector)
#include "test_vector.moc"
