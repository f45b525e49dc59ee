#include "app/gallery/gallery_viewer.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/hover_face.h"
#include "app/design/surface_tokens.h"
#include "app/design/svg_icon.h"
#include "app/gallery/gallery_look.h"
#include "app/gallery/gallery_parts.h"
#include "app/posters/poster_text.h"
#include "app/design/baked_shadow.h"
#include "core/text/linux_reading.h"
#include "ui/draw/drawn_once.h"
#include "ui/draw/image_view.h"
#include "ui/layout/preferences.h"
#include "ui/render/offscreen.h"
#include "ui/interact/controls.h"
#include "ui/view/lazy.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using GalleryParts::txt;

namespace {

const Color& lightInk()
{
    static const Color c = design::Calm::text1();
    return c;
}

const Color& quiet()
{
    static const Color c = design::Calm::text2();
    return c;
}

View arrow(bool left, bool enabled, std::function<void()> action)
{
    const View face = design::CalmIcon(left ? design::SVGIcon::chevronLeft() : design::SVGIcon::chevronRight(), 14, 1.8)
                          .foregroundStyle(lightInk())
                          .frame(30, 30)
                          .background(Shape::circle().fill(GalleryPalette::closeDisc))
                          .contentShape(Shape::circle());
    return Button(enabled ? action : std::function<void()>([] {}), face)
        .buttonStyle(design::PressStyle{})
        .disabled(!enabled)
        .opacity(enabled ? 1 : 0.3)
        .keyboardShortcut({left ? Qt::Key_Left : Qt::Key_Right, {}}, enabled ? action : std::function<void()>([] {}))
        .accessibilityLabel(left ? QStringLiteral("Previous room") : QStringLiteral("Next room"));
}

View soft(const QString& title, bool enabled, std::function<void()> action, const QString& label = {})
{
    const View face = txt(title, design::Fonts::calmBodyMedium(), lightInk())
                          .padding(EdgeInsets{10, 14, 10, 14})
                          .background(Shape::roundedRect(10).fill(GalleryPalette::button));
    View button = Button(std::move(action), face).buttonStyle(design::PressStyle{}).disabled(!enabled);
    if (!label.isEmpty())
        button = button.accessibilityLabel(label);
    return button;
}

View closeButton(std::function<void()> action)
{
    auto face = [](bool hover) {
        return design::CalmIcon(design::SVGIcon::close(), 14, 1.8)
            .foregroundStyle(quiet())
            .frame(28, 28)
            .background(Shape::circle().fill(hover ? design::Calm::closeDiscHover() : design::Calm::closeDisc()))
            .contentShape(Shape::circle());
    };
    return Button(std::move(action), EmptyView())
        .buttonStyle(design::HoverFace{.face = face})
        .help(QStringLiteral("Close"))
        .accessibilityLabel(QStringLiteral("Close the gallery"));
}

// Rooms drawn once at 2x for the moves between them, for the show on the wall: sliding
// two live posters would draw both from scratch every frame. Main thread only, like
// every view; a different show empties it.
const QImage& still(const GalleryModel& model, int index, double since)
{
    struct Cache {
        QString show;
        QHash<QPair<int, int>, QImage> images;
    };
    static Cache cache;
    const GalleryShow& show = *model.show();
    const QString key = model.title() + u'|' + show.context.name + u'|' + QString::number(show.recap.period.words) + u'|'
                        + QString::number(show.recap.dictationsSoFar) + u'|' + QString::number(model.count()) + u'|'
                        + show.recap.month.toString(Qt::ISODate) + u'|' + QString::number(show.context.next.value_or(-1));
    if (cache.show != key) {
        cache.show = key;
        cache.images.clear();
    }
    const QPair<int, int> at(index, int(std::lround(since * 100)));
    auto found = cache.images.constFind(at);
    if (found == cache.images.constEnd()) {
        // Drawn at the size the wall shows it, so that no frame has to scale it.
        RenderOptions options;
        options.scale = 2;
        found = cache.images.insert(at, renderImage(model.poster(index, since).body().scaleEffect(0.84).frame(454, 567), options));
    }
    return *found;
}

// Where the room on show hangs on the wall, in root points: the rooms are laid over the
// card there, so that the card (which stays still while they slide) is drawn once.
const PreferenceKey<std::optional<Anchor>>& posterPlace()
{
    static const PreferenceKey<std::optional<Anchor>> key(std::nullopt, [](std::optional<Anchor>& value, const std::optional<Anchor>& next) {
        if (next)
            value = next;
    });
    return key;
}

// The room's place on the wall: its shadow, and what the room's picture says.
View posterSlot(const GalleryModel& model, const GalleryWalk::Now& now)
{
    return anchorPreference<std::optional<Anchor>>(ColorView(Color::clear()).frame(454, 567), posterPlace(),
                                                   [](const Anchor& a) { return std::optional<Anchor>(a); })
        // Baked, as the card's below: the kit's shadows cost a frame of the walk more (see there).
        .background(BakedShadow(6, 25, Color::black(0.5), 0, 24, true))
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(QStringLiteral("Room ") + QString::number(now.cur + 1) + QStringLiteral(" of ")
                            + QString::number(model.count()) + QStringLiteral(": ") + model.roomName(now.cur));
}

// The rooms in their place: the room on show, or during a move both rooms sliding.
View posterStack(const GalleryModel& model, const GalleryWalk::Now& now)
{
    const GalleryWalk::Slide slide = GalleryWalk::slide(now);
    std::vector<View> layers;
    const bool moving = now.prev && now.k < 1;
    // During the move both rooms are pictures drawn once: the outgoing one finished, the
    // incoming one as it stands when the move ends, where the live poster takes over.
    const auto picture = [&model](int index, double since) { return ImageView(still(model, index, since)).frame(454, 567); };
    if (moving && slide.outOpacity > 0)
        layers.push_back(picture(*now.prev, 10.0).opacity(slide.outOpacity).offset(slide.outOffset, 0));
    if (moving)
        layers.push_back(picture(now.cur, GalleryWalk::kTransition).opacity(slide.inOpacity).offset(slide.inOffset, 0));
    else
        layers.push_back(model.poster(now.cur, now.since).body().scaleEffect(0.84).frame(454, 567));
    return ZStack(Alignment::center(), std::move(layers))
        .frame(454, 567)
        .clipShape(Shape::roundedRect(6))
        .accessibilityHidden();
}

View wall(GalleryModel& model, const GalleryWalk::Now& now)
{
    const int n = model.count();
    const int cur = now.cur;
    std::vector<View> dots;
    for (int i = 0; i < n; ++i)
        dots.push_back(Shape::circle().fill(i == cur ? GalleryPalette::dotOn : GalleryPalette::dot).frame(6, 6));
    return VStack(HAlign::Center, 14,
                  {
                      posterSlot(model, now),
                      HStack(VAlign::Center, 16,
                             {
                                 arrow(true, cur >= 1, [&model, cur] { model.go(cur - 1, cur); }),
                                 HStack(VAlign::Center, 7, std::move(dots)).accessibilityHidden(),
                                 arrow(false, cur < n - 1, [&model, cur] { model.go(cur + 1, cur); }),
                             }),
                  })
        .padding(EdgeInsets{22, 0, 16, 0})
        .frame(540, std::nullopt)
        .background(Shape::roundedRect(16).fill(GalleryPalette::panel));
}

View savedNote(const GalleryModel& model)
{
    const std::optional<PosterSave>& saved = model.actions().saved();
    if (!saved)
        return EmptyView();
    if (!saved->ok())
        return txt(QStringLiteral("Couldn’t save the rooms: ") + saved->error, design::Fonts::calmCaptionMedium(), design::Calm::danger())
            .fixedSize(false, true)
            .padding(Edge::Bottom, 12);
    const QString folder = QFileInfo(*saved->folder).fileName();
    return HStack(VAlign::Center, 8,
                  {
                      txt(QStringLiteral("Saved ") + QString::number(model.actions().savedRooms()) + QStringLiteral(" rooms in “")
                              + folder + QStringLiteral("”."), design::Fonts::calmCaptionMedium(), design::Calm::text3())
                          .fixedSize(false, true),
                      Button([&model] { model.reveal(); },
                             txt(LinuxReading::of(QStringLiteral("Show in Finder")), design::Fonts::calmCaptionMedium(), lightInk())),
                  })
        .padding(Edge::Bottom, 12);
}

View side(GalleryModel& model, const GalleryWalk::Now& now, bool reduceMotion)
{
    const GalleryShow& show = *model.show();
    const WordsSpan span = show.recap.span.value_or(WordsSpan{});
    const int n = model.count();
    const int cur = now.cur;
    std::vector<View> rows;
    for (int i = 0; i < n; ++i) {
        const bool on = i == cur;
        rows.push_back(Button([&model, i, cur] { model.go(i, cur); },
                              txt(model.roomName(i), design::Fonts::calmBody(), on ? lightInk() : quiet())
                                  .lineLimit(1)
                                  .padding(EdgeInsets{8, 12, 8, 12})
                                  .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                                  .background(Shape::roundedRect(8).fill(on ? GalleryPalette::tabOn : GalleryPalette::tabOff))
                                  .contentShape(Shape::rect()))
                           .accessibilityAddTraits(on ? Trait::Selected : Trait::None));
    }
    const std::optional<int> copied = model.actions().copiedRoom();
    const QString copyTitle = !copied ? QStringLiteral("Copy")
                              : *copied == cur ? QStringLiteral("Copied")
                                               : QStringLiteral("Copied Room ") + G::roman(*copied);
    const bool saving = model.actions().saving();
    const QString sentence = G::spelled(n) + QStringLiteral(" rooms from ") + (span.from != 0 ? QStringLiteral("your last") : QStringLiteral("your first"))
                             + QStringLiteral(" ") + PosterText::grouped(show.recap.period.words)
                             + LinuxReading::of(QStringLiteral(" words, made on your Mac. Nothing leaves it unless you share."));
    const View share = Button([&model, cur, reduceMotion] { model.copy(cur, reduceMotion); },
                              txt(QStringLiteral("Share this room"), design::Fonts::calmBodyBold(), design::Calm::ink())
                                  .padding(EdgeInsets{10, 20, 10, 20})
                                  .background(Shape::roundedRect(10).fill(lightInk())))
                           .buttonStyle(design::PressStyle{})
                           .help(QStringLiteral("Copies the room as an image, ready to paste into a message"));
    return VStack(HAlign::Leading, 0,
                  {
                      txt(QStringLiteral("Your words, ") + span.range(), design::Fonts::calmCaptionMedium(), G::mint()),
                      txt(span.title(), design::Fonts::calmHeading(), lightInk()).tracking(-0.84).padding(Edge::Top, 8),
                      txt(sentence, design::Fonts::calmBody(), quiet()).lineSpacing(8).fixedSize(false, true).padding(Edge::Top, 8),
                      VStack(HAlign::Leading, 2, std::move(rows)).padding(Edge::Top, 24),
                      Spacer(16),
                      savedNote(model),
                      HStack(VAlign::Center, 8,
                             {
                                 Spacer(0),
                                 soft(saving ? QStringLiteral("Saving") : QStringLiteral("Save all"), !saving, [&model] { model.saveAll(); }),
                                 soft(copyTitle, true, [&model, cur, reduceMotion] { model.copy(cur, reduceMotion); }),
                                 share,
                             }),
                  })
        .padding(EdgeInsets{12, 0, 4, 8})
        .frame({.minWidth = 448, .maxWidth = 448, .minHeight = 649, .maxHeight = 649, .alignment = Alignment::topLeading()});
}

} // namespace

