#include "app/onboarding/sign_in_gallery.h"
#include "app/design/type_scale.h"

#include "app/onboarding/film_palette.h"
#include "app/onboarding/demo_pieces.h"
#include "app/onboarding/film_ahead.h"
#include "app/onboarding/vignettes.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/still_layer.h"
#include "core/concurrency/clock.h"
#include "ui/render/offscreen.h"
#include "ui/time/time_source.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/time/animation.h"
#include "ui/layout/preferences.h"
#include "ui/view/lazy.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tovik::onboarding {

using namespace Qt::StringLiterals;
using namespace tovik::ui;

namespace {

constexpr std::array<double, 6> kDurations{5, 5, 5, 5, 5, 7.5};
constexpr std::array<int, 3> kJumps{0, 4, 5};
constexpr std::array<int, 6> kLitDock{2, 1, 3, 5, 4, 0};
const QStringList kDock{QStringLiteral("Messages"), QStringLiteral("Mail"), QStringLiteral("Slack"), QStringLiteral("WhatsApp"),
                        QString(), QStringLiteral("Claude"), QStringLiteral("Notes"), QStringLiteral("Calendar")};

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

double cubicOut(double p)
{
    return 1 - std::pow(1 - clamp01(p), 3);
}

// Springs made once: making one works out when it settles, thousands of steps, and the film
// asked for one per dock icon and page dot on every frame.
const Animation& dockSpring()
{
    static const Animation spring = Animation::spring(0.45, 0.7);
    return spring;
}

const Animation& dotSpring()
{
    static const Animation spring = Animation::spring(0.4, 0.8);
    return spring;
}

int groupOf(int scene)
{
    return scene <= 3 ? 0 : scene == 4 ? 1 : 2;
}

// The headline faded and moved inside its band: a fade changes the band's rows alone, not
// every row down from the panel's top.
View headline(const QString& markup, double opacity, double dy)
{
    // The headline's serif lines are laid out once, not on every frame of the film.
    View line = StillLayer(u"film-headline|"_s + markup, {}, [markup] {
        std::vector<TextRun> runs;
        const QStringList pieces = markup.split(u'*');
        for (qsizetype i = 0; i < pieces.size(); ++i)
            if (!pieces[i].isEmpty())
                runs.push_back(TextRun{pieces[i], garamond(design::TypeScale::filmHeadline, i % 2 == 1)});
        return Text(StyledText(std::move(runs)))
            .foregroundStyle(OB::ivory())
            .multilineTextAlignment(HAlign::Center)
            .lineLimit(1)
            .minimumScaleFactor(0.8)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()});
    });
    return line.frame({.maxWidth = kInfinity, .minHeight = 80, .maxHeight = 80}).opacity(opacity).offset(0, dy).padding(Edge::Top, 98);
}

DemoPillPhase pillPhase(double t, double growAt, double markUntil, double talkUntil, double rippleUntil)
{
    if (t < growAt)
        return DemoPillPhase::resting;
    if (t < markUntil)
        return DemoPillPhase::mark;
    if (t < talkUntil)
        return DemoPillPhase::talking;
    if (t < rippleUntil)
        return DemoPillPhase::ripple;
    return DemoPillPhase::resting;
}

View pill(double t, double growAt, double markUntil, double talkUntil, double rippleUntil, bool spark)
{
    const DemoPillPhase phase = pillPhase(t, growAt, markUntil, talkUntil, rippleUntil);
    View p = DemoPill(phase, spark, t);
    if (phase != DemoPillPhase::resting) {
        const double e = cubicOut((t - growAt) / 0.26);
        p = p.scaleEffect(0.47 + 0.53 * e, 0.27 + 0.73 * e, UnitPoint::center());
    }
    return p.offset(400 - 91.25 / 2, 588 - 37.5 / 2);
}

