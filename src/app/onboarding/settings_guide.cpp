#include "app/onboarding/settings_guide.h"

#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/onboarding/still_layer.h"
#include "core/text/linux_reading.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"
#include "ui/view/runtime.h"

#include <cmath>

namespace tovik {

using namespace Qt::StringLiterals;
using namespace tovik::ui;
using namespace tovik::onboarding;

namespace onboarding {

namespace Key {

double value(double t, const Table& keys)
{
    if (keys.empty())
        return 0;
    if (t <= keys.front().first)
        return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].first < t)
            continue;
        const auto [ta, va] = keys[i - 1];
        const auto [tb, vb] = keys[i];
        const double u = ta < tb ? (t - ta) / (tb - ta) : 1;
        const double e = u < 0.5 ? 4 * u * u * u : 1 - std::pow(2 - 2 * u, 3) / 2;
        return va + (vb - va) * e;
    }
    return keys.back().second;
}

QPointF point(double t, const Path& keys)
{
    Table xs, ys;
    xs.reserve(keys.size());
    ys.reserve(keys.size());
    for (const auto& [time, at] : keys) {
        xs.emplace_back(time, at.x());
        ys.emplace_back(time, at.y());
    }
    return {value(t, xs), value(t, ys)};
}

} // namespace Key

double guideLoop(GuideStage stage)
{
    return stage == GuideStage::accessibility ? 14.0 : 10.0;
}

double guideFraction(GuideStage stage, double t)
{
    const double loop = guideLoop(stage);
    return std::isfinite(t) ? std::fmod(t, loop) / loop : 0;
}

namespace {

// The accessibility loop: the prompt is answered, the strip's row dragged into the list,
// and our switch turned on.
namespace ax {
const Key::Table prompt{{0, 0}, {0.05, 1}, {0.23, 1}, {0.27, 0}, {1, 0}};
const Key::Table window{{0, 0}, {0.25, 0}, {0.32, 1}, {0.93, 1}, {0.99, 0}, {1, 0}};
const Key::Table strip{{0, 0}, {0.3, 0}, {0.37, 1}, {0.93, 1}, {0.99, 0}, {1, 0}};
const Key::Table row{{0, 0}, {0.59, 0}, {0.615, 1}, {1, 1}};
const Key::Table toggle{{0, 0}, {0.76, 0}, {0.785, 1}, {1, 1}};
const Key::Table icon{{0, 0}, {0.45, 0}, {0.465, 0.9}, {0.58, 0.9}, {0.6, 0}, {1, 0}};
const Key::Table cursor{{0, 0}, {0.04, 1}, {0.93, 1}, {0.98, 0}, {1, 0}};
const Key::Path iconPath{{0, {166, 603}}, {0.465, {166, 603}}, {0.58, {410, 381}}, {1, {410, 381}}};
const Key::Path cursorPath{{0, {699, 779}}, {0.08, {699, 779}}, {0.2, {447, 415}}, {0.3, {447, 415}}, {0.42, {195, 618}},
                           {0.46, {195, 618}}, {0.58, {439, 396}}, {0.62, {439, 396}}, {0.72, {648, 396}}, {0.79, {648, 396}},
                           {0.88, {675, 439}}, {0.98, {675, 439}}, {1, {699, 779}}};
} // namespace ax

// The microphone and key loops: the prompt's Allow is clicked and our switch turns on.
namespace ask {
const Key::Table prompt{{0, 0}, {0.06, 1}, {0.31, 1}, {0.36, 0}, {1, 0}};
const Key::Table toggle{{0, 0}, {0.36, 0}, {0.39, 1}, {0.92, 1}, {0.97, 0}, {1, 0}};
const Key::Table cursor{{0, 0}, {0.05, 1}, {0.92, 1}, {0.97, 0}, {1, 0}};
const Key::Path cursorPath{{0, {719, 759}}, {0.1, {719, 759}}, {0.28, {472, 430}}, {0.34, {472, 430}},
                           {0.48, {559, 519}}, {0.92, {559, 519}}, {1, {719, 759}}};
} // namespace ask

bool inside(double p, double from, double to) { return from < p && p < to; }

} // namespace

