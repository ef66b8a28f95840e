// Draws the program's built-in images: tool-bar icons, window icon and splash.
// Usage: plumo_make_icons <output folder>   (QT_QPA_PLATFORM=offscreen works)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// Renders a fixed set of pictures with QPainter and writes them as PNG files into the folder given
// on the command line. main walks a list of names, gives each one a transparent 32 x 32 image and
// lets drawIcon choose the shapes by that name, which also becomes the file name. Small helpers
// draw the parts that several icons share, and they pass state along through the painter's current
// pen and brush. The 64-pixel icon and the splash both use drawLogo, which scales with its box. A
// failed write is reported and remembered, but the remaining images are still attempted.
const QColor ink(40, 60, 90);
const QColor accent(30, 130, 210);
const QColor warm(220, 120, 40);

// A foil-like outline in a box: upper and lower curves of a cambered section.
QPainterPath foilPath(const QRectF &box)
{
    QPainterPath path;
    const int n = 40;
    // x is the fraction of the chord, from 0 at the nose to 1 at the trailing edge; t is half the
    // thickness there, for a section 12 % thick.
    auto point = [&](double x, bool upper) {
        const double t = 0.12 * 5 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                                     0.1015 * x * x * x * x);
        // Both branches reach 1 at x = 0.4, (0.32 - 0.16) / 0.16 and (0.2 + 0.32 - 0.16) / 0.36,
        // so the mean line joins without a step at its highest point, 0.04 of the chord. It
        // returns to 0 at both ends.
        const double camber = 0.04 * (x < 0.4 ? (2 * 0.4 * x - x * x) / 0.16 : ((1 - 0.8) + 0.8 * x - x * x) / 0.36);
        const double y = camber + (upper ? t : -t);
        // Image y grows downwards, hence the minus sign.
        return QPointF(box.left() + x * box.width(), box.center().y() - y * box.width());
    };
    path.moveTo(point(1.0, true));
    for (int i = n; i >= 0; --i) {
        // Cosine spacing crowds the points at both ends, so the tightly curved nose stays round
        // with only 40 steps.
        const double x = 0.5 * (1 - std::cos(M_PI * i / n));
        path.lineTo(point(x, true));
    }
    // Starts at 1 because the nose point, where the thickness is 0, already ended the upper curve.
    for (int i = 1; i <= n; ++i) {
        const double x = 0.5 * (1 - std::cos(M_PI * i / n));
        path.lineTo(point(x, false));
    }
    // The thickness formula leaves a small gap at x = 1, about 0.0013 of the chord on each side;
    // closing the path joins it.
    path.closeSubpath();
    return path;
}

// Draws a filled triangle whose point is at tip. The angle is the pointing direction in radians,
// with y downwards: 0 is right, M_PI / 2 is down. With tip (28, 16) and angle 0, the back corners
// lie near (22.7, 18.9) and (22.7, 13.1). Set the pen first, as its colour also fills the head;
// the brush is left empty afterwards, whatever it was before.
void arrowHead(QPainter &p, QPointF tip, double angle)
{
    const double a = 0.5, len = 6;
    QPolygonF head;
    head << tip << tip - QPointF(len * std::cos(angle - a), len * std::sin(angle - a))
         << tip - QPointF(len * std::cos(angle + a), len * std::sin(angle + a));
    p.setBrush(p.pen().color());
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
}

void axes(QPainter &p)
{
    p.setPen(QPen(ink, 1.5));
    p.drawLine(QPointF(5, 4), QPointF(5, 27));
    p.drawLine(QPointF(5, 27), QPointF(28, 27));
}

// Draws a lens with a mark inside: "+" gives two crossing strokes, "-" the horizontal one alone,
// and "x" or "y" a slightly longer stroke along that axis. Other text leaves the lens empty.
void magnifier(QPainter &p, const QString &sign)
{
    p.setPen(QPen(ink, 2.5));
    p.drawEllipse(QPointF(13, 13), 8, 8);
    p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27, 27));
    p.setPen(QPen(accent, 2.2));
    if (sign.contains('+') || sign.contains('-')) p.drawLine(QPointF(9, 13), QPointF(17, 13));
    if (sign.contains('+')) p.drawLine(QPointF(13, 9), QPointF(13, 17));
    if (sign == "x") {
        p.drawLine(QPointF(8, 13), QPointF(18, 13));
    } else if (sign == "y") {
        p.drawLine(QPointF(13, 8), QPointF(13, 18));
    }
}

