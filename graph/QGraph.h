#pragma once
// The graph that the program instantiates: a Graph that paints itself with a QPainter, keeps its
// look in the settings store and exports its curves as text or CSV.

#include "graph/Graph.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>

class QIODevice;
class QPainter;
class QSettings;

class QGraph : public Graph
{
public:
    QGraph();
    ~QGraph() override;

    void DrawGraph(QPainter &painter);
    void DrawGraphInRect(const QRect &rect, QPainter &painter);
    void DrawLegend(QPainter &painter, QPoint place, const QFont &font, const QColor &textColor);
    void HighlightPoint(QPainter &painter, const CCurve *curve, int ref);

    void DrawXMinGrid(QPainter &painter);
    void DrawYMinGrid(QPainter &painter);
    void DrawXMajGrid(QPainter &painter);
    void DrawYMajGrid(QPainter &painter);
    void DrawAxes(QPainter &painter);
    // How many ticks of the given pixel spacing one label of labelSize pixels needs: 1, 2, 5, 10 ...
    static int LabelStride(double spacing, int labelSize);
    void DrawXTicks(QPainter &painter);
    void DrawYTicks(QPainter &painter);
    void DrawCurve(int nIndex, QPainter &painter);
    void DrawTitles(QPainter &painter);

    // Splits value into a mantissa of magnitude 1 to below 10 and a decimal exponent.
    static void ExpFormat(double &f, int &exp);
    QPoint GetOffset() const;

    // Tick label texts: the main text and, in the mantissa form, the raised exponent.
    static void XTickLabel(double value, int tickExponent, QString &main, QString &exponent);
    static void YTickLabel(double value, int tickExponent, QString &main, QString &exponent);

    void LoadSettings(QSettings &settings);
    void SaveSettings(QSettings &settings) const;
    void LoadSettings(QSettings *settings) { if (settings) LoadSettings(*settings); }
    void SaveSettings(QSettings *settings) const { if (settings) SaveSettings(*settings); }

    // Writes all curves side by side; layout 1 is fixed-width text, any other CSV. Closes the device;
    // false when a write failed.
    bool ExportToFile(QIODevice &device, int layout) const;

    // Pixel of a value as the grids, axes, ticks and titles place it: offset plus the truncated
    // quotient (curves use xToClient and yToClient).
    int px(double v) const;
    int py(double v) const;

    bool m_bHighlightPoint;

protected:
    QMargins FittedMargins() const override;

private:
    // Boxes of the tick labels painted last, which the titles keep clear of.
    QList<QRect> m_xLabelBoxes, m_yLabelBoxes;

    void DrawXGridFamily(QPainter &painter, double unit, double minorUnit, bool minor,
                         const QColor &color, int style, int width);
    void DrawYGridFamily(QPainter &painter, double unit, double minorUnit, bool minor,
                         const QColor &color, int style, int width);
};