GuideScene guideScene(GuideStage stage, double p)
{
    GuideScene s;
    switch (stage) {
    case GuideStage::accessibility: {
        s.prompt = Key::value(p, ax::prompt);
        s.window = Key::value(p, ax::window);
        s.strip = Key::value(p, ax::strip);
        s.tovikOpacity = Key::value(p, ax::row);
        if (s.tovikOpacity > 0)
            s.tovik = Key::value(p, ax::toggle);
        s.icon = Key::value(p, ax::icon);
        s.iconAt = Key::point(p, ax::iconPath);
        s.cursor = Key::value(p, ax::cursor);
        s.cursorAt = Key::point(p, ax::cursorPath);
        s.pressed = inside(p, 0.205, 0.23) || inside(p, 0.46, 0.58) || inside(p, 0.76, 0.775);
        break;
    }
    case GuideStage::microphone:
    case GuideStage::input:
        s.prompt = Key::value(p, ask::prompt);
        s.tovik = Key::value(p, ask::toggle);
        s.cursor = Key::value(p, ask::cursor);
        s.cursorAt = Key::point(p, ask::cursorPath);
        s.pressed = inside(p, 0.305, 0.32);
        break;
    case GuideStage::done:
        s.tovik = 1;
        s.cursor = 1;
        s.cursorAt = {655, 460};
        break;
    }
    return s;
}

GuideTexts guideTexts(GuideStage stage)
{
    switch (stage) {
    case GuideStage::accessibility:
        return {QStringLiteral("Accessibility"), QStringLiteral("Allow the applications below to control your computer."), {},
                QStringLiteral("Click Allow, and Tovik switches on your desktop's accessibility support.")};
    case GuideStage::microphone:
        return {QStringLiteral("Microphone"), QStringLiteral("Allow the applications below to access the microphone."),
                QStringLiteral("\u201CTovik\u201D would like to access the microphone."),
                QStringLiteral("When your computer asks, click Allow.")};
    case GuideStage::input:
        // The key permission of this desktop: XInput2's key events rather than speech recognition.
        return {QStringLiteral("Input Monitoring"), QStringLiteral("Allow the applications below to notice the keys you press."),
                QStringLiteral("\u201CTovik\u201D would like to notice your dictation key."),
                QStringLiteral("When your computer asks about your key, click Allow.")};
    case GuideStage::done:
        break;
    }
    return {QStringLiteral("Microphone"), QStringLiteral("Allow the applications below to access the microphone."), {},
            QStringLiteral("Tovik is allowed.")};
}

} // namespace onboarding

