#include "app/reveal/reveal_panels.h"

#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/design/baked_shadow.h"
#include "app/reveal/fingerprint.h"
#include "ui/draw/canvas.h"
#include "ui/draw/layer.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace tovik::RevealPanels {

using namespace tovik::ui;
using namespace Qt::StringLiterals;
namespace Fonts = design::Fonts;
using design::CalmLineHeight;

namespace {

double at(const std::array<double, 7>& list, int index)
{
    return list[std::size_t(std::clamp(index, 0, int(list.size()) - 1))];
}

View label(const QString& text, double size, FontWeight weight, const Color& color)
{
    return Text(text).font(Fonts::ui(size, weight)).foregroundStyle(color);
}

View halo(const FoldTimeline::Frame& f)
{
    const RadialGradient glow{.stops = {{Color::rgb(220, 228, 232, 0.3), 0},
                                        {Color::rgb(220, 228, 232, 0.08), 0.55},
                                        {Color::rgb(220, 228, 232, 0), 0.72}},
                              .startRadius = 0,
                              .endRadius = 92};
    return Shape::circle().fill(glow).frame(184, 184).scaleEffect(f.halo.scale).opacity(f.halo.opacity);
}

View metal(QSizeF size)
{
    const AngularGradient metal{.stops = {{Color::rgb(124, 134, 139), 0},
                                          {Color::rgb(244, 247, 248), 0.18},
                                          {Color::rgb(169, 178, 182), 0.34},
                                          {Color::rgb(94, 103, 107), 0.52},
                                          {Color::rgb(221, 227, 229), 0.70},
                                          {Color::rgb(138, 147, 152), 0.86},
                                          {Color::rgb(124, 134, 139), 1.0}},
                                .startAngle = 120,
                                .endAngle = 480};
    return Shape::circle()
        .fill(metal)
        .frame(size.width(), size.height())
        .background(BakedShadow(-1, 20, Color::black(0.55), 0, 18));
}

// The glass and its shading, reaching 8 points past its frame.
View glass(QSizeF size)
{
    const RadialGradient glass{.stops = {{Color::rgb(21, 51, 46), 0}, {Color::rgb(13, 18, 19), 0.72}},
                               .center = UnitPoint{0.5, 0.45},
                               .startRadius = 0,
                               .endRadius = 64};
    const LinearGradient shade{.stops = {{Color::black(0.6), 0}, {Color::black(0), 0.5}}};
    return ZStack(Alignment::center(),
                  {
                      Shape::circle().fill(glass),
                      Shape::circle().strokeBorder(shade, 4).blur(2),
                      Shape::circle().strokeBorder(Color::black(0.5), 1),
                  })
        .frame(size.width(), size.height());
}

// The metal and its shadow, and the glass, never change: each is drawn once and laid down
// from its image, still or stamping down. Two layers, not one: while the seal fades in, the
// metal shows through the fading glass.
View rim()
{
    return Layer(metal(QSizeF(136, 136)));
}

// The voiceprint's side in the seal's disc.
constexpr double kPrintSide = 114;

// Prepares the voiceprint's strokes on a frame before the stamp (the card's first), drawing
// nothing: as whole as they are when the stamp begins (an update's old rings). The disc's clip
// draws the voiceprint into a layer at the drawing's own scale, turned and scaled with the
// layer, so its strokes are kept at that scale.
View stampReady(const FoldContent& fold)
{
    const double drawn = fold.isUpdate() ? fold.oldShare : 0.0;
    // It draws nothing.
    const CanvasBounds bounds{.reach = 0, .exactInPart = true};
    return Canvas(CanvasInputs(std::tuple(fold.strokes, drawn)), bounds, [strokes = fold.strokes, drawn](GraphicsContext& g, QSizeF) {
        FingerprintDrawing::prepareDrawing(strokes, FingerprintDrawing::Palette::teal, drawn, kPrintSide,
                                           int(std::max(std::ceil(g.pixelScale() - 1e-6), 1.0)));
    });
}

// The glint: a bar turned 20 degrees, swept across the disc from its centre.
constexpr QSizeF kGlint(28, 230);
constexpr double kGlintTurn = 20;

View disc(const FoldContent& fold, const FoldTimeline::Frame& f)
{
    const LinearGradient glint{.stops = evenStops({Color::white(0), Color::white(0.22), Color::white(0)}),
                               .start = UnitPoint::leading(),
                               .end = UnitPoint::trailing()};
    return ZStack(Alignment::center(),
                  {
                      Layer(glass(QSizeF(128, 128))),
                      DrawingFingerprint(fold.strokes, FingerprintDrawing::Palette::teal, f.printDrawn).frame(kPrintSide, kPrintSide),
                      Shape::rect()
                          .fill(glint)
                          .frame(kGlint.width(), kGlint.height())
                          .rotationEffect(kGlintTurn * std::numbers::pi / 180)
                          .offset(f.sweep - 50, 0),
                  })
        .frame(128, 128)
        .clipShape(Shape::circle());
}

} // namespace

const Color& mint()
{
    static const Color c = Color::rgb(127, 235, 201);
    return c;
}

const Color& grey()
{
    static const Color c = Color::rgb(154, 162, 165);
    return c;
}

const Color& soft()
{
    static const Color c = Color::rgb(186, 193, 195);
    return c;
}

const Color& ink()
{
    static const Color c = Color::rgb(241, 243, 243);
    return c;
}

View rise(View view, double t)
{
    const double c = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    return view.opacity(std::max(t, 0.0)).offset(0, 8 * std::pow(1 - c, 3));
}