View GalleryViewer(GalleryModel& model, std::function<void()> onClose)
{
    if (!model.show())
        return EmptyView();
    return EnvironmentReader([&model, onClose](const Environment& env) {
        const bool reduce = env.reduceMotion;
        return TimelineView(0, !model.walking(reduce), [&model, onClose, reduce](double) {
                   const GalleryWalk::Now now = model.frame(reduce);
                   const View card = HStack(VAlign::Top, 36, {wall(model, now), side(model, now, reduce)})
                                         .padding(28)
                                         .frame(1080, std::nullopt, Alignment::topLeading())
                                         .background(Shape::roundedRect(24).fill(design::SurfaceTokens::popCard()))
                                         .overlay(Shape::roundedRect(24).strokeBorder(GalleryPalette::sheetEdge, 1))
                                         .overlay(closeButton(onClose).padding(16), Alignment::topTrailing())
                                         // Baked: with the kit's shadows here and on the room's place a frame of
                                         // the walk costs 2.9-7.2 ms of process CPU at 2x, against 2.2-3.3.
                                         .background(BakedShadow(24, 50, Color::black(0.55), 0, 40, true));
                   // Nothing of the card overlaps the room, so the room is laid over all of it.
                   return overlayPreferenceValue<std::optional<Anchor>>(
                       DrawnOnce(card), posterPlace(), [&model, now](const std::optional<Anchor>& place, const GeometryProxy& proxy) {
                           if (!place)
                               return EmptyView();
                           const QRectF r = proxy.resolve(*place);
                           return posterStack(model, now)
                               .frame(r.width(), r.height())
                               .padding(EdgeInsets{r.top(), r.left(), 0, 0})
                               .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
                       });
               })
            .colorScheme(ColorScheme::Dark)
            .accessibilityElement(AccessibilityChildren::Contain)
            .accessibilityLabel(model.title().isEmpty() ? QStringLiteral("Exhibition") : QStringLiteral("Exhibition: ") + model.title())
            .accessibilityAddTraits(Trait::Modal);
    });
}

} // namespace tovik
