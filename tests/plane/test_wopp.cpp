/*
 * Checks the results held for one wing operating point: the highest local lift, the binary record
 * in formats 5 and 6, and the two text outputs. Record tests load a fixture into a new WOpp and
 * then compare single fields, or store it again and compare bytes; damaged records are made by
 * overwriting four bytes of a good one or by cutting it short. The text tests either load a record
 * and compare the export with a golden file, or fill the fields by hand and compare the wording,
 * with SiFrame fixing the units.
 */
#include "plane/WOpp.h"

#include "core/OutputSettings.h"
#include "foil/RecordStream.h"

#include <QTest>
#include <QTextStream>

#include <climits>
#include <cmath>
#include <memory>

namespace {

// The expected texts are in metres and kilograms, which these two indices select. Other settings
// keep the values OutputSettings gives them, so changed defaults there can break the text tests.
struct SiFrame : OutputSettings
{
    SiFrame()
    {
        lengthUnit = 3;
        weightUnit = 1;
    }
};

// Real and imaginary parts in the order WOpp keeps its modes: indices 0 to 3 are longitudinal, 4
// to 7 lateral. Complex roots stand as neighbouring conjugates; the two real ones are at 4 and 7.
constexpr double Roots747[8][2] = {{-0.3719, 0.8875},   {-0.3719, -0.8875}, {-0.003289, 0.06723}, {-0.003289, -0.06723},
                                   {-0.56248, 0.0},     {-0.033011, 0.94655}, {-0.033011, -0.94655}, {-0.0072973, 0.0}};

// Offset of the first flag: after the version and the two names.
qsizetype FlagsAt(const QByteArray &record)
{
    // Each name is one length byte followed by its characters, the first starting after the 4-byte
    // version. With lengths 6 and 4, second is 4 + 1 + 6 = 11 and the result 11 + 1 + 4 = 16. Both
    // lengths must stay below 128, since char may be signed.
    const qsizetype second = 4 + 1 + record[4];
    return second + 1 + record[second];
}

QByteArray Patched(const char *file, qsizetype offset, qint32 value)
{
    // The copy detaches on the first write, so the loaded fixture itself stays unchanged. The four
    // bytes from offset must lie inside the record, because the patch replaces a field and must
    // not lengthen the data.
    QByteArray b = Fixture(file);
    for (int k = 0; k < 4; ++k)
        b[offset + k] = char((quint32(value) >> (8 * k)) & 0xff);
    return b;
}

} // namespace

// Qt Test matches the _data slots to their tests by name. Tests without such a slot run once and
// build their own objects.
class TestWOpp : public QObject
{
    Q_OBJECT

private slots:
    void maxLift_data();
    void maxLift();
    void recordRoundTrip_data();
    void recordRoundTrip();
    void recordCurrent();
    void recordOlderVersions();
    void recordFailures_data();
    void recordFailures();
    void recordPrefixesFail();
    void distribution_data();
    void distribution();
    void propertiesFixedSpeed();
    void propertiesStability747();
};

void TestWOpp::maxLift_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("stations");
    QTest::addColumn<double>("cl0");
    QTest::addColumn<double>("cl1");
    QTest::addColumn<double>("expected");
    // Chords 1 and 0.5 with a MAC of 0.5: local lift per unit MAC is 2·Cl0 and Cl1.
    QTest::newRow("lifting line skips station 0") << 0 << 2 << 3.0 << 0.4 << 0.4;
    // Station 0 gives 3.0 x 1 / 0.5 = 6.0 and station 1 gives 0.4 x 0.5 / 0.5 = 0.4. The panel
    // methods take the larger, while the lifting line sees only the second.
    QTest::newRow("panels count station 0") << 2 << 2 << 3.0 << 0.4 << 6.0;
    QTest::newRow("no stations") << 2 << 0 << 3.0 << 0.4 << 0.0;
    QTest::newRow("lifting line, one station") << 0 << 1 << 3.0 << 0.4 << 0.0;
    // The local values are -2.0 and -0.5, yet 0 is expected: the maximum is never below zero,
    // which is also the answer when no station counts.
    QTest::newRow("all negative") << 2 << 2 << -1.0 << -0.5 << 0.0;
}

