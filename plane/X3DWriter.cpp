/*
 * Writes a body's NURBS surface as an X3D document, and reads an X3D document into a tree of nodes
 * from which it lists the control points. For writing, WriteDocumentOf hands a copy of the body to
 * WriteDocument, which sets the knots, gathers points and weights in one shared order and builds
 * the whole text before any of it reaches the stream. For reading, ReadDocument lets readElement
 * build the tree kept in m_document, then walks it with FindNode and FindElement. An import only
 * reports what it finds and leaves the body alone.
 */
#include "plane/X3DWriter.h"

#include "plane/Body.h"
#include "plane/Frame.h"

#include <QDate>
#include <QDebug>
#include <QIODevice>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

// Width 7 with five decimals just holds a value such as 0.50000, so the blank added after each
// number is what separates them; the last blank is trimmed off.
QString knotList(const double *knots, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("%1 ").arg(knots[i], 7, 'f', 5);
    return s.trimmed();
}

// Leaves the element open: the caller may still add attributes or children and must close it with
// writeEndElement.
void element(QXmlStreamWriter &w, const char *name, std::initializer_list<std::pair<const char *, QString>> attributes)
{
    w.writeStartElement(QLatin1String(name));
    for (const auto &a : attributes)
        w.writeAttribute(QLatin1String(a.first), a.second);
}

// Expects the reader on a start element and returns true at its matching end, with the children
// filled in. False means that the document ended or broke early, or that an element lay deeper
// than MaxDepth, which also bounds the recursion. Text between tags is ignored.
bool readElement(QXmlStreamReader &r, X3DWriter::Node &node, int depth)
{
    node.name = r.name().toString();
    node.attributes = r.attributes();
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (depth >= X3DWriter::MaxDepth)
                return false;
            node.children.append(X3DWriter::Node());
            // The reference to the last child stays valid because this list does not grow until
            // the call returns.
            if (!readElement(r, node.children.last(), depth + 1))
                return false;
        } else if (r.isEndElement()) {
            return true;
        }
    }
    return false;
}

} // namespace

X3DWriter::X3DWriter(Body *body) : m_body(body) {}

// Each weight is the product of the point's u and v edge weights. With 3 frames of 2 points the
// order is (u0,v0), (u1,v0), (u2,v0), (u0,v1) and so on; WriteDocument lists its points the same
// way, and changing one loop alone would pair weights with the wrong points.
QList<double> X3DWriter::Weights(const Body &body)
{
    const NURBSSurface &s = body.splineSurface;
    const int F = s.FrameCount(), P = s.FramePointCount();
    QList<double> w;
    w.reserve(qsizetype(F) * P);
    for (int v = 0; v < P; ++v)
        for (int u = 0; u < F; ++u)
            w.append(NURBSSurface::Weight(s.uEdgeWeight, u, F) * NURBSSurface::Weight(s.vEdgeWeight, v, P));
    return w;
}

// WriteDocument sets the knots in the body it works on, so the const body is copied first and
// stays as it was.
bool X3DWriter::WriteDocumentOf(QTextStream &out, const Body &body)
{
    Body copy;
    copy.CopyFrom(&body);
    return X3DWriter(&copy).WriteDocument(out);
}

