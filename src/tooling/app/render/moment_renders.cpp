#include "app/render/moment_renders.h"

#include "app/celebrations/moment_note.h"
#include "app/celebrations/pop_controller.h"
#include "app/design/calm.h"
#include "app/design/calm_mark.h"
#include "app/design/typography.h"
#include "app/render/insights_moments.h"
#include "app/render/render_frame.h"
#include "core/insights/milestones.h"
#include "core/seals/badges.h"
#include "ui/draw/image_view.h"
#include "ui/draw/shape.h"
#include "ui/render/offscreen.h"
#include "ui/text/text_view.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace tovik::render {

using namespace tovik::ui;
using namespace tovik::design;
using Fact = std::pair<QString, QString>;

namespace MomentSnapshots {

std::optional<Fact> sampleFact(const QString& id)
{
    static const QHash<QString, Fact> facts = {
        {QStringLiteral("first-words"), {QStringLiteral("In Notes"), QStringLiteral(", just now.")}},
        {QStringLiteral("thousand"), {QStringLiteral("In Slack"), QStringLiteral(", just now.")}},
        {QStringLiteral("no-hands"), {QStringLiteral("Two minutes and six seconds"), QStringLiteral(", in Notes.")}},
        {QStringLiteral("streak-3"), {QStringLiteral("612 words"), QStringLiteral(" since Saturday.")}},
        {QStringLiteral("streak-7"), {QStringLiteral("2,047 words"), QStringLiteral(" since Monday.")}},
        {QStringLiteral("streak-30"), {QStringLiteral("18,320 words"), QStringLiteral(" in thirty days.")}},
        {QStringLiteral("monologue"), {QStringLiteral("Five minutes and twelve seconds"), QStringLiteral(", in Mail.")}},
        {QStringLiteral("hundredth"), {QStringLiteral("Number 100"), QStringLiteral(" went to Slack.")}},
        {QStringLiteral("everywhere"), {QStringLiteral("Notes, Slack, WhatsApp"), QStringLiteral(" inside 44 minutes.")}},
        {QStringLiteral("clean-take"), {QStringLiteral("Ninety seconds"), QStringLiteral(", in Cursor.")}},
        {QStringLiteral("both-tongues"), {QStringLiteral("In WhatsApp"), QStringLiteral(", just now.")}},
        {QStringLiteral("night-owl"), {QStringLiteral("12:41 AM"), QStringLiteral(", in Notes.")}},
        {QStringLiteral("early-bird"), {QStringLiteral("5:48 AM"), QStringLiteral(", in Mail.")}},
        {QStringLiteral("carpe-diem"), {QStringLiteral("“Carpe diem, right?”"), QStringLiteral(" In Notes, just now.")}},
        {QStringLiteral("open-sesame"), {QStringLiteral("“Open sesame.”"), QStringLiteral(" In Slack, just now.")}},
        {QStringLiteral("to-be"), {QStringLiteral("“To be or not to be, honestly.”"), QStringLiteral(" In Notes, just now.")}},
        {QStringLiteral("elementary"), {QStringLiteral("“Elementary, my dear Watson.”"), QStringLiteral(" In Mail, just now.")}},
        {QStringLiteral("houston"), {QStringLiteral("“Houston, we have a problem.”"), QStringLiteral(" In Slack, just now.")}},
    };
    const auto it = facts.find(id);
    return it == facts.end() ? std::nullopt : std::optional<Fact>(*it);
}

QList<std::pair<QString, Moment>> samples()
{
    return {{QStringLiteral("book"), Moment::book(Milestones::shelf().at(6))},
            {QStringLiteral("profile"), Moment::profileReady()},
            {QStringLiteral("word-update"), Moment::profileMoved(20000)},
            {QStringLiteral("update"), Moment::update(214)}};
}

} // namespace MomentSnapshots