namespace {

const QPointF kWindowAt{130, 170};
const QPointF kStripAt{130, 556};
const QPointF kAXPromptAt{195, 300};
const QPointF kMicPromptAt{270, 249};
// Where our row lies in the window: the list starts under the 44-point header and the
// 30-point line, inset 16 into the pane that starts 190 from the window's left; rows are 34.
constexpr double kRowX = 206;
constexpr double kRowTop = 74;
constexpr double kRowHeight = 34;

const std::vector<GuideApp>& axApps()
{
    static const std::vector<GuideApp> apps{{QStringLiteral("Claude"), true},
                                            {QStringLiteral("GoogleChrome"), false},
                                            {QStringLiteral("Slack"), true},
                                            {QStringLiteral("zoom.us"), false}};
    return apps;
}

const std::vector<GuideApp>& askApps()
{
    static const std::vector<GuideApp> apps{{QStringLiteral("zoom.us"), true}, {QStringLiteral("Slack"), true}, {QStringLiteral("WhatsApp"), false}};
    return apps;
}

View placed(View piece, QPointF at, double width, double height)
{
    return piece.frame(width, height).offset(at.x(), at.y());
}

// The window without our row (its place kept while `withRow`) is still; our row is drawn
// live over it, so a frame copies one image and draws one row.
View window(const GuideTexts& text, const std::vector<GuideApp>& apps, std::optional<double> tovik, double tovikOpacity)
{
    const bool withRow = tovik.has_value();
    QString key = QStringLiteral("guide-window|%1|%2|%3").arg(text.pane, text.line, withRow ? u"row"_s : u"-"_s);
    for (const GuideApp& app : apps)
        key += u'|' + app.name + (app.on ? u'1' : u'0');
    View still = StillLayer(key, shadowReach(35, 0, 30), [text, apps, withRow] {
        return SettingsWindow(text.pane, text.line, apps, withRow ? std::optional<double>(0) : std::nullopt, 0);
    });
    if (!withRow || tovikOpacity <= 0)
        return still.frame(560, 372);
    View row = TovikListRow(*tovik).opacity(tovikOpacity).frame(338, kRowHeight).offset(kRowX, kRowTop + kRowHeight * double(apps.size()));
    return ZStack(Alignment::topLeading(), {still.frame(560, 372), row}).frame(560, 372, Alignment::topLeading());
}

View cursor(const GuideScene& s)
{
    return placed(StillLayer(s.pressed ? u"guide-cursor|pressed"_s : u"guide-cursor"_s, shadowReach(2, 0, 1),
                             [pressed = s.pressed] { return GuideCursor(pressed); }),
                  s.cursorAt, 16, 22)
        .opacity(s.cursor);
}

View accessibilityScene(const GuideScene& s)
{
    const GuideTexts text = guideTexts(GuideStage::accessibility);
    return ZStack(Alignment::topLeading(),
                  {
                      placed(window(text, axApps(), s.tovik, s.tovikOpacity), kWindowAt + QPointF(0, (1 - s.window) * 10), 560, 372)
                          .opacity(s.window),
                      placed(StillLayer(u"guide-strip"_s, shadowReach(25, 0, 20), [] { return DragStrip(); }),
                             kStripAt + QPointF(0, (1 - s.strip) * 10), 560, 96)
                          .opacity(s.strip),
                      placed(StillLayer(u"guide-ax-prompt"_s, shadowReach(30, 0, 24), [] { return AXPrompt(); })
                                 .frame(430, 150)
                                 .scaleEffect(0.97 + 0.03 * s.prompt),
                             kAXPromptAt, 430, 150)
                          .opacity(s.prompt),
                      placed(StillLayer(u"guide-row-icon"_s, {}, [] { return TovikRowIcon(20); }), s.iconAt, 20, 20).opacity(s.icon),
                      cursor(s),
                  });
}

View askScene(GuideStage stage, const GuideScene& s)
{
    const GuideTexts text = guideTexts(stage);
    return ZStack(Alignment::topLeading(),
                  {
                      placed(window(text, askApps(), s.tovik, 1), kWindowAt, 560, 372),
                      placed(StillLayer(u"guide-mic-prompt|"_s + text.prompt, shadowReach(30, 0, 24),
                                        [prompt = text.prompt] { return MicPrompt(prompt); })
                                 .frame(280, 214)
                                 .scaleEffect(0.97 + 0.03 * s.prompt),
                             kMicPromptAt, 280, 214)
                          .opacity(s.prompt),
                      cursor(s),
                  });
}

View doneScene()
{
    const GuideScene s = guideScene(GuideStage::done, 0);
    return ZStack(Alignment::topLeading(), {placed(window(guideTexts(GuideStage::done), askApps(), 1, 1), kWindowAt, 560, 372), cursor(s)});
}

View scene(GuideStage stage, double t)
{
    if (stage == GuideStage::done)
        return doneScene();
    const GuideScene s = guideScene(stage, guideFraction(stage, t));
    return stage == GuideStage::accessibility ? accessibilityScene(s) : askScene(stage, s);
}

} // namespace

View SystemSettingsGuide(GuideStage stage, std::optional<double> fixedTime)
{
    return Lazy([stage, fixedTime](const LayoutContext& ctx) {
        // The clock starts when the guide first shows and goes on across changes of stage,
        // so the new stage's loop begins where the elapsed time has reached.
        struct Started {
            std::optional<double> at;
        };
        const StateSlot<Started> started(ctx);
        if (started.fresh())
            started.quietly([&ctx](Started& s) { s.at = ctx.runtime().now(); });
        const double start = started->at.value_or(0);
        View picture = fixedTime ? scene(stage, *fixedTime)
                                 : TimelineView(1.0 / 30, stage == GuideStage::done,
                                                [stage, start](double time) { return scene(stage, time - start); });
        return ZStack(Alignment::topLeading(),
                      {MarkLoops(), picture.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})})
            .id(QString::number(int(stage)))
            .transition(Transition::opacity());
    })
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(guideTexts(stage).spoken);
}

} // namespace tovik
