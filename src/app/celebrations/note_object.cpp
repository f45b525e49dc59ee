#include "app/celebrations/note_object.h"

#include "core/overloaded.h"

#include "app/celebrations/moment_palette.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "app/design/pop_motion.h"
#include "app/design/typography.h"
#include "app/seal_art/rorivor_seal.h"
#include "app/seal_art/seal_art.h"
#include "app/seal_art/seal_motion.h"
#include "app/seal_art/seal_view.h"
#include "core/seals/badges.h"
#include "ui/draw/shape.h"

// Outside the namespace: the resource's registration function is a global one.
static void initProgramIcon()
{
    Q_INIT_RESOURCE(program_icon);
}

namespace tovik {

using namespace tovik::ui;
using seal_art::SealMotion::Bezier;

namespace {

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
double smoothstep(double x)
{
    const double v = clamp01(x);
    return v * v * (3 - 2 * v);
}
double easeOutCubic(double x) { return 1 - std::pow(1 - x, 3); }

QColor hex(unsigned v, double alpha = 1)
{
    QColor c(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
    c.setAlphaF(float(alpha));
    return c;
}
QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }

// Scales the painter about a point.
void scaleAbout(QPainter& p, QPointF c, double s)
{
    p.translate(c);
    p.scale(s, s);
    p.translate(-c);
}

double deviceScale(const QPainter& p)
{
    const QTransform& t = p.combinedTransform();
    return std::max(1.0, std::hypot(t.m11(), t.m12()));
}

// The band of light that crosses an object: `width` wide, `height` tall, centred at
// (cx, cy), turned 20 degrees clockwise, added onto what lies below.
void glint(QPainter& p, double cx, double cy, double width, double height, double peak)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.translate(cx, cy);
    p.rotate(20);
    QLinearGradient g(-width / 2, 0, width / 2, 0);
    g.setStops({{0, white(0)}, {0.5, white(peak)}, {1, white(0)}});
    p.fillRect(QRectF(-width / 2, -height / 2, width, height), g);
    p.restore();
}

void halo(QPainter& p, double t, bool reduced)
{
    const seal_art::SealMotion::Halo h = seal_art::SealMotion::halo(t, reduced);
    if (h.opacity <= 0)
        return;
    p.save();
    p.setOpacity(p.opacity() * h.opacity);
    scaleAbout(p, {64, 64}, h.scale);
    const QColor tint = hex(MomentPalette::halo);
    QRadialGradient g(QPointF(64, 64), 78);
    QColor a = tint, b = tint;
    a.setAlphaF(0.32f);
    b.setAlphaF(0.08f);
    g.setStops({{0, a}, {0.55, b}, {0.72, QColor(Qt::transparent)}, {1, QColor(Qt::transparent)}});
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(-14, -14, 156, 156));
    p.restore();
}

// The seal or the icon, turned like a coin about the vertical axis through the centre,
// with a foreshortening flatter than the usual.
void turned(QPainter& p, double t, bool reduced, const std::function<void(QPainter&)>& draw)
{
    const seal_art::SealMotion::Coin coin = seal_art::SealMotion::coin(t, reduced);
    if (coin.opacity <= 0)
        return;
    p.save();
    p.setOpacity(p.opacity() * coin.opacity);
    QTransform turn;
    turn.translate(64, 64);
    // A turn about the y axis seen from 75/16 of the usual 1024 points away.
    const double a = coin.spin * M_PI / 180;
    turn = QTransform(std::cos(a), 0, -std::sin(a) / (1024.0 * 75 / 16), 0, 1, 0, 0, 0, 1) * turn;
    turn.scale(coin.scale, coin.scale);
    turn.translate(-64, -64);
    p.setTransform(turn, true);
    draw(p);
    p.restore();
}

void sweep(QPainter& p, double t, bool reduced, const QPainterPath& clip)
{
    if (reduced || t < 1.25 || t > 2.35)
        return;
    const double e = Bezier{0.4, 0, 0.2, 1}(clamp01((t - 1.25) / 1.1));
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    glint(p, 64 + 380 * e - 217, 64, 34, 1.8 * 128, 0.6);
    p.restore();
}