// The windows' shadow is the same on every frame: blurred once. The turn's layer the window
// moves in holds its frame alone, so only the part inside the frame has ever shown (around the
// rounded corners); the picture keeps that part. It is the kit's shadow of the window's shape
// (its shape a point inside the window, so that none of it shows at the window's edge): drawn
// once there, a baked one measured no cheaper over the film's passes.
View windowShadow()
{
    return StillLayer(u"film-window-shadow"_s, {}, [] {
        return Shape::roundedRect(12).fill(Color::black()).padding(1).shadow(Color::black(0.55), 40, 0, 34);
    });
}

// A look of a demo window: the name of its picture and how to draw it.
struct Look {
    QString key;
    std::function<View()> make;
};

// The look over its shadow, as one picture: what the turn's layer holds on every frame.
Look shadowed(const Look& look)
{
    return {u"film-window|"_s + look.key, [make = look.make] { return ZStack({windowShadow(), make()}); }};
}

View moving(View window, double t, double outAt)
{
    return WindowMotion(window.frame(600, 340), t, outAt).offset(100, 196);
}

// Scaled and turned straight from its kept image: one resampling, no layer.
View placedWindow(const Look& look, double t, double outAt)
{
    const Look window = shadowed(look);
    return StillWindowMotion(window.key, window.make, QSizeF(600, 340), t, outAt).offset(100, 196);
}

View appVignette(int app, bool landed, double t)
{
    View vignette;
    switch (app) {
    case 0:
        vignette = TeamChatVignette(landed ? std::optional(QStringLiteral("I\u2019ll take it. First draft in the doc by Thursday, and we can review it together Friday morning."))
                                           : std::nullopt,
                                    t);
        break;
    case 1:
        vignette = MailVignette(landed ? std::optional(QStringLiteral("Hi Jonah,\n\nThanks for the call today. I\u2019ll send the revised plan by Thursday, and Mira will "
                                                                      "share the budget numbers before then.\n\nBest,\nTamsel"))
                                       : std::nullopt,
                                QStringLiteral("Tamsel Arden"), t);
        break;
    case 2:
        vignette = MessengerVignette(landed ? std::optional(QStringLiteral("Sí, llego a las ocho. Guárdame un plato, porfa.")) : std::nullopt, t);
        break;
    default:
        vignette = AIChatVignette(landed ? std::optional(QStringLiteral("Plan a three day trip to Cusco in May for me. I love long walks and local food, "
                                                                        "and I want to skip the tourist traps."))
                                         : std::nullopt,
                                  std::optional(QStringLiteral("Tamsel")), t);
        break;
    }
    return vignette;
}

View appScene(int app, double t)
{
    const bool landed = t > 3.85;
    // Between the message landing and the caret's blink a window has four looks: each is
    // kept as an image, and the frames only move, turn and fade it.
    const bool caretOn = std::fmod(t, 1.05) < 0.525;
    const Look look{QStringLiteral("film-app|%1|%2|%3").arg(app).arg(landed ? 1 : 0).arg(caretOn ? 1 : 0),
                    [app, landed, caretOn] { return appVignette(app, landed, caretOn ? 0.0 : 0.6); }};
    return ZStack(Alignment::topLeading(), {placedWindow(look, t, 4.5), pill(t, 0.95, 1.4, 3.35, 3.85, false)});
}

const QString kAsked = QStringLiteral("Send me the deck by Friday.");
const QString kRewritten = QStringLiteral("Hey Maya! Could you send me the deck by Friday? Thanks so much.");

// Where the unsent message lies in the chat before the rewrite: the selection sweeps over it.
QRectF askedFrame()
{
    static const QRectF frame = [] {
        QRectF found;
        ManualTimeSource clock(0);
        Runtime runtime(&clock);
        layoutRoot(MessagesVignette(kAsked, 1, [&found](const QRectF& f) { found = f; }).frame(600, 340), QRectF(0, 0, 600, 340), runtime,
                   RenderOptions::snapshotEnvironment());
        return found;
    }();
    return frame;
}

