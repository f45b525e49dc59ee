#include "app/style_page/tone_card.h"

#include "app/components/banner_glass.h"
#include "app/components/library_flow.h"
#include "app/components/serif.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/design/tone.h"
#include "app/design/typography.h"
#include "ui/interact/controls.h"
#include "ui/interact/shown_state.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using StyleSamples::Kind;
using StyleSamples::Segment;

namespace {

// The sample cards: an amber mark over what the style changes, the chat bubble, the avatar
// tile, the written card and the chosen card's check.
namespace ToneCardPalette {
using design::Tone;
inline constexpr Tone mark{0xF0A860};
inline constexpr Tone markedText{0xFFE2BF};
inline constexpr Tone bubble{0xFFFFFF, 0.08};
inline constexpr Tone avatar{0x4A4F53};
inline constexpr Tone writtenFill{0xFFFFFF, 0.05};
inline constexpr Tone checkInk{0x141516};
inline constexpr Tone checkShadow{0x000000, 0.3};
// A card under the pointer and chosen: its fill and its edge (at rest it is a raised card).
inline constexpr Tone cardLit{0x303438};
inline constexpr Tone cardChosen{0x33373B};
inline constexpr Tone edgeLit{0xFFFFFF, 0.14};
inline constexpr Tone edgeChosen{0xFFFFFF, 0.30};
} // namespace ToneCardPalette

const Color& markTint()
{
    static const Color c = ToneCardPalette::mark;
    return c;
}

Animation markTiming()
{
    return Animation::timingCurve(0.22, 1, 0.36, 1, 0.22);
}

View piece(const Segment& segment, bool lit)
{
    const bool marked = lit && segment.kind != Segment::K::plain;
    const bool dotted = lit && (segment.kind == Segment::K::cap || segment.kind == Segment::K::punct);
    const double tint = !marked ? 0 : segment.kind == Segment::K::word ? 0.13 : 0.24;
    const View dot = Shape::circle()
                         .fill(markTint())
                         .frame(4, 4)
                         .offset(0, 6)
                         .opacity(dotted ? 1 : 0)
                         .scaleEffect(dotted ? 1 : 0.4);
    return Text(segment.text)
        .font(Fonts::calmSubheadline())
        .foregroundStyle(marked ? Color(ToneCardPalette::markedText) : Calm::text1())
        .background(Shape::roundedRect(3).fill(ToneCardPalette::mark.withAlpha(tint)).padding(-2))
        .overlay(dot, Alignment::bottom())
        .animation(markTiming(), marked);
}

View header(const QString& app, const QString& title)
{
    return HStack(VAlign::Center, 8,
                  {components::AppIconImage(app, 16),
                   Text(title).font(Fonts::calmCaption()).foregroundStyle(Calm::text3())});
}

View paragraphs(const StyleSamples::Option& option, Kind kind, bool lit)
{
    std::vector<View> lines;
    for (const auto& paragraph : option.paragraphs)
        lines.push_back(MarkedLine(paragraph, lit));
    return VStack(HAlign::Leading, kind == Kind::mail ? 8 : 10, std::move(lines));
}

View mockup(const StyleSamples::Option& option, Kind kind, bool lit)
{
    const View paras = paragraphs(option, kind, lit);
    switch (kind) {
    case Kind::chat:
        return VStack(HAlign::Trailing, 10,
                      {
                          header(QStringLiteral("Messages"), QStringLiteral("To: Ilse"))
                              .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                          paras.padding(EdgeInsets{10, 14, 10, 14})
                              .background(Shape::unevenRoundedRect({18, 18, 6, 18}).fill(ToneCardPalette::bubble)),
                          Text(QStringLiteral("Delivered")).font(Fonts::calmSmallPrint()).foregroundStyle(Calm::text3()),
                      });
    case Kind::work:
        return VStack(HAlign::Leading, 12,
                      {
                          header(QStringLiteral("Slack"), QStringLiteral("# launch")),
                          HStack(VAlign::Top, 10,
                                 {
                                     Text(QStringLiteral("T"))
                                         .font(Fonts::calmFootnoteBold())
                                         .foregroundStyle(Calm::text1())
                                         .frame(32, 32)
                                         .background(Shape::roundedRect(8).fill(ToneCardPalette::avatar)),
                                     VStack(HAlign::Leading, 2,
                                            {
                                                HStack(VAlign::FirstTextBaseline, 8,
                                                       {
                                                           Text(QStringLiteral("Tamsel"))
                                                               .font(Fonts::calmLabelBold())
                                                               .foregroundStyle(Calm::text1()),
                                                           Text(QStringLiteral("11:02 AM"))
                                                               .font(Fonts::calmMonoSmall())
                                                               .foregroundStyle(Calm::text3()),
                                                       }),
                                                paras,
                                            }),
                                 }),
                      });
    case Kind::mail:
        return VStack(HAlign::Leading, 12,
                      {
                          VStack(HAlign::Leading, 4,
                                 {
                                     header(QStringLiteral("Mail"), QStringLiteral("To: Maren Quist")),
                                     Text(QStringLiteral("Subject: Budget notes"))
                                         .font(Fonts::calmCaption())
                                         .foregroundStyle(Calm::text3()),
                                 })
                              .padding(Edge::Bottom, 10)
                              .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                              .overlay(ColorView(Calm::line()).frame(std::nullopt, 1), Alignment::bottom()),
                          paras,
                      });
    case Kind::note:
        return VStack(HAlign::Leading, 10,
                      {
                          header(QStringLiteral("Notes"), QStringLiteral("Notes")),
                          Text(QStringLiteral("Launch")).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()),
                          paras,
                      });
    case Kind::clean:
        return VStack(HAlign::Leading, 10,
                      {
                          Text(QStringLiteral("Tovik writes")).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()),
                          paras.padding(EdgeInsets{12, 14, 12, 14})
                              .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                              .background(Shape::roundedRect(14).fill(ToneCardPalette::writtenFill))
                              .overlay(Shape::roundedRect(14).strokeBorder(Calm::hairline(), 1)),
                      });
    }
    return EmptyView();
}

