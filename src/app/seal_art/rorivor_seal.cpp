#include "app/seal_art/rorivor_seal.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "ui/draw/blur.h"

namespace tovik::seal_art::RorivorSeal {

namespace {

using Kind = Paint::Kind;

QColor rgb(unsigned v, double alpha = 1)
{
    QColor c(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
    c.setAlphaF(float(alpha));
    return c;
}
QColor white(double alpha = 1) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }
QColor black(double alpha = 1) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }

constexpr double kDegree = M_PI / 180;

QPointF at(double r, double a) { return {32 + r * std::sin(a * kDegree), 32 - r * std::cos(a * kDegree)}; }
QPointF from(QPointF c, double r, double a) { return {c.x() + r * std::sin(a * kDegree), c.y() - r * std::cos(a * kDegree)}; }

QPainterPath circle(double r, QPointF c = {32, 32})
{
    QPainterPath p;
    p.addEllipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    return p;
}

QPainterPath line(QPointF a, QPointF b)
{
    QPainterPath p;
    p.moveTo(a);
    p.lineTo(b);
    return p;
}

QPainterPath octagon(double radius)
{
    QPainterPath p;
    for (int i = 0; i < 8; ++i) {
        const QPointF c = at(radius, i * 45 + 22.5);
        i == 0 ? p.moveTo(c) : p.lineTo(c);
    }
    p.closeSubpath();
    return p;
}

QPainterPath roundedRect(double x, double y, double w, double h, double r)
{
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

Paint linear(QGradientStops stops, QPointF a, QPointF b)
{
    Paint p{Kind::linear};
    p.stops = std::move(stops);
    p.start = a;
    p.end = b;
    return p;
}
Paint radial(QGradientStops stops, QPointF c, double r)
{
    Paint p{Kind::radial};
    p.stops = std::move(stops);
    p.start = c;
    p.radius = r;
    return p;
}
Paint radialBox(QGradientStops stops, double ux, double uy, double k)
{
    Paint p{Kind::radialBox};
    p.stops = std::move(stops);
    p.ux = ux;
    p.uy = uy;
    p.k = k;
    return p;
}
Paint linearBox(QGradientStops stops, QPointF a, QPointF b)
{
    Paint p{Kind::linearBox};
    p.stops = std::move(stops);
    p.start = a;
    p.end = b;
    return p;
}

// The constant paints and colours, made once.
struct Paints {
    Paint steel = linear({{0, rgb(0xF4F7F8)}, {0.35, rgb(0xD2D8DB)}, {0.7, rgb(0x9AA3A7)}, {1, rgb(0x6C7478)}}, {14, 5}, {46, 60});
    Paint shine = radial({{0, white(0.45)}, {1, white(0)}}, {22, 15}, 40);
    Paint chamfer = linear({{0, white(0.95)}, {0.5, white(0.30)}, {1, rgb(0x2E3437, 0.9)}}, {10, 8}, {54, 58});
    Paint recess = linear({{0, black(0.75)}, {0.45, black(0.20)}, {1, white(0.75)}}, {16, 14}, {48, 52});
    Paint screw = radialBox({{0, rgb(0xFFFFFF)}, {0.5, rgb(0xC3CACE)}, {1, rgb(0x6E777B)}}, 0.35, 0.3, 0.75);
    Paint baton = linear({{0, rgb(0xFFFFFF)}, {0.45, rgb(0xD5DBDE)}, {1, rgb(0x8D969A)}}, {20, 12}, {44, 52});
    Paint dialGlow = radial({{0, white(0.10)}, {1, white(0)}}, {26, 22}, 22);
    Paint glass = linear({{0, white(0.16)}, {0.42, white(0)}, {1, white(0)}}, {14, 12}, {44, 50});
    Paint sub = radialBox({{0, rgb(0x132A47)}, {1, rgb(0x081322)}}, 0.45, 0.4, 0.7);
    Paint disc = linearBox({{0, rgb(0xF9FAF8)}, {1, rgb(0xD6DAD9)}}, {0.5, 0}, {0.5, 1});
    QColor mint = rgb(0x45F0BC);
    QColor faint = white(0.32);
    QColor ghost = white(0.12);
    QColor hollow = white(0.03);
    QColor dashColor = white(0.30);
    // The dials' own inks: the teal ticks, the steel caps of the hands and their lit and
    // shaded halves, the date window's digits, the sub-dial's ring and pivot, the salmon
    // dial's arc and blue hands, the screws' slots and the dial's ground.
    QColor tealTick = rgb(0x0B3B33);
    QColor handCap = rgb(0x5B6468);
    QColor handLit = rgb(0xF6F8F9);
    QColor handShaded = rgb(0x9BA4A9);
    QColor digits = rgb(0x121416);
    QColor subRing = rgb(0xDCE4E8, 0.75);
    QColor subPivot = rgb(0xE9EEF0);
    QColor salmonInk = rgb(0x2A1A14);
    QColor salmonInkSoft = rgb(0x2A1A14, 0.6);
    QColor salmonHands = rgb(0x1F2D4D);
    QColor screwSlot = rgb(0x1E2224, 0.75);
    QColor dialGround = rgb(0x16191B);
};

const Paints& paints()
{
    static const Paints made; // a thread-safe one-time initialiser
    return made;
}

struct Look {
    QString dial;
    bool sun = true;
    QColor ink;
    QColor inkSoft;
    std::vector<int> bare; // hours without a baton
};

const std::map<QString, Look>& looks()
{
    static const std::map<QString, Look> table = {
        {QStringLiteral("monologue"), {QStringLiteral("teal"), true, white(), white(0.55), {6}}},
        {QStringLiteral("hundredth"), {QStringLiteral("black"), false, white(), white(0.55), {3, 9}}},
        {QStringLiteral("everywhere"), {QStringLiteral("blue"), true, white(), white(0.55), {3, 6, 9}}},
        {QStringLiteral("clean"), {QStringLiteral("salmon"), true, paints().salmonInk, paints().salmonInkSoft, {}}},
    };
    return table;
}

Layer fillLayer(QPainterPath path, Paint paint, double opacity = 1)
{
    Layer l;
    l.path = std::move(path);
    l.fill = std::move(paint);
    l.opacity = opacity;
    return l;
}

Layer strokeLayer(QPainterPath path, Paint paint, double width, Qt::PenCapStyle cap = Qt::RoundCap, double opacity = 1)
{
    Layer l;
    l.path = std::move(path);
    l.stroke = std::move(paint);
    l.width = width;
    l.cap = cap;
    l.opacity = opacity;
    return l;
}

// The closed shape between an arc at `outer` from a0 to a1 in 1-degree steps and the
// same arc back at `inner`.
void addBand(QPainterPath& p, double a0, double a1, double outer, double inner)
{
    const int n = int(std::lround(a1 - a0));
    for (int i = 0; i <= n; ++i) {
        const QPointF c = at(outer, a0 + i);
        i == 0 ? p.moveTo(c) : p.lineTo(c);
    }
    for (int i = n; i >= 0; --i)
        p.lineTo(at(inner, a0 + i));
    p.closeSubpath();
}

void minuteTrack(std::vector<Layer>& out, const QString& design, QColor ink, QColor inkSoft, double majorOpacity)
{
    const bool hundredth = design == QStringLiteral("hundredth");
    const int n = hundredth ? 100 : 60;
    const int m = hundredth ? 10 : 5;
    QPainterPath minor, major;
    for (int i = 0; i < n; ++i) {
        const double a = i * 360.0 / n;
        if (i % m == 0) {
            major.moveTo(at(17.7, a));
            major.lineTo(at(19.7, a));
        } else {
            minor.moveTo(at(18.5, a));
            minor.lineTo(at(19.7, a));
        }
    }
    out.push_back(strokeLayer(minor, Paint::solid(inkSoft), 0.26, Qt::FlatCap));
    out.push_back(strokeLayer(major, Paint::solid(ink), 0.5, Qt::FlatCap, majorOpacity));
}

QPainterPath batons(const Look& look)
{
    QPainterPath p;
    for (int h = 0; h < 12; ++h) {
        if (std::find(look.bare.begin(), look.bare.end(), h) != look.bare.end())
            continue;
        if (h == 0) {
            for (const double x : {31.05, 32.95}) {
                p.moveTo(x, 19.4);
                p.lineTo(x, 15.4);
            }
        } else {
            p.moveTo(at(13, h * 30));
            p.lineTo(at(16.6, h * 30));
        }
    }
    return p;
}

// A locked face's hands: a bare line from radius 16 at `minute` to the centre and from
// the centre to radius 10 at `hour`.
QPainterPath bareHands(double minute, double hour)
{
    QPainterPath p;
    p.moveTo(at(16, minute));
    p.lineTo(32, 32);
    p.lineTo(at(10, hour));
    return p;
}

const std::vector<HandSpec>& tenTen()
{
    static const std::vector<HandSpec> specs = {{305, 10.4, 2.3, std::nullopt}, {60, 16.4, 1.85, std::nullopt}};
    return specs;
}

void designLayers(std::vector<Layer>& out, const QString& design, bool locked)
{
    const Paints& k = paints();
    if (design == QStringLiteral("monologue")) {
        QPainterPath band;
        addBand(band, 0, 30, 19.8, 17.6);
        out.push_back(fillLayer(band, Paint::solid(locked ? k.ghost : k.mint), locked ? 1 : 0.92));
        QPainterPath ticks;
        for (int a = 0; a <= 30; a += 6) {
            ticks.moveTo(at(17.6, a));
            ticks.lineTo(at(19.8, a));
        }
        out.push_back(strokeLayer(ticks, Paint::solid(locked ? white(0.18) : k.tealTick), 0.35, Qt::FlatCap));
        static constexpr double heights[] = {1.2, 2.6, 4.2, 2.2, 3.6, 1.8, 1.0};
        QPainterPath wave;
        for (int i = 0; i < 7; ++i) {
            const double x = 28.4 + 1.2 * i;
            wave.moveTo(x, 40.6 - heights[i] / 2);
            wave.lineTo(x, 40.6 + heights[i] / 2);
        }
        out.push_back(strokeLayer(wave, Paint::solid(locked ? k.faint : white(0.85)), 0.6, Qt::FlatCap));
        if (locked)
            out.push_back(strokeLayer(bareHands(30, 300), Paint::solid(k.faint), 1.2));
        else
            hands(out, {{300, 10.6, 2.4, std::nullopt}, {30, 16.4, 1.9, k.mint}}, k.handCap);
        return;
    }
    if (design == QStringLiteral("hundredth")) {
        const QPainterPath digits = number(QStringLiteral("100"), 32, 28.8, 6.4, 1.3);
        if (locked) {
            out.push_back(strokeLayer(roundedRect(17.8, 26, 28.4, 12, 1.2), Paint::solid(k.faint), 0.6));
            out.push_back(strokeLayer(digits, Paint::solid(k.faint), 1.3, Qt::FlatCap));
        } else {
            const QPainterPath window = roundedRect(17.7, 25.9, 28.6, 12.2, 1.3);
            Layer shadow = fillLayer(window, Paint::solid(black()), 0.6);
            shadow.dx = 0.35;
            shadow.dy = 0.6;
            shadow.blur = 0.45;
            out.push_back(shadow);
            out.push_back(fillLayer(window, k.baton));
            for (int j = 0; j < 3; ++j) {
                out.push_back(fillLayer(roundedRect(19 + 9 * j, 27.2, 8, 9.6, 0.5), k.disc));
                out.push_back(strokeLayer(line({19.0 + 9 * j, 27.55}, {27.0 + 9 * j, 27.55}), Paint::solid(black(0.35)), 0.7,
                                          Qt::FlatCap));
            }
            out.push_back(strokeLayer(window, Paint::solid(white(0.70)), 0.3));
            out.push_back(strokeLayer(digits, Paint::solid(k.digits), 1.3, Qt::FlatCap));
        }
        QPainterPath marker;
        marker.moveTo(at(19.8, -1.6));
        for (const double a : {-0.8, 0.0, 0.8, 1.6})
            marker.lineTo(at(19.8, a));
        for (const double a : {1.6, 0.8, 0.0, -0.8, -1.6})
            marker.lineTo(at(17.6, a));
        marker.closeSubpath();
        out.push_back(fillLayer(marker, Paint::solid(locked ? k.ghost : k.mint)));
        return;
    }
    if (design == QStringLiteral("everywhere")) {
        static const std::pair<QPointF, double> dials[] = {{{22.4, 32}, 50}, {{41.6, 32}, 200}, {{32, 41.6}, 320}};
        for (const auto& [c, a] : dials) {
            if (locked) {
                out.push_back(strokeLayer(circle(5.3, c), Paint::solid(k.faint), 0.6));
                out.push_back(strokeLayer(line(c, from(c, 4, a)), Paint::solid(k.faint), 0.7));
                continue;
            }
            Layer shadow = fillLayer(circle(5.5, c), Paint::solid(black(0.35)));
            shadow.dx = -0.2;
            shadow.dy = -0.3;
            out.push_back(shadow);
            out.push_back(fillLayer(circle(5.3, c), k.sub));
            QPainterPath rings;
            for (const double r : {0.9, 1.52, 2.14, 2.76, 3.38, 4.0, 4.62})
                rings.addEllipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
            out.push_back(strokeLayer(rings, Paint::solid(white()), 0.16, Qt::RoundCap, 0.16));
            out.push_back(strokeLayer(circle(5.3, c), Paint::solid(k.subRing), 0.4));
            QPainterPath ticks;
            for (int i = 0; i < 12; ++i) {
                ticks.moveTo(from(c, 4.1, i * 30));
                ticks.lineTo(from(c, 5, i * 30));
            }
            out.push_back(strokeLayer(ticks, Paint::solid(white(0.70)), 0.25, Qt::FlatCap));
            out.push_back(strokeLayer(line(from(c, 1.2, a + 180), from(c, 4.3, a)), Paint::solid(white()), 0.55));
            out.push_back(fillLayer(circle(0.6, c), Paint::solid(k.subPivot)));
        }
        if (locked)
            out.push_back(strokeLayer(bareHands(60, 305), Paint::solid(k.faint), 1.2));
        else
            hands(out, tenTen(), k.handCap);
        return;
    }
    if (design == QStringLiteral("clean")) {
        QPainterPath arc;
        for (int i = 0; i <= 180; ++i)
            i == 0 ? arc.moveTo(at(18.9, i)) : arc.lineTo(at(18.9, i));
        out.push_back(strokeLayer(arc, Paint::solid(locked ? k.faint : k.salmonInk), 1.15, Qt::FlatCap, locked ? 1 : 0.85));
        if (locked) {
            QPainterPath p = bareHands(60, 305);
            p.moveTo(32, 28);
            p.lineTo(32, 50);
            out.push_back(strokeLayer(p, Paint::solid(k.faint), 0.9));
            return;
        }
        const QColor blue = k.salmonHands;
        hands(out, tenTen(), blue);
        const QPainterPath seconds = line({32, 27}, {32, 50.6});
        Layer shade = strokeLayer(seconds, Paint::solid(black()), 0.55, Qt::RoundCap, 0.35);
        shade.dx = 0.4;
        shade.dy = 0.7;
        out.push_back(shade);
        out.push_back(strokeLayer(seconds, Paint::solid(blue), 0.55, Qt::FlatCap));
        out.push_back(fillLayer(circle(0.95, {32, 28.4}), Paint::solid(blue)));
        out.push_back(fillLayer(circle(0.75), Paint::solid(blue)));
    }
}

QRectF strokedBounds(const Layer& layer)
{
    QRectF box = layer.path.boundingRect();
    if (layer.stroke && layer.width > 0)
        box.adjust(-layer.width, -layer.width, layer.width, layer.width);
    return box;
}

double deviceScale(const QPainter& p)
{
    const QTransform& t = p.transform();
    return std::max(1e-6, std::hypot(t.m11(), t.m12()));
}

int subpaths(const QPainterPath& path)
{
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        n += path.elementAt(i).isMoveTo();
    return n;
}

void paintLayer(QPainter& p, const Layer& layer)
{
    const QRectF box = layer.path.boundingRect();
    if (layer.fill)
        p.fillPath(layer.path, layer.fill->brush(box));
    if (layer.stroke && layer.width > 0) {
        // A dense texture of lines a little over a pixel wide (the dial's grid, the brushed
        // steel) is drawn as hairlines carrying the same ink: outlining hundreds of short
        // strokes costs most of a face's time and shows no difference at that width.
        const double device = layer.width * deviceScale(p);
        if (device > 1 && device <= 1.6 && layer.dash.isEmpty() && subpaths(layer.path) > 64) {
            p.save();
            p.setOpacity(std::min(1.0, p.opacity() * device));
            QPen hairline(layer.stroke->brush(box), 0, Qt::SolidLine, layer.cap, Qt::RoundJoin);
            p.strokePath(layer.path, hairline);
            p.restore();
            return;
        }
        QPen pen(layer.stroke->brush(box), layer.width, Qt::SolidLine, layer.cap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        if (!layer.dash.isEmpty()) {
            // The pen's dashes count in line widths; ours are in design units.
            QVector<qreal> dashes;
            for (const qreal d : layer.dash)
                dashes.append(d / layer.width);
            pen.setDashPattern(dashes);
            pen.setDashOffset(0);
        }
        p.strokePath(layer.path, pen);
    }
}

// A blurred layer is painted into a small image over its own device pixels only, blurred
// there and laid back: a face has at most three of them, each a few pixels across.
void paintBlurred(QPainter& p, const Layer& layer)
{
    const QTransform t = p.transform();
    const double sigma = ui::sigmaForRadius(layer.blur) * deviceScale(p);
    const int margin = int(std::ceil(3 * sigma)) + 1;
    const QRect area = t.mapRect(strokedBounds(layer)).toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (area.isEmpty())
        return;
    // A wide blur loses nothing drawn at half the resolution: a quarter of the pixels.
    const int factor = sigma >= 2 ? 2 : 1;
    QImage image((area.size() + QSize(factor - 1, factor - 1)) / factor, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter inner(&image);
        inner.setRenderHints(p.renderHints());
        inner.setTransform(t * QTransform::fromTranslate(-area.left(), -area.top()) * QTransform::fromScale(1.0 / factor, 1.0 / factor));
        paintLayer(inner, layer);
    }
    ui::gaussianBlur(image, sigma / factor);
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(area.topLeft(), QSizeF(image.size() * factor)), image);
    p.restore();
}

} // namespace

QBrush Paint::brush(const QRectF& box) const
{
    switch (kind) {
    case Kind::color:
        return QBrush(color);
    case Kind::linear: {
        QLinearGradient g(start, end);
        g.setStops(stops);
        return QBrush(g);
    }
    case Kind::radial: {
        QRadialGradient g(start, radius);
        g.setStops(stops);
        return QBrush(g);
    }
    case Kind::radialBox: {
        QRadialGradient g(QPointF(box.left() + ux * box.width(), box.top() + uy * box.height()),
                          k * std::max(box.width(), box.height()));
        g.setStops(stops);
        return QBrush(g);
    }
    case Kind::linearBox: {
        const auto map = [&](QPointF u) { return QPointF(box.left() + u.x() * box.width(), box.top() + u.y() * box.height()); };
        QLinearGradient g(map(start), map(end));
        g.setStops(stops);
        return QBrush(g);
    }
    }
    return {};
}

const std::map<QString, QString>& ids()
{
    static const std::map<QString, QString> table = {
        {QStringLiteral("monologue"), QStringLiteral("monologue")},
        {QStringLiteral("hundredth"), QStringLiteral("hundredth")},
        {QStringLiteral("everywhere"), QStringLiteral("everywhere")},
        {QStringLiteral("clean-take"), QStringLiteral("clean")},
    };
    return table;
}

const QPainterPath& outline()
{
    static const QPainterPath path = octagon(bezelR);
    return path;
}

Paint dial(const QString& palette)
{
    static const std::map<QString, std::array<unsigned, 3>> palettes = {
        {QStringLiteral("teal"), {0x1C7566, 0x0E4A41, 0x072A25}},
        {QStringLiteral("blue"), {0x2F5F94, 0x183A60, 0x0C1E35}},
        {QStringLiteral("salmon"), {0xF2BCA3, 0xDE8E70, 0xB5634A}},
    };
    const auto it = palettes.find(palette);
    const std::array<unsigned, 3> c = it != palettes.end() ? it->second : std::array<unsigned, 3>{0x2C3033, 0x16191B, 0x0A0B0C};
    return radial({{0, rgb(c[0])}, {0.55, rgb(c[1])}, {1, rgb(c[2])}}, {27, 24}, 27);
}

QPainterPath adding(const std::vector<QPainterPath>& paths)
{
    QPainterPath out;
    for (const QPainterPath& p : paths)
        out.addPath(p);
    return out;
}

Hand hand(double a, double len, double wid, double tail)
{
    const QPointF tip = at(len, a);
    const QPointF back = at(tail, a + 180);
    const QPointF lift = 0.22 * (tip - QPointF(32, 32));
    const QPointF left = at(wid / 2, a - 90) + lift;
    const QPointF right = at(wid / 2, a + 90) + lift;
    const auto closed = [](std::initializer_list<QPointF> points) {
        QPainterPath p;
        bool first = true;
        for (const QPointF& c : points) {
            first ? p.moveTo(c) : p.lineTo(c);
            first = false;
        }
        p.closeSubpath();
        return p;
    };
    return {closed({back, left, tip}), closed({back, tip, right}), closed({back, left, tip, right})};
}

void hands(std::vector<Layer>& out, const std::vector<HandSpec>& specs, QColor cap)
{
    const Paints& k = paints();
    for (const HandSpec& spec : specs) {
        const Hand h = hand(spec.a, spec.len, spec.wid, 2.4);
        Layer shadow = fillLayer(h.all, Paint::solid(black()), 0.45);
        shadow.dx = 0.45;
        shadow.dy = 0.8;
        shadow.blur = 0.45;
        out.push_back(shadow);
        out.push_back(fillLayer(h.left, Paint::solid(k.handLit)));
        out.push_back(fillLayer(h.right, Paint::solid(k.handShaded)));
        out.push_back(strokeLayer(h.all, Paint::solid(black(0.35)), 0.25));
        if (spec.tip)
            out.push_back(strokeLayer(line(at(0.62 * spec.len, spec.a), at(spec.len - 1.2, spec.a)), Paint::solid(*spec.tip), 0.75,
                                      Qt::FlatCap));
    }
    out.push_back(fillLayer(circle(1.45), k.screw));
    out.push_back(strokeLayer(circle(1.45), Paint::solid(black(0.40)), 0.25));
    out.push_back(fillLayer(circle(0.45), Paint::solid(cap)));
}

QPainterPath number(const QString& text, double x, double top, double h, double gap)
{
    const auto width = [h](QChar c) { return c == QLatin1Char('1') ? 0.3 * h : 0.56 * h; };
    double total = 0;
    for (const QChar c : text)
        total += width(c);
    total += (0.2 * h + gap) * std::max<qsizetype>(0, text.size() - 1);
    QPainterPath out;
    double pen = x - total / 2;
    for (const QChar c : text) {
        const double w = width(c);
        if (c == QLatin1Char('1')) {
            out.moveTo(pen, top + 0.24 * h);
            out.lineTo(pen + w, top);
            out.lineTo(pen + w, top + h);
        } else if (c == QLatin1Char('0')) {
            const double r = w / 2;
            const double cx = pen + r;
            for (int i = 0; i <= 36; ++i) {
                const double t = (180 + i * 5) * kDegree;
                const QPointF p(cx + r * std::cos(t), top + r + r * std::sin(t));
                i == 0 ? out.moveTo(p) : out.lineTo(p);
            }
            for (int i = 0; i <= 36; ++i) {
                const double t = (i * 5) * kDegree;
                out.lineTo(cx + r * std::cos(t), top + h - r + r * std::sin(t));
            }
            out.closeSubpath();
        }
        pen += w + 0.2 * h + gap;
    }
    return out;
}

std::vector<Layer> layers(const QString& design, bool locked)
{
    const auto found = looks().find(design);
    if (found == looks().end())
        return {};
    const Look& look = found->second;
    const Paints& k = paints();
    const QPainterPath& octa = outline();
    std::vector<Layer> out;
    out.reserve(90);

    if (locked) {
        Layer rim = fillLayer(octa, Paint::solid(k.hollow));
        rim.stroke = Paint::solid(k.dashColor);
        rim.width = 0.9;
        rim.dash = {2.2, 2.2};
        out.push_back(rim);
        out.push_back(strokeLayer(circle(20.9), Paint::solid(k.ghost), 0.8));
        QPainterPath dots;
        for (int i = 0; i < 8; ++i) {
            const QPointF c = at(24.9, i * 45 + 22.5);
            dots.addEllipse(QRectF(c.x() - 1.2, c.y() - 1.2, 2.4, 2.4));
        }
        out.push_back(fillLayer(dots, Paint::solid(k.ghost)));
        minuteTrack(out, design, k.faint, k.ghost, 1);
        out.push_back(strokeLayer(batons(look), Paint::solid(k.faint), 1.1, Qt::FlatCap));
        designLayers(out, design, true);
        return out;
    }

    // A. Bezel
    Layer drop = fillLayer(octa, Paint::solid(black()), 0.5);
    drop.dy = 1.3;
    drop.blur = 1.3;
    out.push_back(drop);
    out.push_back(fillLayer(octa, k.steel));
    QPainterPath brushed;
    for (int i = 0; i < 144; ++i) {
        brushed.moveTo(at(21.4, i * 2.5));
        brushed.lineTo(at(30, i * 2.5));
    }
    Layer brushing = strokeLayer(brushed, Paint::solid(white()), 0.22, Qt::FlatCap, 0.16);
    brushing.clip = octa;
    out.push_back(brushing);
    out.push_back(fillLayer(octa, k.shine, 0.75));
    out.push_back(strokeLayer(octagon(bezelR - 1.15), k.chamfer, 1.2));
    out.push_back(strokeLayer(octa, Paint::solid(black(0.55)), 0.7));

    // B. Screws
    for (int i = 0; i < 8; ++i) {
        const double b = i * 45 + 22.5;
        const QPointF c = at(24.9, b);
        Layer shade = fillLayer(circle(1.85, c), Paint::solid(black(0.32)));
        shade.dx = 0.2;
        shade.dy = 0.35;
        out.push_back(shade);
        QPainterPath hex;
        for (int j = 0; j < 6; ++j) {
            const QPointF corner = from(c, 1.55, i * 13 + j * 60);
            j == 0 ? hex.moveTo(corner) : hex.lineTo(corner);
        }
        hex.closeSubpath();
        out.push_back(fillLayer(hex, k.screw));
        out.push_back(strokeLayer(hex, Paint::solid(black(0.45)), 0.22));
        out.push_back(strokeLayer(line(from(c, 0.95, b + 90), from(c, 0.95, b - 90)), Paint::solid(k.screwSlot), 0.42,
                                  Qt::FlatCap));
    }

    // C. Dial
    out.push_back(fillLayer(circle(21.25), Paint::solid(k.dialGround)));
    out.push_back(strokeLayer(circle(20.95), k.recess, 1.1));
    out.push_back(fillLayer(circle(20.2), dial(look.dial)));
    if (look.sun) {
        QPainterPath rays;
        for (int i = 0; i < 120; ++i) {
            rays.moveTo(at(0.6, i * 3));
            rays.lineTo(at(20.2, i * 3));
        }
        out.push_back(strokeLayer(rays, Paint::solid(white()), 0.18, Qt::FlatCap, design == QStringLiteral("clean") ? 0.07 : 0.06));
        QPainterPath wide, narrow;
        addBand(wide, 292, 338, 20.2, 0.5);
        addBand(wide, 112, 158, 20.2, 0.5);
        addBand(narrow, 302, 328, 20.2, 0.5);
        addBand(narrow, 122, 148, 20.2, 0.5);
        out.push_back(fillLayer(wide, Paint::solid(white()), 0.07));
        out.push_back(fillLayer(narrow, Paint::solid(white()), 0.07));
    } else {
        QPainterPath shade, light;
        for (int row = 0; row < 22; ++row) {
            const double y = 11.8 + 1.9 * row;
            for (int col = 0; col < 22; ++col) {
                const double x = 11.8 + 1.9 * col;
                shade.moveTo(x + 1.5, y);
                shade.lineTo(x + 1.5, y + 1.5);
                shade.lineTo(x, y + 1.5);
                light.moveTo(x, y + 1.5);
                light.lineTo(x, y);
                light.lineTo(x + 1.5, y);
            }
        }
        Layer dark = strokeLayer(shade, Paint::solid(black()), 0.3, Qt::FlatCap, 0.65);
        dark.clip = circle(20.2);
        out.push_back(dark);
        Layer lit = strokeLayer(light, Paint::solid(white()), 0.22, Qt::FlatCap, 0.12);
        lit.clip = circle(20.2);
        out.push_back(lit);
        out.push_back(fillLayer(circle(20.2), k.dialGlow));
    }
    out.push_back(strokeLayer(circle(20.2), Paint::solid(black(0.50)), 0.5));

    // D. Minute track
    minuteTrack(out, design, look.ink, look.inkSoft, 0.9);

    // E. Hour batons
    const QPainterPath baton = batons(look);
    Layer batonShade = strokeLayer(baton, Paint::solid(black()), 1.25, Qt::FlatCap, 0.55);
    batonShade.dx = 0.3;
    batonShade.dy = 0.45;
    out.push_back(batonShade);
    out.push_back(strokeLayer(baton, k.baton, 1.25, Qt::FlatCap));
    Layer batonLight = strokeLayer(baton, Paint::solid(white()), 0.35, Qt::FlatCap, 0.8);
    batonLight.dx = -0.25;
    out.push_back(batonLight);

    // F. The design's own layers, G. glass
    designLayers(out, design, false);
    out.push_back(fillLayer(circle(20.2), k.glass));
    return out;
}

void draw(const QString& id, bool locked, QPainter& painter)
{
    const auto found = ids().find(id);
    if (found == ids().end())
        return;
    paint(layers(found->second, locked), painter);
}

void paint(const std::vector<Layer>& list, QPainter& painter)
{
    for (const Layer& layer : list) {
        painter.save();
        painter.setOpacity(painter.opacity() * layer.opacity);
        if (layer.clip)
            painter.setClipPath(*layer.clip, Qt::IntersectClip);
        if (layer.dx != 0 || layer.dy != 0)
            painter.translate(layer.dx, layer.dy);
        if (layer.blur > 0)
            paintBlurred(painter, layer);
        else
            paintLayer(painter, layer);
        painter.restore();
    }
}

} // namespace tovik::seal_art::RorivorSeal
