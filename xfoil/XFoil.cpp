/*
 * Brings the solver to a blank starting state and writes its log. The constructor sets the default
 * settings and then runs Initialize, which zeroes the contour, panel and result arrays, resets the
 * boundary layer and the state flags, and finishes with the Reynolds, Mach and compressibility
 * set-up. Initialize may run again on a used object, but it also puts the paneling settings back
 * to their defaults and forgets the log device, so both must be set after it.
 */
#include "xfoil/XFoil.h"

#include <QIODevice>
#include <QTextStream>

#include <cstring>


// Initialize does not itself assign the corner tolerance, nCrit, forced transitions, Reynolds and
// Mach laws with their references, viscousMach or fullReport, so their defaults are given here.
XFoil::XFoil()
{
    foilName.clear();
    cornerAngleTolerance = 40.0;
    nCrit = 9.0;
    xtrForcedTop = xtrForcedBottom = 1.0;
    panelCount = 140;
    panelBunching = 1.0;
    teLeDensityRatio = 0.15;
    refinedLeDensityRatio = 0.2;
    xRefinedTop1 = xRefinedTop2 = 1.0;
    xRefinedBottom1 = xRefinedBottom2 = 1.0;
    reType = machType = 1;
    reRef = machRef = 0.0;
    viscousMach = 0.0;
    vAccel = 0.01;
    fullReport = false;
    Initialize();
}

XFoil::~XFoil() = default;

// Taking the array by reference keeps its full size in sizeof. It also covers tables: for
// vorticityUnit, T is a row of 3 doubles and N is 303.
template <typename T, size_t N>
static void zeroArray(T (&a)[N])
{
    std::memset(a, 0, sizeof(a));
}

// Integer maps such as bufferToNode and vortexPivot are cleared here too. An array member missing
// from this list keeps its old contents through Initialize.
void XFoil::zeroRealArrays()
{
    zeroArray(xBuffer); zeroArray(yBuffer); zeroArray(sBuffer);
    zeroArray(xBufferDeriv); zeroArray(yBufferDeriv);
    zeroArray(xNode); zeroArray(yNode); zeroArray(sNode);
    zeroArray(xNodeDeriv); zeroArray(yNodeDeriv);
    zeroArray(nxNode); zeroArray(nyNode); zeroArray(panelAngle);
    zeroArray(bufferToNode);
    zeroArray(surfaceVorticity); zeroArray(surfaceVorticityAlpha);
    zeroArray(vorticityUnit);
    zeroArray(qInviscid); zeroArray(qInviscidAlpha); zeroArray(qInviscidUnit);
    zeroArray(vortexMatrix); zeroArray(vortexPivot); zeroArray(sourceMatrix);
    zeroArray(dPsiDGamma); zeroArray(dPsiDNormal); zeroArray(dQDGamma);
    zeroArray(dPsiDSource); zeroArray(dQDSource); zeroArray(dPsiDQDof);
    zeroArray(cpInviscid); zeroArray(cpViscous); zeroArray(qViscous);
    zeroArray(foilSpeed);
    zeroArray(w1); zeroArray(w2); zeroArray(w3); zeroArray(w4);
    zeroArray(w5); zeroArray(w6); zeroArray(w7); zeroArray(w8);
    zeroArray(sNewNodes);
}

bool XFoil::Initialize()
{
    // The device is not owned, so the pointer is dropped without closing it.
    logFile = nullptr;
    halfOverPi = 1.0 / (2.0 * pi);
    quarterOverPi = 1.0 / (4.0 * pi);
    degToRad = pi / 180.0;

    nodeCount = 0;
    bufferCount = 0;
    wakeCount = 0;

    zeroRealArrays();
    ResetBoundaryLayer(); // station map, station state and Newton system of the viscous part

    alphaSpecified = false;
    viscous = false;
    viscousConverged = false;
    wakeComputed = false;
    bufferFlap = false;
    hingeSet = false;
    blInitialized = false;
    stationsMapped = false;
    endPointConstraint = false;
    symmetricFoil = false;
    unitVorticityValid = false;
    // The matrix was zeroed above, so a flag left standing would claim LU factors that are gone.
    vortexMatrixFactored = false;
    surfaceSourceInfluenceValid = false;
    wakeSourceInfluenceValid = false;
    sharpTE = false;
    targetSpeedsValid = false;
    circleMappingSet = false;
    circleArraysSet = false;

    cl = cm = cd = cdp = cdf = 0.0;
    clAlpha = clMach2 = 0.0;
    xcp = 0.0;
    alpha = 0.0;
    clSpecified = 0.0;
    viscousAlpha = 0.0;
    wakeAlpha = 0.0;
    cpMin = 0.0;
    hingeMoment = 0.0;
    rmsResidual = maxResidual = 0.0;
    relaxation = 0.0;
    reCurrent = machCurrent = 0.0;
    cornerAngleMax = 0.0;
    cornerAngleNode = 0;
    sBufferLE = bufferChord = bufferArea = bufferLERadius = bufferTEAngle = 0.0;
    bufferEI11Area = bufferEI22Area = bufferAxis1Area = bufferAxis2Area = 0.0;
    bufferEI11Skin = bufferEI22Skin = bufferAxis1Skin = bufferAxis2Skin = 0.0;
    sLE = xLE = yLE = xTE = yTE = chord = 0.0;
    geomThickness = geomCamber = 0.0;
    teGapNormal = teGapStreamwise = teGapLength = 0.0;
    teSourceStrength = teVortexStrength = 0.0;
    psi0 = 0.0;
    // These belong to the alpha of 0 set above and must change together with it.
    cosAlpha = 1.0;
    sinAlpha = 0.0;
    xHinge = yHinge = 0.0;
    xHingeBuffer = yHingeBuffer = 0.0;
    flapAngle = 0.0;
    inviscidError.clear();

    xtrTop = xtrBottom = 1.0;
    qInf = 1.0;
    gamma = 1.4;
    gammaMinus1 = gamma - 1.0;
    xMomentRef = 0.25;
    yMomentRef = 0.0;
    mixedInverseIterLimit = 6;

    // 2^9 + 1 exceeds the circle-plane capacity and is cut back.
    circlePointCount = 512 + 1;
    // With ICX at 257, 513 points do not fit and 257 are used.
    if (circlePointCount > ICX)
        circlePointCount = 256 + 1;

    // These repeat the constructor's values; a default changed only there would be overwritten
    // here.
    panelCount = 140;
    panelBunching = 1.0;
    teLeDensityRatio = 0.15;
    refinedLeDensityRatio = 0.2;
    xRefinedTop1 = xRefinedTop2 = 1.0;
    xRefinedBottom1 = xRefinedBottom2 = 1.0;
    vAccel = 0.01;

    // The laws are evaluated at a lift of 1, not at the zero just stored in cl. Both calls come
    // last, once gamma and the current Mach number have their starting values.
    mrcl(1.0, dMachDCl, dReDCl);
    CompressibilitySet();
    return true;
}

// force overrides only the fullReport setting. Without an open device the text is dropped
// silently, even when forced.
void XFoil::WriteLog(const QString &text, bool force)
{
    if (!force && !fullReport)
        return;
    if (!logFile || !logFile->isOpen())
        return;
    QTextStream out(logFile);
    out << text;
    out.flush();
}
