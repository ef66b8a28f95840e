// Settings persistence and text export of QGraph.

#include "graph/QGraph.h"

#include "graph/CCurve.h"

#include <QFile>
#include <QSettings>
#include <QTextStream>

namespace {

// Components outside 0..255 (a hand-edited file) would make an invalid colour that paints as
// black; they are held to the nearest valid value instead.
QColor readColor(QSettings &s, const QString &key, int r, int g, int b)
{
    // The default applies only when the key is missing; an entry that is present but not a number
    // converts to 0. With the bounds, 300 becomes 255 and -5 becomes 0.
    const int red = qBound(0, s.value(key + "Red", r).toInt(), 255);
    const int green = qBound(0, s.value(key + "Green", g).toInt(), 255);
    const int blue = qBound(0, s.value(key + "Blue", b).toInt(), 255);
    return QColor(red, green, blue, 255);
}

// Stores a colour as three integers under the suffixes that readColor looks for. Alpha is not
// stored, and readColor gives back an opaque colour.
void writeColor(QSettings &s, const QString &key, const QColor &c)
{
    s.setValue(key + "Red", c.red());
    s.setValue(key + "Green", c.green());
    s.setValue(key + "Blue", c.blue());
}

// Right-aligns the value in at least 13 characters with up to 7 significant digits, so 0.5 becomes
// ten spaces and "0.5". The width is a minimum, and a longer number is not cut. The %1 form
// ignores the locale, so the decimal sign stays a point and cannot clash with the CSV comma.
QString number(double v)
{
    return QString("%1").arg(v, 13, 'g', 7, QChar(' '));
}

} // namespace

// Keys are read inside a group named after the graph, so graphs with different names keep separate
// looks in one store. A missing key takes the default given here. Axis ranges and automatic
// scaling have no key and are not restored.
void QGraph::LoadSettings(QSettings &s)
{
    s.beginGroup(m_GraphName);

    SetAxisColor(readColor(s, "AxisColor", 255, 255, 255));
    SetAxisStyle(s.value("AxisStyle", 0).toInt());
    SetAxisWidth(s.value("AxisWidth", 1).toInt());

    SetTitleColor(readColor(s, "TitleColor", 255, 255, 255));
    SetLabelColor(readColor(s, "LabelColor", 255, 255, 255));

    // One QFont object serves twice: the title font is handed over before the family and size are
    // overwritten for the labels. Bold, italic and other attributes are not stored.
    QFont font;
    font.setFamily(s.value("TitleFontName", "Comic Sans MS").toString());
    font.setPointSize(s.value("TitleFontSize", 8).toInt());
    SetTitleFont(font);
    font.setFamily(s.value("LabelFontName", "Comic Sans MS").toString());
    font.setPointSize(s.value("LabelFontSize", 8).toInt());
    SetLabelFont(font);

    {
        const QColor c = readColor(s, "XMajGridColor", 90, 90, 90);
        const bool show = s.value("XMajGridShow", true).toBool();
        const int style = s.value("XMajGridStyle", 1).toInt();
        const int width = s.value("XMajGridWidth", 1).toInt();
        SetXMajGrid(show, c, style, width);
    }
    {
        const QColor c = readColor(s, "YMajGridColor", 90, 90, 90);
        const bool show = s.value("YMajGridShow", true).toBool();
        const int style = s.value("YMajGridStyle", 1).toInt();
        const int width = s.value("YMajGridWidth", 1).toInt();
        SetYMajGrid(show, c, style, width);
    }
    {
        const QColor c = readColor(s, "XMinGridColor", 50, 50, 50);
        const bool autoUnit = s.value("XMinGridAuto", true).toBool();
        const bool show = s.value("XMinGridShow", false).toBool();
        const int style = s.value("XMinGridStyle", 2).toInt();
        const int width = s.value("XMinGridWidth", 1).toInt();
        // The manual unit is loaded even when the automatic unit is on, so it is still there when
        // the user switches back to manual.
        const double unit = s.value("XMinGridUnit", 0.01).toDouble();
        SetXMinGrid(show, autoUnit, c, style, width, unit);
    }
    {
        const QColor c = readColor(s, "YMinGridColor", 50, 50, 50);
        const bool autoUnit = s.value("YMinGridAuto", true).toBool();
        const bool show = s.value("YMinGridShow", false).toBool();
        const int style = s.value("YMinGridStyle", 2).toInt();
        const int width = s.value("YMinGridWidth", 1).toInt();
        const double unit = s.value("YMinGridUnit", 0.01).toDouble();
        SetYMinGrid(show, autoUnit, c, style, width, unit);
    }

    {
        const QColor c = readColor(s, "BorderColor", 200, 200, 200);
        const int style = s.value("BorderStyle", 0).toInt();
        const int width = s.value("BorderWidth", 2).toInt();
        m_bBorder = s.value("BorderShow", true).toBool();
        SetBorderColor(c);
        SetBorderStyle(style);
        SetBorderWidth(width);
    }

    SetBackColor(readColor(s, "BackColor", 0, 20, 20));

    m_bYInverted = s.value("Inverted", false).toBool();
    // These are row numbers in the variable lists of GraphDlg, so reordering a list changes what a
    // stored number selects.
    m_X = s.value("XVariable", 1).toInt();
    m_Y = s.value("YVariable", 0).toInt();

    // Leaves the graph's group; otherwise the caller's next keys would land inside it.
    s.endGroup();
}

