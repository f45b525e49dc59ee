#pragma once

#include <QColor>
#include <QGradientStops>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QVector>
#include <map>
#include <optional>
#include <vector>

namespace tovik::seal_art {

// Four seals drawn as small watch faces: a steel bezel with screws, a dial, a minute
// track, batons and a design of their own, as an ordered list of vector layers in a
// 64 x 64 box (centre (32, 32), y down). Earned faces are steel and glass; locked ones
// hollow outlines in faint white. The caller fits the box into its drawing.
namespace RorivorSeal {

// How a layer's inside or outline is shaded. Box paints take their geometry from the
// bounding box of the layer's path.
struct Paint {
    enum class Kind { color, linear, radial, radialBox, linearBox };
    Kind kind = Kind::color;
    QColor color;
    QGradientStops stops;
    QPointF start; // linear: start point (box: unit point); radial: centre
    QPointF end;   // linear: end point (box: unit point)
    double radius = 0;
    double ux = 0, uy = 0, k = 0; // radialBox

    static Paint solid(QColor c) { return {Kind::color, c}; }
    QBrush brush(const QRectF& box) const;
};

struct Layer {
    QPainterPath path;
    std::optional<Paint> fill;
    std::optional<Paint> stroke;
    double width = 0;
    double opacity = 1;
    double dx = 0;
    double dy = 0;
    double blur = 0;
    std::optional<QPainterPath> clip;
    Qt::PenCapStyle cap = Qt::RoundCap;
    QVector<qreal> dash;
};

struct Hand {
    QPainterPath left, right, all;
};

struct HandSpec {
    double a = 0;
    double len = 0;
    double wid = 0;
    std::optional<QColor> tip;
};

// Seal id to design name: "monologue", "hundredth", "everywhere", "clean-take" ("clean").
const std::map<QString, QString>& ids();

// Paints the seal's face into the painter, already fitted to the design box; an id that
// is not one of the four draws nothing.
void draw(const QString& id, bool locked, QPainter& painter);
// Paints layers in order, each on a copy of the painter's state.
void paint(const std::vector<Layer>& layers, QPainter& painter);
// The face's layers, first drawn first; empty for a design without a look.
std::vector<Layer> layers(const QString& design, bool locked);

// The bezel's octagon, the outer shape of every face (flat sides 27 from the centre).
const QPainterPath& outline();
constexpr double bezelR = 29.224589407894637;
Paint dial(const QString& palette);
QPainterPath adding(const std::vector<QPainterPath>& paths);
Hand hand(double a, double len, double wid, double tail);
void hands(std::vector<Layer>& layers, const std::vector<HandSpec>& specs, QColor cap);
// Stroke-drawn digits centred on x from `top` down; only "1" and "0" have shapes.
QPainterPath number(const QString& text, double x, double top, double h, double gap);

} // namespace RorivorSeal

} // namespace tovik::seal_art