// The rewritten chat fades back in from 4.29 s over 0.45 s. Each frame of the film's 30 a
// second has its look kept, the chat with every piece faded on its own as drawn live; a
// frame shows the look of the film frame nearest it. Drawn live, the chat's text was laid
// out and drawn on the frame's thread the first time there, tens of milliseconds.
constexpr double kFadeFrom = 4.29, kFadeFor = 0.45, kFilmRate = 30;

int fadeStep(double t)
{
    return std::clamp(int(std::lround((t - kFadeFrom) * kFilmRate)), 0, int(kFadeFor * kFilmRate));
}

double fadeOpacity(int step)
{
    return 0.3 + 0.7 * cubicOut(step / kFilmRate / kFadeFor);
}

// The chat has three looks (before the selection, selected, rewritten), each kept as an image;
// while the selection sweeps over the message, the selected look shows through the part swept.
View chatWindow(bool rewritten, double selection, double t, double opacity)
{
    const QString text = rewritten ? kRewritten : kAsked;
    const auto look = [&](bool selected) {
        return Look{QStringLiteral("film-chat|%1|%2").arg(rewritten ? 1 : 0).arg(selected ? 1 : 0),
                    [text, selected] { return MessagesVignette(text, selected ? 1 : 0); }};
    };
    // A fade reaches every piece of the chat and its shadow on its own, as they are drawn:
    // inside the kept look, whose pixels then lie over the panel as the pieces would.
    if (opacity < 1) {
        const int step = fadeStep(t);
        const double faded = fadeOpacity(step);
        return moving(StillLayer(QStringLiteral("film-chat-fade|%1").arg(step), {},
                                 [text, selection, faded] {
                                     return ZStack({windowShadow().opacity(faded), MessagesVignette(text, selection).opacity(faded)});
                                 }),
                      t, 7.0);
    }
    if (selection <= 0 || selection >= 1)
        return placedWindow(look(selection >= 1), t, 7.0);
    const Look from = shadowed(look(false)), to = shadowed(look(true));
    const QRectF message = askedFrame();
    const View sweep = StillSweep(from.key, from.make, to.key, to.make, QRectF(message.left(), message.top(), message.width() * selection, message.height()));
    return moving(sweep, t, 7.0);
}

View commandScene(double t)
{
    const bool rewritten = t >= 4.29;
    const double selection = rewritten ? 0 : cubicOut((t - 0.95) / 0.38);
    const double opacity = rewritten ? 0.3 + 0.7 * cubicOut((t - 4.29) / 0.45) : 1;
    const double u = 1 - clamp01((t - 2.05) / 0.4);
    const double spoken = t >= 2.05 && t < 4.25 ? 1 - u * u * u : 0;
    const double v = 1 - clamp01((t - 4.55) / 0.45);
    const double w = clamp01((t - 6.75) / 0.3);
    const double noteOpacity = t < 4.55 ? 0 : t < 6.75 ? 1 - v * v * v : std::pow(1 - w, 3);
    const double noteScale = t < 4.55 ? 0.96 : 0.96 + 0.04 * (1 - v * v * v);
    const double noteRise = t < 4.55 ? 10 : 10 * v * v * v;
    return ZStack(Alignment::topLeading(),
                  {
                      chatWindow(rewritten, selection, t, opacity),
                      pill(t, 1.5, 1.85, 3.75, 4.25, true),
                      Text(QStringLiteral("\u201Cmake it warmer\u201D"))
                          .font(design::Fonts::calmSubheadline().italic())
                          .foregroundStyle(OB::ivory().opacity(0.82))
                          .fixedSize()
                          .opacity(spoken)
                          .offset(461.6 + 6 * u * u * u, 577 - 10),
                      KeepUndoDemo().scaleEffect(noteScale).opacity(noteOpacity).offset(400 - 158, 530 - 26 + noteRise),
                  });
}