// Returns false, with nothing written, when there is no body or its surface has no frames or no
// points.
bool X3DWriter::WriteDocument(QTextStream &out)
{
    if (!m_body)
        return false;
    NURBSSurface &s = m_body->splineSurface;
    if (s.FrameCount() == 0 || s.FramePointCount() == 0)
        return false;
    // The knot arrays and their counts are written out further down, so they must be brought up to
    // date first.
    s.SetKnots();
    const int F = s.FrameCount(), P = s.FramePointCount();

    // Control points run along u (through the frames) fastest.
    QString points;
    Vector3d lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (int v = 0; v < P; ++v)
        for (int u = 0; u < F; ++u) {
            const QList<Vector3d> &pts = s.frames[u]->points;
            // A frame with fewer points than the surface expects contributes the origin, which
            // keeps the grid at F × P points.
            const Vector3d p = v < pts.size() ? pts[v] : Vector3d();
            // A blank of our own keeps values that fill their field apart.
            const QString x = QStringLiteral("%1").arg(p.x, 11, 'f', 5);
            // 1.25 is padded to 11 characters with four leading blanks and needs no separator,
            // whereas -12345.12345 takes 12 and would run into the number before it.
            if (!points.isEmpty() && !x.startsWith(u' '))
                points += u' ';
            points += x + QStringLiteral(" %1 %2").arg(p.y, 11, 'f', 5).arg(p.z, 11, 'f', 5);
            lo = Vector3d(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3d(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }

    // Seen from above the side, as from (0, 60, 100) towards the origin, far enough to hold the
    // whole body in the default field of view.
    const Vector3d centre = (lo + hi) * 0.5;
    // At least 0.001, so that a body shrunk to one point still gets an eye away from it.
    const double size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-3});
    // Scales the direction (0, 60, 100) so that the eye lies twice the largest extent from the
    // centre: for size 1, offsets of about 1.03 and 1.71 give a distance of 2.
    const double d = 2.0 * size / std::sqrt(60.0 * 60.0 + 100.0 * 100.0);
    const Vector3d eye = centre + Vector3d(0.0, 60.0 * d, 100.0 * d);
    auto triple = [](const Vector3d &p) { return QStringLiteral("%1 %2 %3").arg(p.x, 0, 'g', 7).arg(p.y, 0, 'g', 7).arg(p.z, 0, 'g', 7); };

    // A writer on a string leaves the encoding out of the declaration: it is written here.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    w.writeDTD(QStringLiteral("<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.2//EN\" "
                              "\"https://www.web3d.org/specifications/x3d-3.2.dtd\">"));
    element(w, "X3D", {{"profile", QStringLiteral("Interchange")},
                       {"version", QStringLiteral("3.2")},
                       {"xmlns:xsd", QStringLiteral("http://www.w3.org/2001/XMLSchema-instance")},
                       {"xsd:noNamespaceSchemaLocation", QStringLiteral("https://www.web3d.org/specifications/x3d-3.2.xsd")}});
    w.writeStartElement(QStringLiteral("head"));
    element(w, "component", {{"level", QStringLiteral("1")}, {"name", QStringLiteral("NURBS")}});
    w.writeEndElement();
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const std::pair<const char *, QString> meta[] = {
        {"title", QStringLiteral("NURBS Surface")},
        {"description", QStringLiteral("NURBS")},
        {"creator", QStringLiteral("Plumo Application")},
        {"created", today},
        {"modified", today},
        {"image", QStringLiteral("NURBS_Surface.jpg")},
        {"reference", QStringLiteral("https://plumo.example.org/")},
        {"identifier", QStringLiteral("https://www.web3d.org/x3d/content/examples/Basic/NURBS/")},
        {"generator", QStringLiteral("Plumo Application")},
        {"license", QStringLiteral("GPL")},
    };
    for (const auto &m : meta) {
        element(w, "meta", {{"name", QLatin1String(m.first)}, {"content", m.second}});
        w.writeEndElement();
    }
    w.writeEndElement(); // head

    w.writeStartElement(QStringLiteral("Scene"));
    element(w, "Background", {{"skyColor", QStringLiteral("1 1 1")}, {"transparency", QStringLiteral("0")}});
    w.writeEndElement();
    element(w, "NavigationInfo", {{"type", QStringLiteral("\"EXAMINE\" \"ANY\"")},
                                  {"transitionType", QStringLiteral("\"ANIMATE\"")},
                                  {"transitionTime", QStringLiteral("1.0")}});
    w.writeEndElement();
    // The rotation about x is atan(60 / 100) = 0.54042 radians, the downward tilt from the eye to
    // the centre; direction and angle have to change together.
    element(w, "Viewpoint", {{"description", QStringLiteral("Normal viewpoint")},
                             {"orientation", QStringLiteral("1 0 0 -0.54042")},
                             {"position", triple(eye)},
                             {"centerOfRotation", triple(centre)},
                             {"retainUserOffsets", QStringLiteral("false")}});
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Shape"));
    // Order is degree plus one, so degree 3 is written as 4. The element stays open for the
    // weights and the Coordinate child.
    element(w, "NurbsPatchSurface", {{"solid", QStringLiteral("false")},
                                     {"uDimension", QString::number(F)},
                                     {"uOrder", QString::number(s.uDegree + 1)},
                                     {"vDimension", QString::number(P)},
                                     {"vOrder", QString::number(s.vDegree + 1)},
                                     {"uKnot", knotList(s.uKnots, s.nuKnots)},
                                     {"vKnot", knotList(s.vKnots, s.nvKnots)},
                                     {"uClosed", QStringLiteral("false")},
                                     {"vClosed", QStringLiteral("false")},
                                     {"uTessellation", QStringLiteral("0")},
                                     {"vTessellation", QStringLiteral("0")},
                                     {"containerField", QStringLiteral("geometry")}});
    const QList<double> weights = Weights(*m_body);
    // Weights that are all 1 are left out, that being the X3D default. The attribute must be
    // written before Coordinate is started, since the writer takes attributes only directly after
    // a start tag.
    if (std::any_of(weights.begin(), weights.end(), [](double x) { return x != 1.0; })) {
        QString ws;
        for (double x : weights)
            ws += QString::number(x, 'g', 10) + u' ';
        w.writeAttribute(QStringLiteral("weight"), ws.trimmed());
    }
    element(w, "Coordinate", {{"containerField", QStringLiteral("controlPoint")}, {"point", points}});
    w.writeEndElement(); // Coordinate
    w.writeEndElement(); // NurbsPatchSurface
    w.writeStartElement(QStringLiteral("Appearance"));
    element(w, "Material", {{"diffuseColor", QStringLiteral("0 0 1")}});
    w.writeEndElement(); // Material
    w.writeEndElement(); // Appearance
    w.writeEndElement(); // Shape
    w.writeEndElement(); // Scene
    w.writeEndElement(); // X3D
    w.writeEndDocument();
    xml += u'\n';

    // The declaration names UTF-8; the stream must write it so.
    out.setEncoding(QStringConverter::Utf8);
    out << xml;
    return true;
}