void sealObject(GraphicsContext& g, const QString& id, double t, bool reduced)
{
    QPainter& p = g.painter();
    turned(p, t, reduced, [&](QPainter& q) {
        const double scale = deviceScale(q);
        const int side = int(std::lround(128 * scale));
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        q.drawImage(QRectF(0, 0, 128, 128), seal_art::sealImage(id, true, QSize(side, side), scale, g.environment()));
        sweep(q, t, reduced, sealOutline(id, QRectF(0, 0, 128, 128)));
    });
}

void appIconObject(QPainter& p, double t, bool reduced)
{
    turned(p, t, reduced, [&](QPainter& q) {
        const QRectF icon(6, 6, 116, 116);
        if (const QImage* image = TovikIconImage::image()) {
            q.setRenderHint(QPainter::SmoothPixmapTransform);
            q.drawImage(icon, *image);
        } else {
            q.fillPath(roundedRectPath(icon, CornerRadii{23, 23, 23, 23}, CornerStyle::Continuous), hex(MomentPalette::iconGround));
        }
        sweep(q, t, reduced, roundedRectPath(QRectF(14, 14, 100, 100), CornerRadii{9, 9, 9, 9}, CornerStyle::Continuous));
    });
}

// One spine of width w and height h standing with its bottom-left corner at `origin`.
void spine(GraphicsContext& g, QPointF origin, const QString& title, double w, double h, bool lit, double size,
           const std::function<void(QPainter&)>& over = {})
{
    QPainter& p = g.painter();
    const QRectF box(origin.x(), origin.y() - h, w, h);
    const QPainterPath shape = roundedRectPath(box, CornerRadii{4, 2, 2, 4}, CornerStyle::Continuous);
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    QLinearGradient body(box.left(), 0, box.right(), 0);
    if (lit)
        body.setStops({{0, hex(MomentPalette::metalEdge)}, {0.38, hex(MomentPalette::metalShine)}, {0.62, hex(MomentPalette::metalMiddle)}, {1, hex(MomentPalette::metalShadow)}});
    else
        body.setStops({{0, hex(MomentPalette::spineEdge)}, {0.5, hex(MomentPalette::spineMiddle)}, {1, hex(MomentPalette::spineEdge)}});
    p.fillPath(shape, body);
    const QColor band = lit ? hex(MomentPalette::titleOnMetal, 0.45) : white(MomentPalette::spineBand);
    p.fillRect(QRectF(box.left() + 4, box.top() + 7, w - 8, 2), band);
    p.fillRect(QRectF(box.left() + 4, box.top() + 12, w - 8, 1), band);
    const ResolvedText text = g.resolve(StyledText(title)
                                            .font(design::Fonts::ui(size, lit ? FontWeight::Black : FontWeight::Bold))
                                            .color(Color(lit ? hex(MomentPalette::titleOnMetal) : hex(MomentPalette::titleOnSpine))));
    g.copy([&](GraphicsContext& c) {
        c.translate(box.left() + w / 2, box.bottom() - 7);
        c.rotate(-M_PI / 2);
        c.draw(text, QPointF(0, 0), UnitPoint{0, 0.5});
    });
    p.strokePath(shape, QPen(white(lit ? MomentPalette::litSpineEdge : MomentPalette::spineOutline), 2));
    if (over)
        over(p);
    p.restore();
}

} // namespace