void TestWOpp::maxLift()
{
    QFETCH(int, method);
    QFETCH(int, stations);
    QFETCH(double, cl0);
    QFETCH(double, cl1);
    QFETCH(double, expected);
    auto o = std::make_unique<WOpp>();
    o->Method = AnalysisMethod(method);
    o->StationCount = stations;
    o->MAC = 0.5;
    o->Cl[0] = float(cl0);
    o->Cl[1] = float(cl1);
    o->Chord[0] = 1.0f;
    o->Chord[1] = 0.5f;
    // Cl is held as float, so 0.4 is slightly off as a double and an almost exact comparison would
    // fail.
    QVERIFY(std::abs(o->GetMaxLift() - expected) < 1e-6);
}

void TestWOpp::recordRoundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::newRow("1022") << "wopp_1022.bin" << 6;
    QTest::newRow("1015") << "wopp_1015.bin" << 5;
}

void TestWOpp::recordRoundTrip()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    const QByteArray bytes = Fixture(qPrintable(file));
    auto o = std::make_unique<WOpp>();
    // The same format number is used for reading and writing; each fixture's version is the one
    // that format writes, so the bytes can match exactly.
    QVERIFY(Load(*o, bytes, format));
    QCOMPARE(Store(*o, format), bytes);
}

void TestWOpp::recordCurrent()
{
    auto o = std::make_unique<WOpp>();
    QVERIFY(Load(*o, Fixture("wopp_1022.bin"), 6));
    QCOMPARE(o->WingName, QString::fromLatin1("Wing \xe9"));
    QCOMPARE(o->Method, AnalysisMethod::Panels);
    QCOMPARE(o->PolarType, WPolarType::Stability);
    QCOMPARE(o->StationCount, 4);
    QCOMPARE(o->PanelCount, 6);
    QCOMPARE(o->SourceStrength[5], -0.3125f);
    QCOMPARE(o->DoubletStrength[5], 1.25f);
    QCOMPARE(o->FlapCount, 2);
    QCOMPARE(o->FlapMoment[1], -0.25);
    QCOMPARE(o->MaxBending, 2.0f);
    // Index 4 is checked although StationCount is 4, so the entry at StationCount itself must
    // survive the read, not just those below it.
    QCOMPARE(o->SpanPos[4], 1.0f);
    QCOMPARE(o->StripForce[3].z, 4.0);
    // The record holds these parts as floats, so the expected numbers are rounded to float before
    // they widen to double.
    QCOMPARE(o->EigenValue[5], std::complex<double>(float(-0.033011), float(0.94655)));
    QCOMPARE(o->EigenVector[2][1], std::complex<double>(0.5, -0.25));
    QCOMPARE(o->CZd, -0.25);
    QCOMPARE(o->BLong[3], 7.0);
    QCOMPARE(o->ALat[2][3], -2.375);
    QCOMPARE(o->XNP, 0.21875);
    QCOMPARE(o->Ctrl, 0.5);
    QCOMPARE(o->ZCP, 0.015625);
    QCOMPARE(o->WakeLength, 2.0);

    // As many flap moments as a wing has surfaces.
    o->FlapCount = WOpp::MaxFlaps;
    o->FlapMoment[WOpp::MaxFlaps - 1] = 1.5;
    auto flaps = std::make_unique<WOpp>();
    QVERIFY(Load(*flaps, Store(*o, 6), 6));
    QCOMPARE(flaps->FlapCount, 60);
    QCOMPARE(flaps->FlapMoment[59], 1.5);
    o->FlapCount = 2;

    // The older format ends after the flap moments: the stability results do not come back.
    auto old = std::make_unique<WOpp>();
    QVERIFY(Load(*old, Store(*o, 5), 5));
    QCOMPARE(old->FlapMoment[1], -0.25);
    QCOMPARE(old->SourceStrength[5], -0.3125f);
    // These fields keep the values of a newly built WOpp, which is why the record is read into a
    // new object and not back into o.
    QCOMPARE(old->EigenValue[5], std::complex<double>());
    QCOMPARE(old->Cmq, 0.0);
    QCOMPARE(old->Ctrl, 0.0);
    QCOMPARE(old->XNP, 0.0);
}