void resetArrows(QPainter &p, bool horizontal, bool vertical)
{
    p.setPen(QPen(accent, 2));
    if (horizontal) {
        // The shaft ends 2 pixels short of each tip, so its square end doesn't blunt the point.
        p.drawLine(QPointF(6, 16), QPointF(26, 16));
        arrowHead(p, QPointF(4, 16), M_PI);
        arrowHead(p, QPointF(28, 16), 0);
    }
    if (vertical) {
        p.drawLine(QPointF(16, 6), QPointF(16, 26));
        arrowHead(p, QPointF(16, 4), -M_PI / 2);
        arrowHead(p, QPointF(16, 28), M_PI / 2);
    }
}

void curvedArrow(QPainter &p, bool redo)
{
    p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath path;
    if (redo) {
        path.moveTo(6, 24);
        path.cubicTo(6, 10, 20, 8, 25, 14);
        p.drawPath(path);
        arrowHead(p, QPointF(27, 17), M_PI / 3);
    } else {
        // Mirror image of the redo curve, each x becoming 32 - x (6 to 26, 20 to 12, 25 to 7),
        // with the head's angle mirrored as well. Change both branches together.
        path.moveTo(26, 24);
        path.cubicTo(26, 10, 12, 8, 7, 14);
        p.drawPath(path);
        arrowHead(p, QPointF(5, 17), M_PI - M_PI / 3);
    }
}