Font nameFont()
{
    return components::Serif::available() ? Font::custom(QStringLiteral("EBGaramond-Regular"), design::TypeScale::toneName)
                                          : Font::system(design::TypeScale::toneName, FontWeight::Regular, FontDesign::Serif);
}

View checkMark(bool chosen)
{
    return CalmIcon(SVGIcon::check(), 11, 2.6)
        .foregroundStyle(ToneCardPalette::checkInk)
        .frame(22, 22)
        .background(Shape::circle().fill(Calm::text1()))
        .shadow(ToneCardPalette::checkShadow, 5, 0, 4)
        .opacity(chosen ? 1 : 0)
        .scaleEffect(chosen ? 1 : 0.6)
        .padding(EdgeInsets{20, 0, 0, 20});
}

} // namespace

View MarkedLine(const QList<Segment>& segments, bool lit)
{
    std::vector<View> groups;
    for (const auto& word : StyleSamples::words(segments)) {
        std::vector<View> pieces;
        for (const Segment& segment : word)
            pieces.push_back(piece(segment, lit));
        groups.push_back(HStack(VAlign::Center, 0, std::move(pieces)));
    }
    return components::Flow(4, 5, std::move(groups));
}

namespace {

// The card's face follows the pointer (or a render's override): its fill, its edge and the
// sample's marks, so the style draws it whole.
struct ToneFace {
    StyleSamples::Option option;
    Kind kind = Kind::chat;
    bool chosen = false;
    bool forced = false;

    View body(const ButtonConfiguration& button) const
    {
        const bool lit = forced || button.isHovered;
        const Color fill = chosen ? ToneCardPalette::cardChosen : lit ? ToneCardPalette::cardLit : Calm::raised();
        const Color edge = chosen ? ToneCardPalette::edgeChosen : lit ? ToneCardPalette::edgeLit : Calm::cardEdge();
        const Shape shape = Shape::roundedRect(16);
        return VStack(HAlign::Leading, 0,
                      {
                          Text(option.name).font(nameFont()).foregroundStyle(Calm::text1()),
                          Text(option.how)
                              .font(Fonts::calmLabel())
                              .foregroundStyle(Calm::text3())
                              .padding(Edge::Top, 6),
                          Spacer(20),
                          mockup(option, kind, lit),
                      })
            .padding(EdgeInsets{22, 22, 20, 22})
            .frame({.maxWidth = kInfinity, .minHeight = 340, .alignment = Alignment::topLeading()})
            .background(shape.fill(fill))
            .overlay(shape.strokeBorder(edge, 1))
            .overlay(checkMark(chosen), Alignment::topTrailing())
            .contentShape(shape)
            .animation(Calm::quick(), QVariant(int(chosen) * 2 + int(lit)));
    }
};

} // namespace

QString toneCardLabel(const StyleSamples::Option& option)
{
    return option.name + QStringLiteral(", ") + option.how;
}

View ToneCard::body() const
{
    return EnvironmentReader([card = *this](const Environment& env) {
        const QString label = toneCardLabel(card.option);
        const ToneFace face{.option = card.option, .kind = card.kind, .chosen = card.chosen, .forced = shownHovered(env, label)};
        return Button(card.pick, EmptyView())
            .buttonStyle(face)
            .accessibilityLabel(label)
            .accessibilityAddTraits(card.chosen ? Trait::Selected : Trait::None);
    });
}

} // namespace tovik