void TestWOpp::recordOlderVersions()
{
    // Lifting line of version 1004: span positions of the opposite sign, lengths in millimetres.
    auto llt = std::make_unique<WOpp>();
    // Format 6 also reads records of earlier versions; the version inside the record decides how
    // the fields are interpreted.
    QVERIFY(Load(*llt, Fixture("wopp_1004_llt.bin"), 6));
    QCOMPARE(llt->Method, AnalysisMethod::LLT);
    QCOMPARE(llt->StationCount, 2);
    // A stored 0.25 mm becomes 0.25 / 1000 = 0.00025 m, and the sign is turned as well.
    QCOMPARE(llt->SpanPos[1], -0.00025f);
    QCOMPARE(llt->SpanPos[2], -0.0005f);
    // The division is done in float, as the expected rounding requires; dividing as double and
    // narrowing afterwards could differ in the last bit.
    QCOMPARE(llt->Chord[1], float(0.24267578125) / 1000.0f);
    QVERIFY(std::abs(llt->MAC - 0.00025) < 1e-12);
    QVERIFY(std::abs(llt->XCP - 0.0001875) < 1e-12);
    QCOMPARE(llt->BendingMoment[1], 1.75f);
    QCOMPARE(llt->MaxBending, 2.0f);
    QCOMPARE(llt->StripArea[1], 0.0f);
    QCOMPARE(llt->GCm, -0.046875); // kept: older panel records only lost their moments
    QVERIFY(llt->VLM1);

    // Up to 1021 a record held one control set per control: the derivatives come from the first,
    // the control vectors from the last.
    auto sets = std::make_unique<WOpp>();
    QVERIFY(Load(*sets, Fixture("wopp_1020_sets.bin"), 6));
    QCOMPARE(sets->PolarType, WPolarType::Stability);
    QCOMPARE(sets->ControlSetCount, 3);
    QCOMPARE(sets->CZd, -0.25);
    QCOMPARE(sets->Cmd, -1.5);
    QCOMPARE(sets->BLat[0], 0.0);
    QCOMPARE(sets->BLat[1], 3.0);
    QCOMPARE(sets->BLong[0], 6.0);
    QCOMPARE(sets->ALong[3][1], 3.25);
    QCOMPARE(sets->XNP, 0.21875);
    QCOMPARE(sets->ZCP, 0.0);
    QCOMPARE(sets->CXa, 0.25);
}

void TestWOpp::recordFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray current = Fixture("wopp_1022.bin");
    const qsizetype flags = FlagsAt(current);
    // Offsets are counted from the first flag: the method code 12 bytes on, the type code 4 + 12 +
    // 8 + 4 = 28 bytes after that, and the station count 4 further. A fixture with another layout
    // in between would have the wrong field patched.
    const qsizetype method = flags + 12, type = method + 4 + 12 + 8 + 4, stations = type + 4;
    QTest::newRow("version 1000") << Patched("wopp_1022.bin", 0, 1000);
    QTest::newRow("visible 2") << Patched("wopp_1022.bin", flags, 2);
    QTest::newRow("method code 5") << Patched("wopp_1022.bin", method, 5);
    QTest::newRow("type code 3") << Patched("wopp_1022.bin", type, 3);
    QTest::newRow("stations -1") << Patched("wopp_1022.bin", stations, -1);
    QTest::newRow("stations INT_MAX") << Patched("wopp_1022.bin", stations, INT_MAX);
    // One above the largest count. Such counts have to be refused before they are used as bounds
    // for the station arrays.
    QTest::newRow("stations 251") << Fixture("wopp_stations251.bin");
    QTest::newRow("panels -1") << Fixture("wopp_panels_neg.bin");
    QTest::newRow("flaps 61") << Fixture("wopp_flaps61.bin");
}

void TestWOpp::recordFailures()
{
    QFETCH(QByteArray, bytes);
    auto o = std::make_unique<WOpp>();
    QVERIFY(!Load(*o, bytes, 6));
    // A refused load may leave the object partly filled, but its counts must stay within the array
    // limits, so that code looping over them cannot run past the end.
    QVERIFY(o->StationCount <= WOpp::MaxStations && o->StationCount >= 0);
    QVERIFY(o->PanelCount <= WOpp::MaxPanels && o->PanelCount >= 0);
    QVERIFY(o->FlapCount <= WOpp::MaxFlaps && o->FlapCount >= 0);
}