namespace {

constexpr QSizeF kDesk(1160, 740);

bool stillsOnly() { return qEnvironmentVariable("TOVIK_RENDER_ONLY") == QStringLiteral("stills"); }

Color deskRgb(int r, int g, int b, double a = 1) { return Color::rgb(r, g, b, a); }

View deskText(const QString& text, bool bold = false)
{
    return Text(text).font(Fonts::ui(13, bold ? FontWeight::Bold : FontWeight::Regular)).foregroundStyle(deskRgb(230, 233, 233));
}

// A sample desktop: a notes window over a dark wallpaper, the menu bar, and the resting
// pill near the bottom, where the cards rise from.
View sealDesk()
{
    const View menuBar = HStack(VAlign::Center, 18,
                                {deskText(QStringLiteral("Notes"), true), deskText(QStringLiteral("File")),
                                 deskText(QStringLiteral("Edit")), deskText(QStringLiteral("View")), Spacer(),
                                 CalmMark(Color::white(), Color::white()).frame(20, 12), deskText(QStringLiteral("Wi-Fi")),
                                 deskText(QStringLiteral("Mon 6:52 PM"))})
                             .padding(Edge::Horizontal, 14)
                             .frame({.maxWidth = kInfinity, .minHeight = 26, .maxHeight = 26})
                             .background(ColorView(deskRgb(18, 20, 22, 0.62)));
    const auto dot = [](int r, int g, int b) { return Shape::circle().fill(deskRgb(r, g, b)).frame(12, 12); };
    const View titleBar =
        HStack(VAlign::Center, 8,
               {dot(255, 95, 87), dot(254, 188, 46), dot(40, 200, 64),
                Text(QStringLiteral("Ideas for the launch"))
                    .font(Fonts::ui(13, FontWeight::Regular))
                    .foregroundStyle(deskRgb(107, 113, 116))
                    .padding(Edge::Leading, 16),
                Spacer()})
            .padding(Edge::Horizontal, 14)
            .frame({.maxWidth = kInfinity, .minHeight = 40, .maxHeight = 40})
            .background(ColorView(deskRgb(239, 239, 236)));
    const View note =
        VStack(HAlign::Leading, 14,
               {Text(QStringLiteral("Ideas for the launch")).font(Fonts::ui(22, FontWeight::Bold)),
                Text(QStringLiteral("A short video, a launch post, and a note to friends first.")),
                Text(QStringLiteral("Keep the demo under a minute and let the words do the talking.")),
                Text(QStringLiteral("Seven days in a row. Not bad for someone who hates typing."))
                    .padding(Edge::Horizontal, 2)
                    .background(Shape::roundedRect(4).fill(deskRgb(34, 201, 154, 0.16)))})
            .font(Fonts::ui(16, FontWeight::Regular))
            .foregroundStyle(deskRgb(42, 47, 50))
            .padding(EdgeInsets{32, 48, 32, 48});
    const View window = VStack(HAlign::Leading, 0, {titleBar, note, Spacer()})
                            .frame(760, 470, Alignment::topLeading())
                            .background(ColorView(deskRgb(250, 250, 248)))
                            .clipShape(Shape::roundedRect(12))
                            .compositingGroup()
                            .shadow(Color::black(0.45), 30, 0, 20)
                            .offset(110, 70);
    const View pill = CalmMark(Calm::mint(), Calm::mintBright())
                          .frame(22, 13)
                          .frame(132, 40)
                          .background(Shape::capsule().fill(deskRgb(6, 10, 9)).shadow(Color::black(0.45), 12, 0, 8))
                          .overlay(Shape::capsule()
                                       .strokeBorder(Color::white(0.12), StrokeStyle{.lineWidth = 0.5})
                                       .mask(ColorView(Color::white()).frame(132, 2).frame(132, 40, Alignment::top())))
                          .padding(Edge::Bottom, 26)
                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottom()});
    return ZStack(Alignment::topLeading(),
                  {ColorView(deskRgb(17, 22, 27)),
                   ColorView(RadialGradient{{{deskRgb(41, 73, 90), 0}, {deskRgb(41, 73, 90, 0), 1}}, UnitPoint{0.18, 0.22}, 0, 560}),
                   ColorView(RadialGradient{{{deskRgb(59, 47, 76), 0}, {deskRgb(59, 47, 76, 0), 1}}, UnitPoint{0.82, 0.78}, 0, 600}),
                   menuBar, window, pill})
        .clipped();
}

