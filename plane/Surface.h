#pragma once
// One strip of a wing between two consecutive sections, on one side of the wing. Side A and side
// B are the two section ends (the inner section is A on a right surface, B on a left one); the
// span fraction tau runs from 0 at A to 1 at B. Chordwise point index 0 is the trailing edge and
// NX the leading edge; chordwise panel l lies between points l and l + 1, strip k between the
// span fractions of indices k and k + 1.

#include "core/Vector3d.h"

class Body;
class Foil;

// The four corners of one panel of a surface.
struct PanelCorners
{
    Vector3d LA, LB, TA, TB;
};

class Surface
{
public:
    // The point arrays hold indices 0..NX.
    static constexpr int MaxPoints = 50;
    static constexpr int MaxChordPanels = MaxPoints - 1;

    Surface();

    // Clears the four side flags and recomputes the normal; the builder sets the flags after it.
    void Init();
    void SetNormal();
    void GetNormal(double tau, Vector3d &N) const;

    void Translate(const Vector3d &T);
    void Translate(double dx, double dy, double dz);
    void RotateX(const Vector3d &O, double angle);
    void RotateY(const Vector3d &O, double angle);
    void RotateZ(const Vector3d &O, double angle);
    // Turns each side about its quarter-chord point by its twist.
    void SetTwist();

    void GetSpanFractions(int k, double &tau1, double &tau2) const;
    void ComputeChordwisePositions();
    // Writes the corners of panel (k, l) on the lower skin (0), mean line (1) or upper skin (2);
    // any other position leaves them as they were.
    void GetPanelCorners(int k, int l, int pos, PanelCorners &corners) const;

    double GetStripTwist(int k) const;
    void GetTrailingPoint(int k, Vector3d &P) const;
    void GetLeadingPoint(int k, Vector3d &P) const;
    double GetStripSpanPos(int k) const;
    void GetC4(int k, Vector3d &P, double &tau) const;
    double GetChord(double tau) const;
    double GetStripChord(int k) const;
    void GetSection(double tau, double &chord, double &area, Vector3d &C4) const;
    // pos 1 upper skin, -1 lower skin, anything else the chord surface.
    void GetSurfacePoint(double xA, double xB, double tau, Vector3d &P, int pos) const;
    void GetSurfacePointAndNormal(double xA, double xB, double tau, Vector3d &P, Vector3d &N, int pos) const;
    double LeadingEdgeX(double tau) const;
    double GetStripWidth(int k) const;
    double GetFoilArea(double tau) const;

    void Copy(const Surface &other);
    // This surface becomes the image of other in the plane y = 0.
    void Mirror(const Surface &other);

    // Fills the six point arrays at 0..NX from the foils. The body, which may be null, is the
    // plane's body placed at (dx, 0, dz): root surfaces are cut by it.
    void ComputeSidePoints(const Body *body, double dx, double dz);
    // The surface as it was before the body's cut (a copy of itself when it was not cut): a mesh
    // that does not hold the body's skin carries the root through to its own section.
    Surface Uncut() const;
    // True when the side points are their own image in the plane y = 0: a fin of a symmetric foil
    // standing on the centre plane, its mean line on the plane and its skins each other's image.
    bool IsOwnMirror() const;
    // The hinge and the flap flag from the foils. Which panels and nodes a flap turns is the
    // business of each mesh built from the surface.
    void SetFlap();

    Vector3d meanA[MaxPoints];
    Vector3d meanB[MaxPoints];
    Vector3d topA[MaxPoints];
    Vector3d topB[MaxPoints];
    Vector3d botA[MaxPoints];
    Vector3d botB[MaxPoints];

    bool inSymPlane = false;
    bool hasTEFlap = false;
    bool isLeft = false;
    bool isRight = false;
    bool isTipLeft = false;
    bool isTipRight = false;
    bool isRoot = false;

    Vector3d LA, LB, TA, TB;
    Vector3d normal;
    Vector3d normalA, normalB;

    double twistA = 0.0;
    double twistB = 0.0;
    double length = 0.0;
    double hingeA = 1.0;
    double hingeB = 1.0;

    double xPointA[MaxPoints] = {};
    double xPointB[MaxPoints] = {};

    int xDistrib = 0; // 1 cosine, otherwise uniform
    int yDistrib = 3; // 1 cosine, 2 sine, -2 minus sine, otherwise uniform
    int nxLead = 1;
    int nxFlap = 0;

    Vector3d hingePoint;
    Vector3d hingeVector;

    bool joinNext = true;
    // Set while the side points are those of a body's cut, with the join the cut broke.
    bool bodyCut = false;
    bool joinNextUncut = true;
    int NY = 2;
    int NX = 1;

    const Foil *foilA = nullptr;
    const Foil *foilB = nullptr;
};