// Coordinates are pixels of a 32 x 32 image. Expects a fresh painter, since several branches count
// on its brush being empty. An unknown name draws nothing and raises no error.
void drawIcon(const QString &name, QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (name == "new") {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::white);
        QPolygonF sheet;
        sheet << QPointF(7, 3) << QPointF(20, 3) << QPointF(26, 9) << QPointF(26, 29) << QPointF(7, 29);
        p.drawPolygon(sheet);
        p.drawLine(QPointF(20, 3), QPointF(20, 9));
        p.drawLine(QPointF(20, 9), QPointF(26, 9));
    } else if (name == "open") {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(3, 8, 20, 18));
        p.setBrush(QColor(250, 220, 120));
        QPolygonF lid;
        lid << QPointF(7, 14) << QPointF(29, 14) << QPointF(24, 26) << QPointF(3, 26);
        p.drawPolygon(lid);
    } else if (name == "save") {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(accent);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(200, 210, 220));
        p.drawRect(QRectF(9, 18, 14, 10));
    } else if (name == "OnResetGraphScale") {
        axes(p);
        resetArrows(p, true, true);
    } else if (name == "OnCpView") {
        axes(p);
        p.setPen(QPen(warm, 2));
        QPainterPath cp;
        cp.moveTo(6, 6);
        cp.cubicTo(9, 22, 18, 20, 27, 17);
        p.drawPath(cp);
        p.setPen(QPen(accent, 2));
        QPainterPath cp2;
        cp2.moveTo(6, 22);
        // Ends at the same point as the first curve, so the two meet at the right.
        cp2.cubicTo(10, 16, 18, 16, 27, 17);
        p.drawPath(cp2);
    } else if (name == "OnPolarView") {
        axes(p);
        p.setPen(QPen(accent, 2));
        QPainterPath polar;
        polar.moveTo(12, 26);
        polar.cubicTo(6, 16, 8, 8, 26, 4);
        p.drawPath(polar);
    } else if (name == "OnWOppView") {
        axes(p);
        p.setPen(QPen(accent, 2));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from the right. This
        // draws the upper half of an ellipse centred at y = 26, just above the horizontal axis.
        p.drawArc(QRectF(7, 8, 20, 36), 0, 180 * 16);
    } else if (name == "OnStabView") {
        axes(p);
        p.setPen(QPen(accent, 2));
        QPainterPath path;
        for (int i = 0; i <= 44; ++i) {
            const double x = 6 + i * 0.5;
            // A decaying oscillation about y = 16: the swing shrinks by a factor e every 18 steps
            // and completes about 2.3 cycles in 44. The minus sign sends the first swing upwards,
            // to about y = 9 at i = 5.
            const double y = 16 - 9 * std::exp(-i / 18.0) * std::sin(i / 3.0);
            if (i == 0) path.moveTo(x, y);
            else path.lineTo(x, y);
        }
        p.drawPath(path);
    } else if (name == "OnRootLocus") {
        p.setPen(QPen(ink, 1.2));
        p.drawLine(QPointF(3, 16), QPointF(29, 16));
        p.drawLine(QPointF(22, 3), QPointF(22, 29));
        p.setPen(QPen(warm, 2.2));
        // The crosses come in pairs mirrored about the horizontal line at y = 16: 8 with 24, and
        // 12 with 20.
        for (QPointF c : {QPointF(10, 8), QPointF(10, 24), QPointF(16, 12), QPointF(16, 20)}) {
            p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
            p.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
        }
    } else if (name == "OnXView" || name == "OnYView" || name == "OnZView" || name == "OnIsoView") {
        // A view along an axis: the axis letter over the arrow it looks along.
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(210, 225, 240));
        p.drawRoundedRect(QRectF(3, 3, 26, 26), 4, 4);
        QFont font = p.font();
        // Three letters need a smaller size than one to fit the 26-pixel frame.
        font.setPixelSize(name == "OnIsoView" ? 11 : 16);
        font.setBold(true);
        p.setFont(font);
        p.setPen(accent);
        // The letter after "On": "OnXView" gives "X".
        const QString label = name == "OnIsoView" ? "Iso" : name.mid(2, 1);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, label);
    } else if (name == "On3DView") {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(170, 200, 235));
        QPolygonF top, front, side;
        // The three faces share the corner (17, 17) and repeat each other's edge points; move a
        // corner in every polygon that uses it.
        top << QPointF(6, 11) << QPointF(16, 5) << QPointF(27, 11) << QPointF(17, 17);
        front << QPointF(6, 11) << QPointF(17, 17) << QPointF(17, 29) << QPointF(6, 23);
        side << QPointF(17, 17) << QPointF(27, 11) << QPointF(27, 23) << QPointF(17, 29);
        p.drawPolygon(top);
        p.setBrush(QColor(110, 150, 200));
        p.drawPolygon(front);
        p.setBrush(QColor(70, 110, 170));
        p.drawPolygon(side);
    } else if (name == "OnStoreFoil" || name == "OnExtractFoil") {
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(210, 225, 240));
        p.drawPath(foilPath(QRectF(2, 4, 28, 12)));
        p.setPen(QPen(name == "OnStoreFoil" ? accent : warm, 2.5));
        const bool down = name == "OnStoreFoil";
        // Storing runs the shaft down from the foil towards the base line; extracting runs it up
        // from the line to the foil.
        p.drawLine(QPointF(16, down ? 15 : 29), QPointF(16, down ? 26 : 18));
        arrowHead(p, QPointF(16, down ? 29 : 15), down ? M_PI / 2 : -M_PI / 2);
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(8, 30), QPointF(24, 30));
    } else if (name == "OnResetXScale") {
        p.setPen(QPen(ink, 1.2));
        p.drawPath(foilPath(QRectF(5, 10, 22, 10)));
        resetArrows(p, true, false);
    } else if (name == "OnResetFoilScale") {
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(210, 225, 240));
        p.drawPath(foilPath(QRectF(3, 12, 26, 10)));
        // Without this the dashed frame would be filled and cover the foil.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(accent, 1.5, Qt::DashLine));
        p.drawRect(QRectF(2, 4, 28, 24));
    } else if (name == "OnUndo") {
        curvedArrow(p, false);
    } else if (name == "OnRedo") {
        curvedArrow(p, true);
    } else if (name == "OnZoomIn") {
        magnifier(p, "+");
    } else if (name == "OnZoomLess") {
        magnifier(p, "-");
    } else if (name == "OnZoomYScale" || name == "OnZoomGraphY") {
        magnifier(p, "y");
    } else if (name == "OnZoomGraphX") {
        magnifier(p, "x");
    }
}