View dock(int active, bool hidden)
{
    std::vector<View> items;
    for (int i = 0; i < kDock.size(); ++i) {
        const bool lit = i == active && !hidden;
        const QString name = kDock[i];
        View icon = StillLayer(u"film-dock|"_s + name, {}, [name] { return name.isEmpty() ? TovikTile(48) : AppMark(name, 48); });
        items.push_back(ZStack(Alignment::bottom(),
                               {icon.frame(48, 48), Shape::circle().fill(OB::ivory().opacity(0.9)).frame(5, 5).offset(0, 9).opacity(lit ? 1 : 0)})
                            .scaleEffect(lit ? 1.06 : 1)
                            .offset(0, lit ? -9 : 0)
                            .animation(dockSpring(), lit));
    }
    // The dock's glass and its shadow stay the same: kept as one image.
    View plate = StillLayer(u"film-dock-plate"_s, shadowReach(20, 0, 18), [] {
        return Shape::roundedRect(22)
            .fill(GalleryFilm::caption())
            .overlay(Shape::roundedRect(22).strokeBorder(GalleryFilm::captionEdge(), 1))
            .shadow(GalleryFilm::captionShadow(), 20, 0, 18);
    });
    return HStack(VAlign::Center, 10, std::move(items))
        .padding(EdgeInsets{9, 12, 12, 12})
        .background(plate)
        .frame({.maxWidth = kInfinity})
        // Faded and moved as the dock's band alone (see headline).
        .opacity(hidden ? 0 : 1)
        .offset(0, hidden ? 26 : 0)
        .padding(Edge::Top, 640)
        .accessibilityHidden();
}

} // namespace

std::pair<int, double> locateScene(double filmTime)
{
    if (!std::isfinite(filmTime))
        return {0, 0};
    double r = std::fmod(filmTime, filmLength);
    for (int i = 0; i < int(kDurations.size()); ++i) {
        if (r < kDurations[i])
            return {i, r};
        r -= kDurations[i];
    }
    return {0, 0};
}

int& qaScene()
{
    static int scene = 0;
    return scene;
}

std::vector<double> filmSampleTimes(int perSecond)
{
    std::vector<double> times;
    for (int i = 0; i < int(std::lround(filmLength * perSecond)); ++i)
        times.push_back(double(i) / perSecond);
    // Every frame of the chat's fade, whose looks are kept one per frame.
    for (int step = 0; step <= int(kFadeFor * kFilmRate); ++step)
        times.push_back(filmTimeOf(5, kFadeFrom + step / kFilmRate));
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

double filmScale(QSizeF gallery)
{
    if (gallery.width() <= 0 || gallery.height() <= 0)
        return 1;
    return std::min({1.0, gallery.width() / filmRoom.width(), gallery.height() / filmRoom.height()});
}

double filmTimeOf(int scene, double t)
{
    double before = 0;
    for (int i = 0; i < std::clamp(scene, 0, int(kDurations.size())); ++i)
        before += kDurations[std::size_t(i)];
    return before + t;
}

namespace {

// Tells the drawing ahead what panel the film fills, as it is painted: the pictures it keeps
// are per size and pixel scale. It draws nothing, and its inputs never change, so it costs
// no repaint of its own.
View panelProbe(FilmAhead* ahead)
{
    return Canvas(CanvasInputs(reinterpret_cast<quintptr>(ahead)), CanvasBounds{.reach = 0, .exactInPart = true},
                  [ahead](GraphicsContext& g, QSizeF size) { ahead->place(size, g.pixelScale(), g.environment()); })
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

} // namespace

View galleryPanel(int scene, double t, FilmAhead* ahead)
{
    if (ahead)
        ahead->follow(filmTimeOf(scene, t));
    const bool apps = scene <= 3;
    View content = apps ? appScene(scene, t) : scene == 4 ? PhraseArc(t) : commandScene(t);
    return ZStack(Alignment::topLeading(),
                  {
                      // Under the rest: painted first, so drawing ahead begins as the frame paints.
                      ahead ? panelProbe(ahead) : View(),
                      OBGalleryWash(),
                      headline(QStringLiteral("Works *wherever* you type."), apps ? 1 : 0, apps ? 0 : -10),
                      headline(QStringLiteral("Select it. *Say* what to change."), scene == 5 ? 1 : 0, scene == 5 ? 0 : 10),
                      // The scenes are placed on an area of 800 x 844 whose centre line is the
                      // gallery's: a narrower gallery cuts them evenly at both sides, and the
                      // phrase's fixed frame never widens the window's layout. The phrase, wider
                      // than any gallery, keeps its pill in the top-trailing corner instead.
                      content.frame(800, 844, Alignment::topLeading())
                          .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity,
                                  .alignment = scene == 4 ? Alignment::topTrailing() : Alignment::top()})
                          .id(QString::number(scene)),
                      dock(kLitDock[scene], scene == 4),
                  })
        .animation(Animation::easeOut(0.5), scene);
}

} // namespace tovik::onboarding

