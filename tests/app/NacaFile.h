#pragma once
// Foil files for the window tests, made from published formulas rather than taken from anywhere.

#include <QFile>
#include <QString>
#include <QTest>
#include <QTextStream>

#include <cmath>

// A NACA four-digit section from its published thickness and camber-line formulas, written as a
// .dat file: name line, then x y from the upper trailing edge round the nose to the lower one.
inline void writeNaca(const QString &path, const QString &digits)
{
    const double m = digits.mid(0, 1).toDouble() / 100.0, p = digits.mid(1, 1).toDouble() / 10.0;
    const double t = digits.mid(2, 2).toDouble() / 100.0;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&file);
    out << "NACA " << digits << "\n";
    const int n = 40;
    auto point = [&](double beta, bool upper) {
        const double x = 0.5 * (1.0 - std::cos(beta));
        const double yt = 5 * t * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                                   - 0.1036 * x * x * x * x);
        double yc = 0.0, dyc = 0.0;
        if (m > 0.0) {
            if (x < p) {
                yc = m / (p * p) * (2 * p * x - x * x);
                dyc = 2 * m / (p * p) * (p - x);
            } else {
                yc = m / ((1 - p) * (1 - p)) * (1 - 2 * p + 2 * p * x - x * x);
                dyc = 2 * m / ((1 - p) * (1 - p)) * (p - x);
            }
        }
        const double th = std::atan(dyc);
        const double s = upper ? 1.0 : -1.0;
        out << QString("%1 %2\n").arg(x - s * yt * std::sin(th), 0, 'f', 6).arg(yc + s * yt * std::cos(th), 0, 'f', 6);
    };
    for (int i = n; i >= 0; --i) point(M_PI * i / n, true);
    for (int i = 1; i <= n; ++i) point(M_PI * i / n, false);
}