// Sizes and positions are fractions of the box, so the same drawing serves the 60-pixel icon and
// the 150-pixel splash logo.
void drawLogo(QPainter &p, const QRectF &box)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 40, 70));
    p.drawRoundedRect(box, box.width() * 0.15, box.width() * 0.15);
    p.setBrush(QColor(230, 240, 250));
    p.drawPath(foilPath(QRectF(box.left() + box.width() * 0.08, box.top() + box.height() * 0.5,
                               box.width() * 0.84, box.height() * 0.3)));
    p.setPen(QPen(warm, box.width() * 0.04, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // Strokes start at 0.22, 0.30 and 0.38 of the height, above the foil's centre line at
        // 0.65, and each rises by 0.04 towards the right.
        const double y = box.top() + box.height() * (0.22 + 0.08 * i);
        p.drawLine(QPointF(box.left() + box.width() * 0.15, y), QPointF(box.right() - box.width() * 0.15, y - box.height() * 0.04));
    }
}

// Doesn't create the folder: if it is missing, the write fails and the result is false.
bool save(const QImage &image, const QString &path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before any text is drawn, because fonts need it. It also removes the Qt options
    // it recognises from argc and argv, so the folder is looked up only after this.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: plumo_make_icons <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Each name must match a branch of drawIcon exactly; a misspelt one would still be saved, as a
    // blank image.
    const QStringList icons = {"new", "open", "save", "OnResetGraphScale", "OnCpView", "OnPolarView", "OnWOppView",
                               "OnStabView", "OnRootLocus", "On3DView", "OnStoreFoil", "OnResetXScale",
                               "OnResetFoilScale", "OnUndo", "OnRedo", "OnZoomIn", "OnZoomLess", "OnZoomYScale",
                               "OnExtractFoil", "OnZoomGraphX", "OnZoomGraphY", "OnXView", "OnYView", "OnZView",
                               "OnIsoView"};
    bool ok = true;
    for (const QString &name : icons) {
        QImage image(32, 32, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it has to be cleared before painting.
        image.fill(Qt::transparent);
        QPainter p(&image);
        drawIcon(name, p);
        p.end();
        // save stands before && ok so that it still runs after an earlier failure.
        ok = save(image, out.filePath(name + ".png")) && ok;
    }

    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        // The inner scope destroys the painter, which ends painting before the image is saved.
        QPainter p(&icon);
        drawLogo(p, QRectF(2, 2, 60, 60));
    }
    ok = save(icon, out.filePath("plumo_64.png")) && ok;

    QImage splash(480, 270, QImage::Format_RGB32);
    // Same colour as the logo's rounded square, which therefore blends into the background and
    // leaves just the foil and strokes visible.
    splash.fill(QColor(20, 40, 70));
    {
        QPainter p(&splash);
        p.setRenderHint(QPainter::Antialiasing);
        drawLogo(p, QRectF(30, 60, 150, 150));
        p.setPen(QColor(230, 240, 250));
        QFont font = p.font();
        font.setPixelSize(44);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(200, 70, 260, 60), Qt::AlignLeft | Qt::AlignVCenter, "Plumo");
        // The painter keeps its own copy of the font, so each change needs another setFont.
        font.setPixelSize(16);
        font.setBold(false);
        p.setFont(font);
        p.drawText(QRectF(200, 130, 260, 70), Qt::AlignLeft | Qt::TextWordWrap,
                   "Foils, wings and planes\nat low Reynolds numbers");
        font.setPixelSize(13);
        p.setFont(font);
        p.drawText(QRectF(200, 210, 260, 30), Qt::AlignLeft, "v6.09.06");
    }
    ok = save(splash, out.filePath("splash.png")) && ok;
    // Exit status: 0 when every image was written, 1 when at least one failed, 2 for a missing
    // argument.
    return ok ? 0 : 1;
}