// The desk drawn once; every frame lays its card over this image.
QImage deskImage()
{
    RenderOptions options;
    options.scale = 2;
    return renderImage(renderAppearance(sealDesk().frame(kDesk.width(), kDesk.height())), options);
}

View onDesk(const QImage& desk, View card)
{
    std::vector<View> layers;
    if (!desk.isNull())
        layers.push_back(ImageView(desk, {.mode = ContentMode::Fill}));
    layers.push_back(card.padding(Edge::Bottom, 82));
    return ZStack(Alignment::bottom(), std::move(layers)).frame(kDesk.width(), kDesk.height(), Alignment::bottom());
}

View onDark(View card, double around = 48)
{
    return card.padding(around).padding(Edge::Bottom, 40).background(ColorView(deskRgb(17, 22, 27)));
}

using CardAt = std::function<View(double t, std::optional<double> closing, bool reduced)>;

// A frame sequence: `count` frames at `fps`, frame k at t = (k - 1) / fps, the close
// starting at `closeAt`.
void frames(const QDir& folder, const QString& name, int count, double fps, double closeAt, const QImage& desk, const CardAt& card)
{
    folder.mkpath(QStringLiteral("frames/") + name);
    if (stillsOnly())
        return;
    const QDir out(folder.filePath(QStringLiteral("frames/") + name));
    for (int k = 1; k <= count; ++k) {
        const double t = (k - 1) / fps;
        const std::optional<double> closing = t > closeAt ? std::optional<double>(t - closeAt) : std::nullopt;
        writePng(onDesk(desk, card(t, closing, false)), QStringLiteral("f%1").arg(k, 4, 10, QLatin1Char('0')), out, {std::nullopt, 1});
    }
}

struct Stage {
    const char* name;
    double t;
    std::optional<double> closing;
};

MomentNoteContent sealContent(const QString& id, qint64 more)
{
    QStringList ids{id};
    // The further seals only count; any other catalogue seals will do.
    for (const Badge& badge : Badges::all())
        if (ids.size() <= more && badge.id != id)
            ids.append(badge.id);
    return MomentNoteContent::of(Moment::seals(ids), std::nullopt, MomentSnapshots::sampleFact(id));
}

CardAt cardOf(const MomentNoteContent& content)
{
    return [content](double t, std::optional<double> closing, bool reduced) {
        return MomentNote{content, t, closing, reduced, {}, {}, {}}.body();
    };
}

void renderSealMoment(const QDir& folder, const QDir& stills)
{
    const QImage desk = deskImage();
    const CardAt card = cardOf(sealContent(QStringLiteral("streak-7"), 0));
    frames(folder, QStringLiteral("seal-moment"), 265, 60, 4.0, desk, card);
    const Stage stages[] = {{"01-rise", 0.35, {}},       {"02-lines", 0.6, {}}, {"03-flip", 0.75, {}},
                            {"04-flip-late", 1.05, {}},  {"05-halo", 1.5, {}},  {"06-sweep", 1.7, {}},
                            {"07-sweep-late", 2.0, {}},  {"08-rest", 3.0, {}},  {"09-leave", 3.0, 0.06}};
    for (const Stage& stage : stages)
        writePng(onDesk(desk, card(stage.t, stage.closing, false)), QStringLiteral("seal-moment-") + QLatin1String(stage.name),
                 stills, {std::nullopt, 2});
    writePng(onDesk(desk, card(0.12, std::nullopt, true)), QStringLiteral("seal-moment-reduced-fading-in"), stills, {std::nullopt, 2});
    writePng(onDesk(desk, card(3.0, std::nullopt, true)), QStringLiteral("seal-moment-reduced-rest"), stills, {std::nullopt, 2});
    writePng(onDesk(desk, cardOf(sealContent(QStringLiteral("streak-7"), 2))(3.0, std::nullopt, false)),
             QStringLiteral("seal-moment-three-at-once"), stills, {std::nullopt, 2});
    for (const Badge& badge : Badges::all())
        writePng(onDark(cardOf(sealContent(badge.id, 0))(3.0, std::nullopt, false)), QStringLiteral("seal-note-") + badge.id,
                 stills, {std::nullopt, 2});
}