void TestWOpp::recordPrefixesFail()
{
    // Three versions are cut because each has its own layout and so its own places where a read
    // can run out of bytes.
    for (const char *file : {"wopp_1022.bin", "wopp_1015.bin", "wopp_1020_sets.bin"}) {
        const QByteArray bytes = Fixture(file);
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            auto o = std::make_unique<WOpp>();
            // The message names the file and the cut length, which the test's own name does not
            // show.
            QVERIFY2(!Load(*o, bytes.left(n), 6), qPrintable(QString("%1 cut at %2").arg(file).arg(n)));
        }
    }
}

void TestWOpp::distribution_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("golden");
    QTest::newRow("lifting line, text") << "wopp_1015.bin" << 1 << "wopp_distribution_llt.txt";
    QTest::newRow("panels, csv") << "wopp_1022.bin" << 2 << "wopp_distribution_panels.csv";
}

void TestWOpp::distribution()
{
    QFETCH(QString, record);
    QFETCH(int, fileType);
    QFETCH(QString, golden);
    auto o = std::make_unique<WOpp>();
    QVERIFY(Load(*o, Fixture(qPrintable(record)), 6));
    QString text;
    QTextStream out(&text);
    o->ExportDistribution(out, fileType);
    out.flush();
    // The whole text is compared, so column widths, separators and line ends count as much as the
    // numbers.
    QCOMPARE(text, QString::fromUtf8(Fixture(qPrintable(golden))));
}

void TestWOpp::propertiesFixedSpeed()
{
    // The polar type and method are left alone at first, so the opening lines also pin the
    // defaults of a new WOpp: fixed speed and LLT.
    SiFrame frame;
    auto o = std::make_unique<WOpp>();
    o->QInf = 12.5;
    o->Alpha = 4;
    o->Mass = 1.5;
    o->XCP = 0.1875;
    o->CL = 0.5;
    o->ICD = 0.0125;
    o->VCD = 0.00625; // sums without rounding at five decimals
    o->GCm = -0.05;
    QString text;
    o->PropertiesText(text, frame);
    // CD is not set by the test; it is the sum ICD + VCD = 0.0125 + 0.00625 = 0.01875. Beta is 0
    // here and gets no line, nor do flap moments while there are no flaps.
    const QString expected = QString::fromUtf8("Type 1 (Fixed speed)\n"
                                               "LLT\n"
                                               "\n"
                                               "VInf  = 12.500 m/s\n"
                                               "Alpha =   4.00\u00b0\n"
                                               "Mass  =   1.500 kg\n"
                                               "XCP =   0.188 m\n"
                                               "YCP =   0.000 m\n"
                                               "ZCP =   0.000 m\n"
                                               "\n"
                                               "CL  =   0.50000\n"
                                               "CD  =   0.01875\n"
                                               "VCD =   0.00625\n"
                                               "ICD =   0.01250\n"
                                               "CX  =   0.00000\n"
                                               "CY  =   0.00000\n"
                                               "Cl  =   0.00000\n"
                                               "Cm  =  -0.05000\n"
                                               "ICm =   0.00000\n"
                                               "VCm =   0.00000\n"
                                               "Cn  =   0.00000\n"
                                               "ICn =   0.00000\n"
                                               "VCn =   0.00000\n");
    QCOMPARE(text, expected);

    o->Beta = -2;
    o->FlapCount = 2;
    o->FlapMoment[0] = 0.125;
    o->FlapMoment[1] = -1.5;
    o->PolarType = WPolarType::FixedAngle;
    o->Method = AnalysisMethod::Panels;
    o->ThinSurfaces = false;
    // The same string is passed again and must start with the new title, so PropertiesText
    // replaces the old content and does not append to it.
    o->PropertiesText(text, frame);
    QVERIFY(text.startsWith("Type 4 (Fixed angle of attack)\n3D-Panels\n"));
    QVERIFY(text.contains(QString::fromUtf8("Mass  =   1.500 kg\nBeta  =   -2.00\u00b0\n\nXCP")));
    // Flaps are numbered from 1 in the text, and their moments are printed without padding the
    // decimals: -1.5, not -1.500.
    QVERIFY(text.endsWith("VCn =   0.00000\n\nFlap Moment[1] =   0.125N.m\nFlap Moment[2] =    -1.5N.m\n"));
}

