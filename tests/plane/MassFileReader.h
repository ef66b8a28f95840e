// A reader of the AVL mass-file layout written from its published description, sharing nothing
// with the writer: "#" starts a comment line, text after "!" is ignored, "Lunit", "Munit",
// "Tunit", "g" and "rho" lines give units and constants, every other line is one item: mass,
// x, y, z and up to six inertias Ixx, Iyy, Izz, Ixy, Ixz, Iyz (missing ones are 0), with
// Ixy = int x y dm, Ixz = int x z dm and Iyz = int y z dm about the item's own centre.
#pragma once

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>

struct MassFileItem
{
    std::array<double, 10> v{}; // mass, x, y, z, Ixx, Iyy, Izz, Ixy, Ixz, Iyz
};

struct MassFile
{
    bool ok = false;
    QString error;
    QMap<QString, double> keys; // Lunit, Munit, Tunit, g, rho
    QList<MassFileItem> items;

    // Totals in SI, with the tensor's product of inertia (-int x z dm) about the total centre.
    double M = 0, Gx = 0, Gy = 0, Gz = 0, Ixx = 0, Iyy = 0, Izz = 0, tensorIxz = 0;
};

inline MassFile ReadMassFile(const QString &text)
{
    MassFile f;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        const qsizetype bang = line.indexOf(QLatin1Char('!'));
        // A comment stands apart from the last number of its row.
        if (bang > 0 && !line[bang - 1].isSpace()) {
            f.error = QStringLiteral("no blank before '!': ") + line;
            return f;
        }
        if (bang >= 0) line.truncate(bang);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.contains(QLatin1Char('='))) {
            const QStringList kv = line.split(QLatin1Char('='));
            const QStringList value = kv.value(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool good = false;
            const double x = value.value(0).toDouble(&good);
            if (!good) {
                f.error = QStringLiteral("bad value: ") + line;
                return f;
            }
            f.keys[kv[0].trimmed()] = x;
            continue;
        }
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.size() < 4 || words.size() > 10) {
            f.error = QStringLiteral("bad row: ") + line;
            return f;
        }
        MassFileItem item;
        for (int k = 0; k < words.size(); ++k) {
            bool good = false;
            item.v[k] = words[k].toDouble(&good);
            if (!good) {
                f.error = QStringLiteral("bad number: ") + words[k];
                return f;
            }
        }
        f.items.append(item);
    }
    if (!f.keys.contains(QStringLiteral("Lunit")) || !f.keys.contains(QStringLiteral("Munit"))) {
        f.error = QStringLiteral("no units");
        return f;
    }
    const double L = f.keys[QStringLiteral("Lunit")], Mu = f.keys[QStringLiteral("Munit")];
    const double I = Mu * L * L;
    double Sx = 0, Sy = 0, Sz = 0;
    for (const MassFileItem &it : f.items) {
        const double m = it.v[0] * Mu;
        f.M += m;
        Sx += m * it.v[1] * L;
        Sy += m * it.v[2] * L;
        Sz += m * it.v[3] * L;
    }
    if (f.M > 0) {
        f.Gx = Sx / f.M;
        f.Gy = Sy / f.M;
        f.Gz = Sz / f.M;
    }
    double xz = 0;
    for (const MassFileItem &it : f.items) {
        const double m = it.v[0] * Mu;
        const double dx = it.v[1] * L - f.Gx, dy = it.v[2] * L - f.Gy, dz = it.v[3] * L - f.Gz;
        f.Ixx += it.v[4] * I + m * (dy * dy + dz * dz);
        f.Iyy += it.v[5] * I + m * (dx * dx + dz * dz);
        f.Izz += it.v[6] * I + m * (dx * dx + dy * dy);
        xz += it.v[8] * I + m * dx * dz;
    }
    f.tensorIxz = -xz;
    f.ok = true;
    return f;
}

inline MassFile ReadMassFile(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return MassFile();
    return ReadMassFile(QString::fromUtf8(file.readAll()));
}
