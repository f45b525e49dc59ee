#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/draw/paint.h"
#include "ui/draw/shape.h"
#include "ui/text/styled_text.h"
#include "ui/view/environment.h"
#include "ui/view/view.h"

namespace tovik::ui {

class TextLayout;

// Text resolved for a canvas: measured once, drawn where the caller says.
struct ResolvedText {
    std::shared_ptr<const TextLayout> layout;
    QSizeF size() const;
    double firstBaseline() const;
};

// Immediate drawing for canvases (the pill's frame, seals, waveforms): fills and
// strokes of paths, clips, opacity, transforms, blur and shadow filters, and text.
// copy() gives a context whose changes do not reach this one, the way the Parts
// copy a graphics context; its filters apply to what is drawn in the copy.
class GraphicsContext {
public:
    GraphicsContext(QPainter& painter, double scale, const Environment& env);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Runs body on a copy of this context.
    void copy(const std::function<void(GraphicsContext&)>& body);

    void setOpacity(double alpha);
    double opacity() const;
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void clip(const QPainterPath& path);
    // Filters for what this context draws from now on.
    void addBlur(double radius);
    void addShadow(const Color& color, double radius, QPointF offset = {});
    void setBlendMode(QPainter::CompositionMode mode);

    void fill(const QPainterPath& path, const Paint& paint);
    void stroke(const QPainterPath& path, const Paint& paint, const StrokeStyle& style);
    void stroke(const QPainterPath& path, const Paint& paint, double lineWidth);
    void drawImage(const QImage& image, const QRectF& rect);

    ResolvedText resolve(const StyledText& text) const;
    // Draws text with the anchor point of its box at a point.
    void draw(const ResolvedText& text, QPointF at, UnitPoint anchor = UnitPoint::center());

    const Environment& environment() const { return m_env; }
    QPainter& painter();
    // Device pixels per point of the surface drawn on (the render scale, not the transform's).
    double pixelScale() const { return m_scale; }

private:
    GraphicsContext(GraphicsContext& parent);
    void beginLayer();
    void endLayer();
    // Records what a filtered layer has been drawn on (device pixels).
    void noteDrawn(const QRectF& rect);
    void noteDrawnOnDevice(const QRectF& device);

    QPainter* m_painter;
    double m_scale;
    const Environment& m_env;
    GraphicsContext* m_parent = nullptr;
    // A filtered copy draws into its own layer, composited when the copy ends.
    std::unique_ptr<QImage> m_layer;
    std::unique_ptr<QPainter> m_layerPainter;
    QRectF m_drawn;
    double m_blur = 0;
    std::vector<std::tuple<QColor, double, QPointF>> m_shadows;
    QPainter::CompositionMode m_blend = QPainter::CompositionMode_SourceOver;
    double m_layerOpacity = 1;
    // A layer begun while the canvas is only recorded for comparison: its drawing goes to
    // the recording, its filters in as a mark.
    bool m_recordedLayer = false;
};

// What a canvas's drawing depends on besides its size and the environment's own fields
// (colour scheme, font, foreground...): any value with ==, most often a tuple of what the
// body captures. Two passes whose canvases have equal inputs draw the same, so the canvas
// is neither drawn again to be compared nor repainted. A body that reads anything else (a
// model, a buffer, an image that is altered in place, a custom environment value) must put
// it in the inputs, or take none and be compared by recording what it draws.
class CanvasInputs {
public:
    template <typename T>
        requires std::equality_comparable<T>
    explicit CanvasInputs(T value)
        : m_value(std::make_shared<const T>(std::move(value))),
          m_type(&typeid(T)),
          m_equal([](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); })
    {
    }

    bool operator==(const CanvasInputs& other) const
    {
        return *m_type == *other.m_type && (m_value == other.m_value || m_equal(m_value.get(), other.m_value.get()));
    }

private:
    std::shared_ptr<const void> m_value;
    const std::type_info* m_type;
    bool (*m_equal)(const void*, const void*);
};

// How far a canvas's drawing goes: up to `reach` points past its frame (a glow, a shadow), and
// whether it draws only what comes out the same when a repaint clips its rows short (plain
// colours, glyphs, images laid on whole device pixels; no gradient, no resampled image).
// `exactOnWholePixels`: the same, but only while the frame lies on whole device pixels (a
// picture of the frame's size in pixels, copied).
struct CanvasBounds {
    double reach = 96;
    bool exactInPart = false;
    bool exactOnWholePixels = false;
};

// A view that fills its frame with immediate drawing; the body gets the context
// and the size, with the origin at the view's top-left corner.
View Canvas(std::function<void(GraphicsContext&, QSizeF)> body);
// The same, drawing only from its inputs (see CanvasInputs).
View Canvas(CanvasInputs inputs, std::function<void(GraphicsContext&, QSizeF)> body);
// The same, drawing within its bounds.
View Canvas(CanvasInputs inputs, CanvasBounds bounds, std::function<void(GraphicsContext&, QSizeF)> body);
// A canvas whose body paints every pixel of its frame with opaque colour (a picture without
// transparency drawn over the whole frame): what lies under it is neither cleared first nor
// needed, as under an opaque fill.
View OpaqueCanvas(std::optional<CanvasInputs> inputs, std::function<void(GraphicsContext&, QSizeF)> body);
// The same for a body that paints opaque every pixel of its frame inset by `inset` points on
// each side (an opaque picture with rounded corners, a soft edge or a shadow around it).
View OpaqueCanvas(std::optional<CanvasInputs> inputs, double inset, std::function<void(GraphicsContext&, QSizeF)> body);
// The same, drawing within its bounds.
View OpaqueCanvas(std::optional<CanvasInputs> inputs, double inset, CanvasBounds bounds,
                  std::function<void(GraphicsContext&, QSizeF)> body);

} // namespace tovik::ui