void TestWOpp::propertiesStability747()
{
    SiFrame frame;
    auto o = std::make_unique<WOpp>();
    o->PolarType = WPolarType::Stability;
    o->Method = AnalysisMethod::Panels;
    o->QInf = 10;
    o->MAC = 0.25;
    o->Span = 2;
    o->CZu = 0.125;
    for (int k = 0; k < 8; ++k) {
        o->EigenValue[k] = {Roots747[k][0], Roots747[k][1]};
        o->EigenVector[k][0] = {5.0, -2.5};
        o->EigenVector[k][2] = {0.5, 0.0};
        o->EigenVector[k][3] = {1.0, 0.0};
    }
    // Set after the loop, which would overwrite it with 1.0. It gives the first lateral mode an
    // angle different from the longitudinal ones.
    o->EigenVector[4][3] = {0.25, -0.5};
    QString text;
    o->PropertiesText(text, frame);
    QVERIFY(text.startsWith("Type 7 (Stability analysis)\n3D-Panels/VLM1\n"));
    QVERIFY(text.contains("Control value =  0.00\n\nXNP =   0.000 m\n"));
    // CLu is CZu with its sign turned, since lift points against z: 0.125 gives -0.12500.
    QVERIFY(text.contains("CXu  =   0.00000\nCLu  =  -0.12500\nCmu  =   0.00000\n\n"));
    QVERIFY(!text.contains("Control Derivatives"));
    // The short period: undamped natural frequency the modulus, damped the imaginary part.
    QVERIFY(text.contains("\nLongitudinal modes:\n"
                          "  Eigenvalue    =   -0.37190+   0.88750i\n"
                          "  Undamped Natural Frequency =    0.153 Hz\n"
                          "  Damped Natural Frequency   =    0.141 Hz\n"
                          "  Damping Ratio              =    0.386 \n"
                          "  Normalized Eigenvector:\n"
                          "    u/u0          =    0.50000-   0.25000i\n"
                          "    w/u0          =    0.00000+   0.00000i\n"
                          "    q/(2.u0.MAC)  =    0.00625+   0.00000i\n"
                          "    theta(rad)    =    1.00000+   0.00000i\n\n"));
    QVERIFY(text.contains("  Eigenvalue    =   -0.37190-   0.88750i\n"));
    // The roll root is real: no frequency, no damping ratio.
    QVERIFY(text.contains("\nLateral modes:\n"
                          "  Eigenvalue    =   -0.56248+   0.00000i\n"
                          "  Undamped Natural Frequency =    0.000 Hz\n"
                          "  Damped Natural Frequency   =    0.000 Hz\n"
                          "  Damping Ratio              =    0.000 \n"
                          "  Normalized Eigenvector:\n"
                          "    v/u0          =    0.50000-   0.25000i\n"
                          "    p/(2.u0.Span) =    0.00000+   0.00000i\n"
                          "    r/(2.u0.Span) =    0.05000+   0.00000i\n"
                          "    phi(rad)      =    0.25000-   0.50000i\n\n"));
    // The pair -0.033011 ± 0.94655i has a modulus of 0.9471, so both frequencies round to 0.151 Hz
    // and the damping ratio is 0.033011 / 0.9471 = 0.035.
    QVERIFY(text.contains("  Undamped Natural Frequency =    0.151 Hz\n  Damped Natural Frequency   =    0.151 Hz\n"
                          "  Damping Ratio              =    0.035 \n"));

    // The control derivatives appear only when a control set exists; with the count at 0 the check
    // above found no such heading.
    o->ControlSetCount = 1;
    o->Cmd = -1.5;
    o->PropertiesText(text, frame);
    QVERIFY(text.contains("Non-dimensional Control Derivatives:\nCXd  =   0.00000\nCYd  =   0.00000\n"
                          "CZd  =   0.00000\nCld  =   0.00000\nCmd  =  -1.50000\nCnd  =   0.00000\n\nLongitudinal"));
}

// Runs the tests under a QCoreApplication, without needing a display.
QTEST_GUILESS_MAIN(TestWOpp)
#include "test_wopp.moc"
