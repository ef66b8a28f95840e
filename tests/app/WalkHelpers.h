#pragma once
// Helpers of the window walks: a NACA file written from its published formulas, the volume mass
// field of the inertia dialog, a guard that never leaves a dialog open on a failed check, and a
// second run of the test program, as after a restart of the program.

#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include "widgets/FloatEdit.h"

#include <cmath>

// A NACA four-digit section from its published thickness and camber-line formulas, as a .dat
// file: name line, then x y from the upper trailing edge round the nose to the lower one.
inline void writeNacaFile(const QString &path, const QString &digits)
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
            yc = x < p ? m / (p * p) * (2 * p * x - x * x) : m / ((1 - p) * (1 - p)) * (1 - 2 * p + 2 * p * x - x * x);
            dyc = x < p ? 2 * m / (p * p) * (p - x) : 2 * m / ((1 - p) * (1 - p)) * (p - x);
        }
        const double th = std::atan(dyc), s = upper ? 1.0 : -1.0;
        out << QString("%1 %2\n").arg(x - s * yt * std::sin(th), 0, 'f', 6).arg(yc + s * yt * std::cos(th), 0, 'f', 6);
    };
    for (int i = n; i >= 0; --i) point(M_PI * i / n, true);
    for (int i = 1; i <= n; ++i) point(M_PI * i / n, false);
}

// The enabled field of the inertia dialog's "Object Mass" box.
inline FloatEdit *inertiaVolumeMassField(QWidget *dlg)
{
    for (QGroupBox *box : dlg->findChildren<QGroupBox *>())
        if (box->title().startsWith("Object Mass"))
            for (FloatEdit *e : box->findChildren<FloatEdit *>())
                if (e->isEnabled()) return e;
    return nullptr;
}

// A failed check returns from an answering function early: the dialog is closed all the same,
// so that the test fails instead of waiting on it.
struct DialogCloser
{
    explicit DialogCloser(QWidget *w) : d(qobject_cast<QDialog *>(w)) {}
    ~DialogCloser()
    {
        if (d && d->isVisible()) d->done(QDialog::Rejected);
    }
    QPointer<QDialog> d;
};

// Runs this test program again with only 'function' and the given environment added; true when
// that function passed there. 'output' receives what the run printed.
inline bool runInSecondProcess(const QString &function, const QProcessEnvironment &extra, QString *output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : extra.keys()) env.insert(key, extra.value(key));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {function});
    const bool finished = p.waitForFinished(60000);
    *output = QString::fromUtf8(p.readAll());
    const QRegularExpression passed("^PASS   : \\w+::" + function + "\\(\\)", QRegularExpression::MultilineOption);
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && output->contains(passed);
}