namespace tovik {

using namespace tovik::ui;
using namespace tovik::onboarding;

View SignInGallery(std::optional<double> fixedTime, std::optional<double>* start, std::function<void()> changed, FilmAhead* ahead)
{
    const auto frame = [fixedTime, start, changed, ahead](double) {
        const double now = Clock::current().uptime();
        // The film holds its first frame until its opening is drawn ahead (see FilmAhead).
        if (!fixedTime && start && !*start && (!ahead || ahead->mayStart(now)))
            *start = now;
        const double filmTime = fixedTime ? *fixedTime : start && *start ? now - **start : 0;
        const auto [scene, t] = locateScene(filmTime);
        qaScene() = scene;
        const int group = groupOf(scene);
        std::vector<View> dots;
        for (int i = 0; i < 3; ++i) {
            const bool on = i == group;
            dots.push_back(Button(
                               [i, group, start, changed] {
                                   if (i == group || !start)
                                       return;
                                   double before = 0;
                                   for (int s = 0; s < kJumps[i]; ++s)
                                       before += kDurations[s];
                                   *start = Clock::current().uptime() - before;
                                   if (changed)
                                       changed();
                               },
                               Shape::capsule()
                                   .fill(OB::ivory())
                                   .frame(on ? 24 : 6, 6)
                                   .opacity(on ? 1 : 0.38)
                                   .padding(4)
                                   .contentShape(Shape::rect())
                                   .animation(dotSpring(), on))
                               .accessibilityLabel(QStringLiteral("Slide ") + QString::number(i + 1)));
        }
        const View panel = galleryPanel(scene, t, fixedTime ? nullptr : ahead);
        return ZStack(Alignment::bottom(),
                      {
                          // A gallery smaller than the scenes need (a laptop's window) shows the
                          // whole panel smaller rather than cutting its windows or pushing the
                          // dock over the pill. The dots keep their size and place: a screen
                          // reader reads their frames unscaled.
                          GeometryReader([panel](const GeometryProxy& room) {
                              const double scale = filmScale(room.size);
                              if (scale >= 1)
                                  return panel.frame(room.size.width(), room.size.height(), Alignment::topLeading());
                              return panel.frame(room.size.width() / scale, room.size.height() / scale, Alignment::topLeading())
                                  .scaleEffect(scale, UnitPoint::topLeading())
                                  .frame(room.size.width(), room.size.height(), Alignment::topLeading());
                          }),
                          HStack(VAlign::Center, 8, std::move(dots)).padding(Edge::Bottom, 30),
                      });
    };
    View film = fixedTime ? frame(0) : TimelineView(1.0 / 30, false, frame);
    return film.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).clipped(false);
}

} // namespace tovik
