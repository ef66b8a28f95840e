/*
 * A QPainter opened on the device sends its calls to the single engine the device holds, which
 * appends plain values to lists instead of producing pixels. Pen changes come in through
 * updateState and are cached, and a line or text recorded afterwards takes the colour of that
 * cached pen. Tests paint first, then filter the lists by colour or read them directly. Neither
 * begin nor end clears the lists, so several painting sessions on one device add up.
 */
#pragma once
// A paint device that records lines, rectangles and texts with the pen they were drawn with,
// so that tests can check tick labels and legends without reading rasterised glyphs.

#include <QLine>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

struct RecordedText
{
    QString text;
    QPoint pos; // baseline start
    QColor color;
};

struct RecordedLine
{
    QLine line;
    QColor color;
};

class RecordingEngine : public QPaintEngine
{
public:
    // AllFeatures makes QPainter leave transforms to the engine, which ignores them, so recorded
    // coordinates are those given to the painter.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen) pen = state.pen();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i) this->lines.append({lines[i], pen.color()});
    }
    void drawLines(const QLineF *lines, int count) override
    {
        // toLine rounds each coordinate to the nearest integer, so an end at 9.6 is recorded as
        // 10.
        for (int i = 0; i < count; ++i) this->lines.append({lines[i].toLine(), pen.color()});
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i) this->rects.append(rects[i]);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i) this->rects.append(rects[i].toRect());
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        texts.append({item.text(), p.toPoint(), pen.color()});
    }

    QPen pen;
    QList<RecordedText> texts;
    QList<RecordedLine> lines;
    // Kept without a colour, so unlike lines and texts they cannot be filtered by pen.
    QList<QRect> rects;
};

class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(int w, int h) : m_w(w), m_h(h) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &engine() const { return m_engine; }

    QList<RecordedText> textsIn(const QColor &c) const
    {
        QList<RecordedText> out;
        for (const RecordedText &t : m_engine.texts)
            if (t.color == c) out.append(t);
        return out;
    }
    QList<RecordedLine> linesIn(const QColor &c) const
    {
        QList<RecordedLine> out;
        for (const RecordedLine &l : m_engine.lines)
            if (l.color == c) out.append(l);
        return out;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_w;
        case PdmHeight: return m_h;
        // 25.4 mm per inch at 96 dpi in whole numbers: 200 pixels give 50800 / 960 = 52 mm,
        // truncated.
        case PdmWidthMM: return m_w * 254 / 960;
        case PdmHeightMM: return m_h * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int m_w, m_h;
    // Mutable because paintEngine is const in QPaintDevice but has to return a pointer through
    // which painting changes the lists.
    mutable RecordingEngine m_engine;
};