MomentNoteContent popContent(const QString& name, const Moment& moment)
{
    const std::optional<qint64> words = name == QStringLiteral("book")      ? std::optional<qint64>(47012)
                                        : name == QStringLiteral("profile") ? std::optional<qint64>(2788)
                                                                            : std::nullopt;
    return MomentNoteContent::of(moment, words, std::nullopt);
}

void renderPops(const QDir& folder, const QDir& stills)
{
    const QImage desk = deskImage();
    const Stage stages[] = {{"1-rise", 0.45, {}}, {"2-object", 0.8, {}}, {"3-object-late", 1.1, {}}, {"4-halo", 1.5, {}},
                            {"5-sweep", 1.8, {}}, {"6-rest", 3.2, {}},   {"7-later", 3.2, 0.06}};
    std::vector<View> strip;
    for (const auto& [name, moment] : MomentSnapshots::samples()) {
        const CardAt card = cardOf(popContent(name, moment));
        frames(folder, QStringLiteral("pop-") + name, 229, 60, 3.4, desk, card);
        for (const Stage& stage : stages)
            writePng(onDesk(desk, card(stage.t, stage.closing, false)),
                     QStringLiteral("pop-") + name + QLatin1Char('-') + QLatin1String(stage.name), stills, {std::nullopt, 2});
        writePng(onDesk(desk, card(3.0, std::nullopt, true)), QStringLiteral("pop-") + name + QStringLiteral("-reduced"), stills,
                 {std::nullopt, 2});
        strip.push_back(onDark(card(3.0, std::nullopt, false), 40));
    }
    writePng(HStack(VAlign::Top, 24, std::move(strip)), QStringLiteral("pops-strip"), stills, {std::nullopt, 1});
    const MomentNoteContent longest = MomentNoteContent::of(Moment::book(Milestones::shelf().first()), 300, std::nullopt);
    writePng(onDark(cardOf(longest)(3.0, std::nullopt, false)), QStringLiteral("pop-book-longest"), stills, {std::nullopt, 2});
}

QString number(double v)
{
    QString s = QString::number(v, 'g', 12);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

QString rect(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

void waitFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// The real pop-up on the screen with the streak card: where its panel and card stand,
// whether it lets the pointer through away from its buttons, and whether it goes.
void liveSeal()
{
    PopController pop;
    pop.sealFact = [](const Moment&) { return MomentSnapshots::sampleFact(QStringLiteral("streak-7")); };
    pop.show(Moment::seals(QStringList{QStringLiteral("streak-7")}));
    waitFor(3.2);
    const PopController::Geometry g = pop.qaGeometry();
    const QRectF area = g.area.value_or(QRectF());
    QStringList targets;
    for (const QRectF& r : g.targets)
        targets.append(rect(r));
    std::printf("area %s\n", qPrintable(rect(area)));
    std::printf("panel %s\n", qPrintable(rect(g.panel)));
    std::printf("note %s  bottom gap above the working area: %s\n", qPrintable(rect(g.card)),
                qPrintable(number(area.isNull() ? g.card.y() : area.bottom() - g.card.bottom())));
    std::printf("targets [%s]\n", qPrintable(targets.join(QStringLiteral(", "))));
    std::printf("ignores the mouse away from the buttons: %s\n", g.ignoresMouse ? "true" : "false");
    std::fflush(stdout);
    pop.dismiss(false);
    waitFor(0.8);
    std::printf("gone: %s\n", pop.isShowing() ? "false" : "true");
    std::fflush(stdout);
}

} // namespace

void renderMoments(const QDir& folder)
{
    folder.mkpath(QStringLiteral("stills"));
    const QDir stills(folder.filePath(QStringLiteral("stills")));
    if (qEnvironmentVariable("TOVIK_LIVE_SEAL") == QStringLiteral("1")) {
        liveSeal();
        return;
    }
    renderSealMoment(folder, stills);
    if (qEnvironmentVariable("TOVIK_RENDER_ONLY") == QStringLiteral("seal")) {
        std::printf("Wrote the seal moment to %s\n", qPrintable(folder.absolutePath()));
        std::fflush(stdout);
        return;
    }
    renderPops(folder, stills);
    renderInsightsSteps(folder, stillsOnly());
    std::printf("Wrote moment renders to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

} // namespace tovik::render
