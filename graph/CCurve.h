#pragma once
// One curve of a graph: a series of (x, y) points with a name and a line style. It grows with its
// data up to MaxPoints, as many points as the longest source it shows (a polar holds 10 000).

#include <QColor>
#include <QObject>
#include <QString>

#include <vector>

class Graph;

class CCurve : public QObject
{
public:
    static constexpr int MaxPoints = 10000;

    CCurve();
    ~CCurve() override;

    // Stores the point at index n. A full curve refuses it and returns false: callers append
    // from sources of any length without checking, so a long source is cut at the capacity.
    bool AppendPoint(double xv, double yv);
    void ResetCurve() { n = 0; }
    int GetCount() const { return n; }
    void GetPoint(int i, double &xv, double &yv, double &zv) const;

    double GetxMin() const;
    double GetxMax() const;
    double GetyMin() const;
    double GetyMax() const;

    // Nearest point in graph units; dist receives the squared distance, 1e40 when empty.
    void GetClosestPoint(double xs, double ys, double &xSel, double &ySel, double &dist, int &nSel) const;
    // Nearest point in pixels of the parent graph; dist receives the squared pixel distance.
    int GetClosestPointIndex(double xs, double ys, double &dist) const;

    QColor GetColor() const { return m_Color; }
    void SetColor(const QColor &c) { m_Color = c; }
    int GetStyle() const { return m_Style; }
    void SetStyle(int s) { m_Style = s; }
    int GetWidth() const { return m_Width; }
    void SetWidth(int w) { m_Width = w; }
    void GetLineStyle(QColor &c, int &style, int &width) const;
    bool IsVisible() const { return m_bIsVisible; }
    void SetVisible(bool on) { m_bIsVisible = on; }
    bool PointsVisible() const { return m_bShowPoints; }
    void ShowPoints(bool on) { m_bShowPoints = on; }
    QString CurveName() const { return m_CurveName; }
    void GetCurveName(QString &name) const { name = m_CurveName; }
    void SetCurveName(const QString &name) { m_CurveName = name; }
    int GetSelected() const { return m_iSelected; }
    void SetSelected(int i) { m_iSelected = i; }

    void Copy(const CCurve *src);

    // The number of points that may be read: the count limited to the points stored, since owners
    // write the count directly.
    int ValidCount() const { return n < 0 ? 0 : (n > int(x.size()) ? int(x.size()) : n); }

    int n;
    std::vector<double> x;
    std::vector<double> y;
    bool m_bShowPoints;
    bool m_bIsVisible;
    QColor m_Color;
    QString m_CurveName;
    int m_Style;
    int m_Width;
    int m_iSelected;
    Graph *m_pParentGraph;
};
