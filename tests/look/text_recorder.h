#pragma once
// What a widget hands to the paint engine as text when it paints: each string as drawn (after
// any eliding the style did) and the box it takes, in the rendered widget's coordinates.
// Text laid out by a document (edit boxes) comes as glyphs without characters; it is read
// from the document's layout instead.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>
#include <climits>
#include <vector>

namespace palvex::test {

struct DrawnText {
    QString text;
    QRectF box;
};

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : size_(size), engine_(this) {}

    // Everything `w` paints as text (its children included).
    static std::vector<DrawnText> of(QWidget* w)
    {
        TextRecorder r(w->size());
        w->render(&r, QPoint(), QRegion(), QWidget::DrawChildren);
        return r.drawn;
    }

    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&engine_); }
    std::vector<DrawnText> drawn;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* r) : QPaintEngine(AllFeatures), r_(r) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& s) override
        {
            if (s.state() & DirtyTransform)
                t_ = s.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            r_->drawn.push_back({item.text(), t_.mapRect(box)});
        }
        Type type() const override { return User; }

    private:
        TextRecorder* r_;
        QTransform t_;
    };

    QSize size_;
    Engine engine_;
};

} // namespace palvex::test