void BookSpines::paint(GraphicsContext& g, const Milestone& book, double t, bool reduced)
{
    const QList<Milestone>& shelf = Milestones::shelf();
    qsizetype index = 0;
    for (qsizetype i = 0; i < shelf.size(); ++i)
        if (shelf[i] == book) {
            index = i;
            break;
        }
    const qsizetype earlier = std::min<qsizetype>(index, 2);
    const double lift = reduced ? 1 : PopMotion::spring(t - 0.5, 0.5, 0.7);

    QPainter& p = g.painter();
    p.fillRect(QRectF(6, 115, 116, 1), white(MomentPalette::shelf));
    p.save();
    p.setClipRect(QRectF(14, -1, 104, 116), Qt::IntersectClip);
    double x = 14;
    for (qsizetype k = 0; k < earlier; ++k) {
        const double h = (k == 1 && earlier == 2) ? 90 : 98;
        spine(g, {x, 115}, shelf[index - earlier + k].title, 24, h, false, 9);
        x += 28;
    }
    const double opacity = reduced ? 1 : smoothstep((t - 0.5) / 0.1);
    if (opacity > 0) {
        p.save();
        p.setOpacity(p.opacity() * opacity);
        const QPointF centre(x + 16, 115 - 56);
        p.translate(centre.x(), centre.y() + (1 - lift) * 70);
        p.rotate(-5 * (1 - clamp01(lift)));
        p.translate(-centre);
        spine(g, {x, 115}, book.title, 32, 112, true, 11, [&](QPainter& q) {
            if (reduced || t < 1.25 || t > 2.35)
                return;
            const double e = Bezier{0.4, 0, 0.2, 1}(clamp01((t - 1.25) / 1.1));
            glint(q, x + 100 * e - 40 + 8, centre.y(), 16, 1.8 * 112, 0.55);
        });
        p.restore();
    }
    p.restore();
}

MapDot::Frame MapDot::frame(double t, bool reduced)
{
    Frame f;
    if (reduced)
        return f;
    const double a = t - 0.45, c = t - 0.75, d = t - 0.95;
    f.mapOpacity = smoothstep(a / 0.35);
    f.mapScale = 0.92 + 0.08 * easeOutCubic(clamp01(2 * a));
    f.dotScale = std::min(PopMotion::spring(c, 0.32, 0.62), 1.1);
    double pulse = 1;
    if (d > 0 && d < 1.02) {
        f.quadrant = int(std::floor(d / 0.17)) % 4;
        const double s = std::sin(M_PI * std::fmod(d, 0.34) / 0.34);
        pulse = 0.55 + 0.45 * s * s;
    }
    f.dotOpacity = smoothstep(c / 0.12) * pulse;
    const double r = clamp01((d - 1.02) / 0.9);
    f.ringScale = 1 + 1.6 * easeOutCubic(r);
    f.ringOpacity = (r > 0 && r < 1) ? 0.7 * (1 - r) : 0;
    return f;
}

void MapDot::paint(GraphicsContext& g, double t, bool reduced)
{
    const Frame f = frame(t, reduced);
    QPainter& p = g.painter();
    const QPointF centre(64, 64);
    const QColor mapWhite = hex(MomentPalette::map);
    if (f.mapOpacity > 0) {
        p.save();
        p.setOpacity(p.opacity() * f.mapOpacity);
        scaleAbout(p, centre, f.mapScale);
        p.strokePath(roundedRectPath(QRectF(20.5, 20.5, 87, 87), CornerRadii{10, 10, 10, 10}, CornerStyle::Continuous),
                     QPen(white(MomentPalette::mapFrame), 1));
        p.setPen(QPen(white(MomentPalette::mapAxes), 1.2));
        p.drawLine(QPointF(20, 64), QPointF(108, 64));
        p.drawLine(QPointF(64, 20), QPointF(64, 108));
        p.setPen(Qt::NoPen);
        p.setBrush(white(MomentPalette::mapArrows));
        const QPointF heads[4][3] = {{{20, 64}, {26, 61}, {26, 67}},
                                     {{108, 64}, {102, 61}, {102, 67}},
                                     {{64, 20}, {61, 26}, {67, 26}},
                                     {{64, 108}, {61, 102}, {67, 102}}};
        for (const auto& head : heads)
            p.drawPolygon(head, 3);
        const QPointF dots[4] = {{42, 42}, {86, 42}, {86, 86}, {42, 86}};
        for (int q = 0; q < 4; ++q) {
            p.setBrush(white(q == f.quadrant ? MomentPalette::mapQuadrantOn : MomentPalette::mapQuadrantOff));
            p.drawEllipse(dots[q], 3.2, 3.2);
        }
        p.restore();
    }
    if (f.ringOpacity > 0) {
        p.save();
        p.setOpacity(p.opacity() * f.ringOpacity);
        scaleAbout(p, centre, f.ringScale);
        QColor ring = mapWhite;
        ring.setAlphaF(0.6f);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 13.25, 13.25);
        p.restore();
    }
    if (f.dotOpacity > 0) {
        p.save();
        p.setOpacity(p.opacity() * f.dotOpacity);
        scaleAbout(p, centre, f.dotScale);
        p.setPen(Qt::NoPen);
        QColor soft = mapWhite;
        soft.setAlphaF(0.16f);
        p.setBrush(soft);
        p.drawEllipse(centre, 14, 14);
        p.setBrush(mapWhite);
        p.drawEllipse(centre, 7, 7);
        p.restore();
    }
}

