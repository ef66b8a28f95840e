#pragma once
// Helpers shared by the inviscid solver tests.

#include "xfoil/XFoil.h"
#include "core/WarningSink.h"

#include <QStringList>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace invtest {

// The solver is several MB: never on the stack.
inline std::unique_ptr<XFoil> makeSolver()
{
    return std::make_unique<XFoil>();
}

// Collects the warning boxes raised while it lives.
struct WarningRecorder
{
    QStringList texts;
    WarningSink::Handler previous;
    WarningRecorder()
    {
        previous = WarningSink::setHandler(
            [this](const QString &title, const QString &text, bool) { texts << title + "|" + text; });
    }
    ~WarningRecorder() { WarningSink::setHandler(previous); }
};

inline void setBuffer(XFoil &xf, const std::vector<double> &x, const std::vector<double> &y)
{
    xf.bufferCount = int(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        xf.xBuffer[i + 1] = x[i];
        xf.yBuffer[i + 1] = y[i];
    }
}

inline void setBuffer(XFoil &xf, const std::vector<std::complex<double>> &pts)
{
    xf.bufferCount = int(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        xf.xBuffer[i + 1] = pts[i].real();
        xf.yBuffer[i + 1] = pts[i].imag();
    }
}

// A NACA foil generated into the buffer, copied and repaneled into `panels` nodes.
inline bool panelNaca(XFoil &xf, int digits, int panels)
{
    if (digits >= 10000) {
        if (!xf.NACA5(digits, 100))
            return false;
    } else {
        xf.NACA4(digits, 100);
    }
    if (!xf.PrepareBufferFoil())
        return false;
    xf.panelCount = panels;
    return xf.PanGen();
}

inline bool runAlpha(XFoil &xf, double alphaDeg)
{
    xf.alpha = alphaDeg * xf.degToRad;
    xf.alphaSpecified = true;
    xf.qInf = 1.0;
    return xf.Specal();
}

} // namespace invtest
