// Feeds arbitrary bytes to the body record reader (first byte even) or the plane record reader
// (odd), then exports what loaded as the window does: a body as its X3D document, definition
// and geometry text and AVL mass file; a plane, on a fixed body, as its AVL geometry and mass
// files. A number written that is not finite ("inf", "nan") is a finding: the names and tags,
// which could spell them, are replaced first.
#include "core/WarningSink.h"
#include "plane/AVLExport.h"
#include "plane/Body.h"
#include "plane/MassModel.h"
#include "plane/Plane.h"
#include "plane/X3DWriter.h"
#include "tests/foil/RecordStream.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void requireFiniteText(const QString &text)
{
    static const QRegularExpression notFinite(QStringLiteral("\\b(inf|nan)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (text.contains(notFinite)) std::abort();
}

void neutralNames(QList<QString> &tags)
{
    for (QString &t : tags) t = QStringLiteral("m");
}

QString massFile(const MassObject &object)
{
    const PointMassList points = ObjectPointMasses(object);
    const MassResults volume = ComputeMassModel(object, ObjectVolumeMass(object), points);
    QString text;
    QTextStream out(&text);
    WriteAVLMassFile(out, object, volume, points, 1000.0, 1000.0);
    return text;
}

void exportBody(Body &body)
{
    body.name = body.description = QStringLiteral("B");
    neutralNames(body.pointMassTags);
    body.ComputeInertia();
    QString text;
    QTextStream out(&text);
    X3DWriter(&body).WriteDocument(out);
    body.WriteDefinition(out, 1000.0);
    body.ExportGeometry(out, 1, 1000.0, 7, 5, QStringLiteral("mm"));
    body.ExportGeometry(out, 2, 1.0, 3, 3, QStringLiteral("m"));
    out.flush();
    MassObject object;
    object.body = &body;
    requireFiniteText(text + massFile(object));
}

void exportPlane(Plane &plane)
{
    plane.PlaneName = plane.PlaneDescription = QStringLiteral("P");
    neutralNames(plane.MassTags);
    for (int i = 0; i < 4; ++i) {
        Wing *w = plane.GetWing(i);
        w->name = w->description = QStringLiteral("W");
        neutralNames(w->pointMassTags);
        for (WingSection *s : w->sections) s->rightFoilName = s->leftFoilName = QString();
    }
    plane.CreateSurfaces(); // the geometry export reads the plane's own surfaces
    plane.ComputeInertia({});
    QString text;
    QTextStream out(&text);
    AVLExport::WritePlane(out, QStringLiteral("Project"), plane, 7, 1000.0);
    out.flush();
    MassObject object;
    object.plane = &plane;
    requireFiniteText(text + massFile(object));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    if (size < 1) return 0;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        auto body = std::make_unique<Body>();
        if (Load(*body, input, 6)) exportBody(*body);
        return 0;
    }
    static Body *fixed = new Body;
    auto plane = std::make_unique<Plane>();
    if (Load(*plane, input, 6, Plane::BodyLookup([](const QString &) { return fixed; }))) exportPlane(*plane);
    return 0;
}