// Writes the same keys that LoadSettings reads. A key renamed or added in one must change in the
// other, or the value falls back to its default on the next load.
void QGraph::SaveSettings(QSettings &s) const
{
    s.beginGroup(m_GraphName);

    writeColor(s, "AxisColor", GetAxisColor());
    s.setValue("AxisStyle", GetAxisStyle());
    s.setValue("AxisWidth", GetAxisWidth());

    writeColor(s, "TitleColor", GetTitleColor());
    writeColor(s, "LabelColor", GetLabelColor());

    const QFont title = GetTitleFont();
    const QFont label = GetLabelFont();
    s.setValue("TitleFontName", title.family());
    s.setValue("TitleFontSize", title.pointSize());
    s.setValue("LabelFontName", label.family());
    s.setValue("LabelFontSize", label.pointSize());

    // The four grid getters below fill these locals in turn, so each grid's values must be written
    // out before the next getter overwrites them.
    bool show = false, autoUnit = false;
    QColor c;
    int style = 0, width = 0;
    double unit = 0.0;

    GetXMajGrid(show, c, style, width);
    writeColor(s, "XMajGridColor", c);
    s.setValue("XMajGridShow", show);
    s.setValue("XMajGridStyle", style);
    s.setValue("XMajGridWidth", width);

    GetYMajGrid(show, c, style, width);
    writeColor(s, "YMajGridColor", c);
    s.setValue("YMajGridShow", show);
    s.setValue("YMajGridStyle", style);
    s.setValue("YMajGridWidth", width);

    GetXMinGrid(show, autoUnit, c, style, width, unit);
    writeColor(s, "XMinGridColor", c);
    s.setValue("XMinGridAuto", autoUnit);
    s.setValue("XMinGridShow", show);
    s.setValue("XMinGridStyle", style);
    s.setValue("XMinGridWidth", width);
    s.setValue("XMinGridUnit", unit);

    GetYMinGrid(show, autoUnit, c, style, width, unit);
    writeColor(s, "YMinGridColor", c);
    s.setValue("YMinGridAuto", autoUnit);
    s.setValue("YMinGridShow", show);
    s.setValue("YMinGridStyle", style);
    s.setValue("YMinGridWidth", width);
    s.setValue("YMinGridUnit", unit);

    writeColor(s, "BorderColor", GetBorderColor());
    s.setValue("BorderStyle", GetBorderStyle());
    s.setValue("BorderWidth", GetBorderWidth());
    s.setValue("BorderShow", m_bBorder);

    writeColor(s, "BackColor", GetBackColor());

    s.setValue("Inverted", m_bYInverted);
    s.setValue("XVariable", m_X);
    s.setValue("YVariable", m_Y);

    s.endGroup();
}

// The device must already be open for writing. Each output row holds point k of each curve;
// without curves only two line ends are written.
bool QGraph::ExportToFile(QIODevice &device, int layout) const
{
    const bool text = (layout == 1);
    QTextStream out(&device);

    // The header loop also finds the longest curve, which sets the number of data rows.
    int maxPoints = 0;
    for (int i = 0; i < GetCurveCount(); ++i) {
        const CCurve *c = GetCurve(i);
        maxPoints = qMax(maxPoints, c->ValidCount());
        QString name;
        c->GetCurveName(name);
        if (text)
            out << "     " << m_XTitle << "       " << name << "    ";
        else
            out << m_XTitle << "," << name << ", , ";
    }
    out << "\n";

    // Stands in for the cell of a curve that has run out of points, so that later curves stay in
    // their columns. The text width is 13 + 5 + 13 + 2 = 33 characters, and the CSV filler has the
    // same three commas as a filled cell. It must change together with the formats below.
    const QString filler = text ? QString(33, QChar(' ')) : QString(", , , ");
    for (int k = 0; k < maxPoints; ++k) {
        for (int i = 0; i < GetCurveCount(); ++i) {
            const CCurve *c = GetCurve(i);
            if (k < c->ValidCount()) {
                if (text)
                    out << number(c->x[k]) << "     " << number(c->y[k]) << "  ";
                else
                    out << number(c->x[k]) << ", " << number(c->y[k]) << ", , ";
            } else {
                out << filler;
            }
        }
        out << "\n";
    }
    out << "\n";
    // The stream buffers its output, so a failed write may show up only here; the status is
    // therefore read after the flush and before the device is closed.
    out.flush();
    const bool written = out.status() == QTextStream::Ok;
    device.close();
    return written;
}