// Looks at the siblings only, not at their children. The result points into the list, so it holds
// until the list changes; it is null when nothing matches or from lies past the end.
const X3DWriter::Node *X3DWriter::FindNode(const QList<Node> &siblings, qsizetype from, const QString &name)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < siblings.size(); ++i)
        if (siblings[i].name == name)
            return &siblings[i];
    return nullptr;
}

// Depth first: an element is tested before its children, and its children before its next sibling.
// The start index applies to the top level only.
const X3DWriter::Node *X3DWriter::FindElement(const QList<Node> &siblings, qsizetype from, const QString &name)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < siblings.size(); ++i) {
        if (siblings[i].name == name)
            return &siblings[i];
        if (const Node *found = FindElement(siblings[i].children, 0, name))
            return found;
    }
    return nullptr;
}

// The device must be open for reading and is closed on return. Lines go to the debug output as
// well as to the result; a document that is malformed or nested too deep yields just the first
// one.
QStringList X3DWriter::ReadDocument(QIODevice &device)
{
    QStringList lines;
    auto print = [&lines](const QString &line) {
        lines << line;
        qDebug().noquote() << line;
    };
    print(QStringLiteral("Importing"));

    // Cleared before parsing, so a failed import leaves an empty document, and nodes found in an
    // earlier one are no longer valid.
    m_document.clear();
    QXmlStreamReader r(&device);
    Node root;
    bool ok = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ok = readElement(r, root, 1);
            break;
        }
    }
    // Whatever follows the root must still be well formed.
    while (ok && !r.atEnd())
        r.readNext();
    ok = ok && !r.hasError();
    device.close();
    if (!ok)
        return lines;
    m_document.append(root);

    static const QList<Node> none;
    const Node *scene = FindNode(m_document.first().children, 0, QStringLiteral("Scene"));
    print(QStringLiteral("\"%1\"").arg(scene ? scene->name : QString()));
    const Node *shape = scene ? FindNode(scene->children, 0, QStringLiteral("Shape")) : nullptr;
    print(QStringLiteral("\"%1\"").arg(shape ? shape->name : QString()));

    // The search starts at the Shape element among its siblings, as a node list walk would.
    const QList<Node> &from = shape ? scene->children : none;
    // FindNode returned an address inside scene's children, so subtracting the start of that list
    // gives the element's index.
    const qsizetype at = shape ? shape - scene->children.constData() : 0;
    const Node *patch = FindElement(from, at, QStringLiteral("NurbsPatchSurface"));
    print(QStringLiteral("element \"%1\" \"%1\"").arg(patch ? patch->name : QString()));
    const Node *coord = FindElement(from, at, QStringLiteral("Coordinate"));
    print(QStringLiteral("element \"%1\" \"%1\"").arg(coord ? coord->name : QString()));
    // An absent patch only prints empty quotes, but without a Coordinate there is nothing to list.
    if (!coord)
        return lines;

    // Numbers three at a time; commas count as blanks, as X3D allows; a short last triple and
    // anything after the first non-number are dropped.
    QString text = coord->attributes.value(QStringLiteral("point")).toString();
    text.replace(u',', u' ');
    const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    double xyz[3];
    int k = 0;
    for (const QString &p : parts) {
        bool isNumber = false;
        const double v = p.toDouble(&isNumber);
        if (!isNumber || !std::isfinite(v))
            break;
        // The text "0 0 0, 1 0 0, 5" prints two lines; the 5 waits in xyz[0] and is dropped.
        xyz[k++] = v;
        if (k == 3) {
            print(QString::asprintf("%13.6f     %13.6f     %13.6f ", xyz[0], xyz[1], xyz[2]));
            k = 0;
        }
    }
    return lines;
}