QString counted(qint64 n, double count)
{
    return QLocale::system().toString(qint64(std::floor(std::clamp(count, 0.0, 1.0) * double(n))));
}

double fillWidth(double progress, double fill, double track)
{
    return std::max(6.0, std::max(0.008, progress * fill) * track);
}

View seal(const FoldContent& fold, const FoldTimeline::Frame& f)
{
    return ZStack(Alignment::center(), {halo(f), rim(), disc(fold, f)})
        .frame(136, 136)
        .scaleEffect(f.seal.scale)
        .rotationEffect(f.seal.rotation * std::numbers::pi / 180)
        .opacity(f.seal.opacity)
        .background(stampReady(fold))
        .accessibilityHidden(true);
}

View tile(const ProfileCardNumbers::Tile& t, const FoldTimeline::Frame& f, int slot)
{
    const QString value = t.count ? counted(*t.count, f.count) : t.value;
    std::vector<View> number{Text(value)
                                 .font(Fonts::ui(24, FontWeight::Black))
                                 .tracking(-0.72)
                                 .foregroundStyle(ink())
                                 .modifier(CalmLineHeight{1.2, 24})};
    if (t.unit)
        number.push_back(label(*t.unit, 12, FontWeight::Regular, soft()));
    StyledText line = TextRun{.text = t.label, .color = Paint(grey())};
    if (t.change) {
        QColor changeColor = mint().resolve(ColorScheme::Dark);
        changeColor.setAlphaF(std::clamp(at(f.changes, slot), 0.0, 1.0));
        line += TextRun{.text = u" · "_s + *t.change, .color = Paint(Color(changeColor))};
    }
    const View body = VStack(HAlign::Leading, 2,
                             {
                                 HStack(VAlign::FirstTextBaseline, 6, number),
                                 Text(line).font(Fonts::ui(12, FontWeight::Regular)).lineLimit(1).fixedSize(),
                             })
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                          .accessibilityElement(AccessibilityChildren::Combine);
    return rise(body, at(f.numbers, slot));
}

View column(const FoldContent& fold, const FoldTimeline::Frame& f)
{
    const ProfileCardNumbers& n = fold.numbers;
    std::vector<View> parts{rise(label(fold.colHead, 12, FontWeight::Medium, mint()), f.head)};
    if (n.wpm) {
        std::vector<View> pace{Text(counted(*n.wpm, f.count))
                                   .modifier(design::StatStyle{.size = 44, .tracking = -1.76})
                                   .foregroundStyle(ink())
                                   .modifier(CalmLineHeight{1.05, 44})};
        if (n.typist)
            pace.push_back(label(*n.typist, 16, FontWeight::Regular, soft()).lineLimit(1).fixedSize());
        std::vector<View> block{label(u"Words per minute"_s, 12, FontWeight::Regular, grey()),
                                HStack(VAlign::FirstTextBaseline, 8, pace)};
        if (n.wpmChange)
            block.push_back(label(*n.wpmChange, 12, FontWeight::Medium, mint()).opacity(f.changes[0]));
        parts.push_back(rise(VStack(HAlign::Leading, 4, block).padding(Edge::Top, 14), f.numbers[0]));
        parts.push_back(Shape::rect().fill(Color::white(0.08)).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1})
                            .padding(Edge::Vertical, 20));
    } else {
        parts.push_back(ColorView(Color::clear()).frame(1, 20));
    }
    std::vector<View> rows;
    for (qsizetype r = 0; 2 * r < n.tiles.size(); ++r) {
        const int first = int(2 * r);
        std::vector<View> cells{tile(n.tiles[first], f, first + 1)};
        if (first + 1 < n.tiles.size())
            cells.push_back(tile(n.tiles[first + 1], f, first + 2));
        else
            cells.push_back(ColorView(Color::clear()).frame(1, 1).frame({.maxWidth = kInfinity}));
        rows.push_back(HStack(VAlign::Center, 24, cells));
    }
    parts.push_back(VStack(HAlign::Leading, 20, rows));
    return VStack(HAlign::Leading, 0, parts);
}

View bar(const FoldContent& fold, const FoldTimeline::Frame& f)
{
    const double progress = fold.progress, fill = f.fill;
    // Two plain rounded bars inside its frame.
    const CanvasBounds bounds{.reach = 1, .exactInPart = true};
    const View track = Canvas(CanvasInputs(std::tuple(progress, fill)), bounds, [progress, fill](GraphicsContext& g, QSizeF size) {
                           QPainterPath whole;
                           whole.addRoundedRect(QRectF(QPointF(), size), 3, 3);
                           g.fill(whole, Color::white(0.1));
                           QPainterPath done;
                           done.addRoundedRect(QRectF(0, 0, fillWidth(progress, fill, size.width()), size.height()), 3, 3);
                           g.fill(done, design::Calm::mintBright());
                       })
                           .frame({.maxWidth = kInfinity, .minHeight = 6, .maxHeight = 6})
                           .accessibilityElement(AccessibilityChildren::Ignore)
                           .accessibilityLabel(u"Progress to the next update"_s)
                           .accessibilityValue(QString::number(std::lround(progress * 100)) + u" %"_s);
    return VStack(HAlign::Leading, 8,
                  {
                      track,
                      HStack(VAlign::Center, 16,
                             {
                                 label(fold.since, 12, FontWeight::Regular, grey()).lineLimit(1),
                                 Spacer(),
                                 label(fold.next, 12, FontWeight::Regular, grey()).lineLimit(1),
                             }),
                  });
}

} // namespace tovik::RevealPanels