std::optional<QImage> TovikIconImage::find()
{
    initProgramIcon();
    constexpr int side = 512;
    const QIcon themed = QIcon::fromTheme(QStringLiteral("tovik"));
    if (!themed.isNull()) {
        const QImage icon = themed.pixmap(side, side).toImage();
        if (!icon.isNull())
            return icon;
    }
    QImageReader built(QStringLiteral(":/icons/tovik.svg"));
    built.setScaledSize(QSize(side, side));
    const QImage icon = built.read();
    if (!icon.isNull())
        return icon;
    return std::nullopt;
}

const QImage* TovikIconImage::image()
{
    static const std::optional<QImage> found = find();
    return found ? &*found : nullptr;
}

QPainterPath sealOutline(const QString& id, const QRectF& rect)
{
    const double s = std::min(rect.width(), rect.height()) / 64;
    const QPainterPath unit = seal_art::RorivorSeal::ids().count(id) ? seal_art::RorivorSeal::outline()
                                                                      : seal_art::outline(seal_art::spec(id).shape);
    QTransform place;
    place.translate(rect.left(), rect.top());
    place.scale(s, s);
    return place.map(unit);
}

void NoteObject::paint(GraphicsContext& g, const MomentNoteContent::Object& object, double t, bool reduced)
{
    QPainter& p = g.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    halo(p, t, reduced);
    std::visit(Overloaded{
                   [&](const MomentNoteContent::SealObject& s) { sealObject(g, s.id, t, reduced); },
                   [&](const MomentNoteContent::BookObject& b) { BookSpines::paint(g, b.book, t, reduced); },
                   [&](const MomentNoteContent::MapDot&) { MapDot::paint(g, t, reduced); },
                   [&](const MomentNoteContent::AppIcon&) { appIconObject(p, t, reduced); },
               },
               object);
    p.restore();
}

View NoteObject::body() const
{
    const MomentNoteContent::Object what = object;
    const double time = t;
    const bool still = reduced;
    const QString label = std::visit(Overloaded{
                                         [](const MomentNoteContent::SealObject& s) {
                                             const std::optional<Badge> badge = Badges::badge(s.id);
                                             return badge ? badge->title : QString();
                                         },
                                         [](const MomentNoteContent::BookObject& b) { return b.book.title; },
                                         [](const auto&) { return QString(); },
                                     },
                                     object);
    View picture = Canvas([what, time, still](GraphicsContext& g, QSizeF) {
                       g.copy([&](GraphicsContext& c) {
                           c.translate(14, 14);
                           paint(c, what, time, still);
                       });
                   })
                       .frame(156, 156)
                       .frame(128, 128)
                       .allowsHitTesting(false);
    if (label.isEmpty())
        return picture.accessibilityHidden(true);
    return picture.accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(label)
        .accessibilityAddTraits(Trait::Image);
}

} // namespace tovik
