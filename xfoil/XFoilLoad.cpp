// Loading a Foil into the solver: buffer foil, analysis foil and the normals written back.
#include "xfoil/XFoil.h"

#include "foil/Foil.h"

#include <QCoreApplication>

bool XFoil::LoadFoil(Foil *foil)
{
    if (!foil)
        return false;

    // Whatever happens below, nothing of the previous foil stays analysable.
    auto fail = [this, foil]() {
        WriteLog(QCoreApplication::translate("QXDirect", "Unrecognized foil format") + " " + foil->name, false);
        nodeCount = 0;
        unitVorticityValid = vortexMatrixFactored = false;
        surfaceSourceInfluenceValid = wakeSourceInfluenceValid = false;
        wakeComputed = blInitialized = stationsMapped = viscousConverged = false;
        return false;
    };

    foilName = foil->name;
    hingeSet = bufferFlap = false;
    xHingeBuffer = 1.0;
    yHingeBuffer = 0.0;
    flapAngle = 0.0;
    viscous = false;
    targetSpeedsValid = false; // the full-inverse data belonged to the previous foil
    circleMappingSet = false;

    if (foil->n < 0 || foil->n > IBX - 1)
        return fail();
    for (int i = 1; i <= foil->n; ++i) {
        xBuffer[i] = foil->x[i - 1];
        yBuffer[i] = foil->y[i - 1];
    }
    bufferCount = foil->n;

    if (!PrepareBufferFoil())
        return fail();

    CheckCornerAngles();

    // The foil keeps all its points, repeated ones included: each gets the normal of the
    // analysis node it became.
    for (int i = 1; i <= foil->n; ++i) {
        const int k = bufferToNode[i];
        foil->nx[i - 1] = nxNode[k];
        foil->ny[i - 1] = nyNode[k];
    }
    return true;
}
