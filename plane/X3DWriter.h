#pragma once
// A body's NURBS surface as an X3D 3.2 document (XML encoding): meta data, a white background,
// an examine navigation, a viewpoint that frames the body, and one NurbsPatchSurface whose
// control points are the frames' points. Reading such a document back lists its patch.

#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>

class Body;
class QIODevice;
class QTextStream;

class X3DWriter
{
public:
    // One element of a loaded document; text and comments are not kept.
    struct Node
    {
        QString name;
        QXmlStreamAttributes attributes;
        QList<Node> children;
    };
    // Elements nested deeper than this make a document unreadable.
    static constexpr int MaxDepth = 64;

    explicit X3DWriter(Body *body);

    // Rebuilds the body's knots (which may lower its degrees) and writes the document. False,
    // nothing written, when the body has no frame or no point; stream errors are the caller's.
    bool WriteDocument(QTextStream &out);
    // The document of a copy of the body: the one given keeps its knots and degrees.
    static bool WriteDocumentOf(QTextStream &out, const Body &body);

    // Loads the device's document and lists its patch: "Importing", the names of the Scene and
    // Shape elements found, the patch and coordinate elements, then one line per control point.
    // The lines go to the debug output and are returned. A document that is not well-formed
    // gives "Importing" only; the device is closed in every case.
    QStringList ReadDocument(QIODevice &device);

    // The first of siblings[from..] named name, or null.
    static const Node *FindNode(const QList<Node> &siblings, qsizetype from, const QString &name);
    // Depth first over siblings[from..] and their children.
    static const Node *FindElement(const QList<Node> &siblings, qsizetype from, const QString &name);

    // Control-point weights in the document's order (u fastest), from the edge weights.
    static QList<double> Weights(const Body &body);

    const QList<Node> &document() const { return m_document; }

private:
    Body *m_body;
    QList<Node> m_document; // the root element, once loaded
};
