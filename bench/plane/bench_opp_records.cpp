// Cost of saving and loading the operating points a large project holds: wing points of 5000
// panels and 250 stations, and plane points of 5000 panels whose four wings share the mesh.
// Each size is written to a data stream in memory and to a file, then read back; the time per
// megabyte should not grow with the count. Prints milliseconds, megabytes and the peak memory.
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "tests/foil/RecordStream.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Builds synthetic operating points, then times writing them to a file and reading them back, once
// in format 6 and once in format 5. Wing points and plane points take the same path, because the
// timing routine is a template over the point type. The largest set is built once and each smaller
// size uses its first points, so a size differs from the next only in the count. Reading goes into
// a single reused point, and the result line says ok only if every record loads.
void Fill(WOpp &o, int panels, int seed)
{
    o.WingName = QString("Wing %1").arg(seed % 7);
    o.PolarName = "T7-stability";
    o.Method = AnalysisMethod::Panels;
    o.PolarType = WPolarType::Stability;
    o.StationCount = WOpp::MaxStations;
    o.PanelCount = panels;
    o.FlapCount = 4;
    o.ControlSetCount = 1;
    o.Alpha = 0.01 * seed;
    // The bound is inclusive: index MaxStations is written too, so these arrays need MaxStations +
    // 1 elements.
    for (int i = 0; i <= WOpp::MaxStations; ++i) {
        o.SpanPos[i] = 0.01f * i;
        o.Chord[i] = 0.25f;
        o.Cl[i] = 0.5f + 0.001f * i;
        o.BendingMoment[i] = 1.0f;
    }
    // The count must fit the panel arrays of WOpp; nothing here clamps it. Values rise with the
    // index so that records are not uniform: panel 1000 gets Cp -0.5 + 0.1 = -0.4.
    for (int i = 0; i < panels; ++i) {
        o.Cp[i] = -0.5f + 1e-4f * float(i);
        o.DoubletStrength[i] = 1e-3f * float(i);
        o.SourceStrength[i] = -1e-3f * float(i);
    }
    for (int k = 0; k < 8; ++k)
        o.EigenValue[k] = {-0.1 * k, 0.5};
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is in kilobytes and is the high-water mark of the whole process, so it does
    // not fall when points are freed.
    return usage.ru_maxrss;
}

template <class Point>
void Run(const char *kind, int count, const std::vector<std::unique_ptr<Point>> &points, const QString &path)
{
    for (int format : {6, 5}) {
        QElapsedTimer timer;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        timer.start();
        {
            // The inner scope ends the stream before the file under it is closed.
            QDataStream out(&file);
            Prepare(out);
            for (int i = 0; i < count; ++i)
                points[size_t(i)]->Serialize(out, true, format);
        }
        // Closing flushes what QFile still buffers, so it belongs to the write time and must come
        // before the size is taken.
        file.close();
        const double writeMs = double(timer.nsecsElapsed()) * 1e-6;
        const double megabytes = double(QFile(path).size()) / (1024.0 * 1024.0);

        if (!file.open(QIODevice::ReadOnly))
            return;
        timer.restart();
        int read = 0;
        {
            QDataStream in(&file);
            Prepare(in);
            auto point = std::make_unique<Point>();
            // A failed record does not stop the loop; it leaves the sum short of count, which the
            // result line reports.
            for (int i = 0; i < count; ++i)
                read += point->Serialize(in, false, format) ? 1 : 0;
        }
        const double readMs = double(timer.nsecsElapsed()) * 1e-6;
        file.close();
        std::printf("%-11s %5d  format %d  %8.1f MB  write %8.1f ms  read %8.1f ms  %6.2f ms/MB  %s\n", kind, count,
                    format, megabytes, writeMs, readMs, (writeMs + readMs) / megabytes,
                    read == count ? "ok" : "READ FAILED");
    }
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("points.bin");

    std::vector<std::unique_ptr<WOpp>> wings;
    for (int i = 0; i < 1000; ++i) {
        wings.push_back(std::make_unique<WOpp>());
        Fill(*wings.back(), WOpp::MaxPanels, i);
    }
    for (int count : {250, 500, 1000})
        Run("wing points", count, wings, path);
    // Frees the wing points before the plane points are allocated, so that the two sets do not add
    // up in the peak.
    wings.clear();

    std::vector<std::unique_ptr<PlaneOpp>> planes;
    for (int i = 0; i < 100; ++i) {
        planes.push_back(std::make_unique<PlaneOpp>());
        PlaneOpp &p = *planes.back();
        p.PlaneName = "Plane";
        p.PolarType = WPolarType::Stability;
        p.PanelCount = PlaneOpp::MaxPanels;
        for (int k = 0; k < 4; ++k) {
            p.HasWing[k] = true;
            // Each wing takes a quarter of the panels, and the seed shifts by one per wing: plane
            // 5 gets Wing 5, Wing 6, Wing 0 and Wing 1.
            Fill(p.WingOpp[k], PlaneOpp::MaxPanels / 4, i + k);
        }
        for (int j = 0; j < p.PanelCount; ++j)
            p.Cp[j] = p.DoubletStrength[j] = p.SourceStrength[j] = 1e-4f * float(j);
    }
    for (int count : {25, 50, 100})
        Run("plane points", count, planes, path);

    std::printf("peak memory %.1f MB\n", double(PeakKilobytes()) / 1024.0);
    return 0;
}
