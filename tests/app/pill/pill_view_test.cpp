// The pill's root view: which body it shows, the classic capsule's looks per state, its
// bars, buttons and check, and how it grows out of the hidden state.
#include "app/scenario/render_scenario.h"
#include "app/pill/pill_view.h"
#include "app/pill/serious_pill_view.h"
#include "app/pill/pill_time.h"
#include "app/pill/serious_timing.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using Kind = PillState::Kind;

QImage render(PillModel& model, LevelMeter& meter)
{
    return ui::renderImage(PillView{&model, &meter, false}.body());
}

QColor at(const QImage& image, double x, double y) { return image.pixelColor(int(x * 2), int(y * 2)); }

struct Classic {
    std::unique_ptr<PillModel> model = std::make_unique<PillModel>();
    std::unique_ptr<LevelMeter> meter = std::make_unique<LevelMeter>();
    explicit Classic(const PillState& state, PillStyle style = PillStyle::bars)
    {
        model->style = style;
        model->setState(state);
    }
    QImage image() { return render(*model, *meter); }
};

TEST(PillView, TheCapsuleFollowsTheStateTable)
{
    struct Row {
        PillState state;
        double w, h, overlay;
        bool running, error;
    };
    const QString accented = QString::fromUtf16(u"e\u0301").repeated(20); // 20 characters in 40 code units
    const Row rows[] = {
        {PillState::message(QStringLiteral("Thirteen char"), false), 120, 30, 0.6, false, false},
        {PillState::message(accented, true), 162, 30, 0.6, false, true},
        {PillState::message(QString(41, u'x'), false), 300, 30, 0.6, false, false},
        {PillState::message(QString(400, u'x'), false), 300, 30, 0.6, false, false},
        {{Kind::note, {}, false, PillNote::signedOut(), {}}, std::clamp(6.6 * PillNote::signedOut().title.size() + 30, 120.0, 300.0), 30, 0.6, false, true},
        {PillState::noSpeech(QStringLiteral("Built-in microphone")), 140, 30, 0.6, false, false},
        {PillState::of(Kind::hidden), 44, 14, 0, false, false},
        {PillState::of(Kind::resting), 34, 8, 0, false, false},
        {PillState::of(Kind::listening), 73, 30, 0.2, true, false},
        {PillState::of(Kind::handsFree), 103, 30, 0.2, true, false},
        {PillState::of(Kind::processing), 73, 30, 0, true, false},
        {PillState::of(Kind::commandListening), 92, 30, 0.2, true, false},
        {PillState::of(Kind::commandProcessing), 92, 30, 0.2, true, false},
        {PillState::of(Kind::inserted), 46, 30, 0, true, false},
        {PillState::of(Kind::done), 40, 10, 0, false, false},
    };
    for (const Row& r : rows) {
        const ClassicLook look = classicLook(r.state);
        EXPECT_NEAR(look.size.width(), r.w, 1e-9) << r.state.describe().toStdString();
        EXPECT_EQ(look.size.height(), r.h) << r.state.describe().toStdString();
        EXPECT_EQ(look.overlay, r.overlay) << r.state.describe().toStdString();
        EXPECT_EQ(look.inkRunning, r.running) << r.state.describe().toStdString();
        EXPECT_EQ(look.errorBorder, r.error) << r.state.describe().toStdString();
    }
    // The measured widths are whole points that hold their texts.
    for (Kind k : {Kind::cancelled, Kind::copied}) {
        const ClassicLook look = classicLook(PillState::of(k));
        EXPECT_EQ(look.size.width(), std::ceil(look.size.width()));
        EXPECT_GT(look.size.width(), 150);
        EXPECT_LT(look.size.width(), 260);
        EXPECT_EQ(look.overlay, 0.6);
        EXPECT_FALSE(look.inkRunning);
    }
}

TEST(PillView, TheDuzazurStylesShowTheGlyphOnlyInTheirStates)
{
    using C = ClassicContent;
    const Kind kinds[] = {Kind::listening, Kind::handsFree, Kind::processing, Kind::commandListening,
                          Kind::commandProcessing, Kind::inserted, Kind::message};
    const C intro[] = {C::introGlyph, C::bars, C::bars, C::bars, C::bars, C::bars, C::bars};
    const C bars[] = {C::duzazurVoice, C::duzazurVoice, C::duzazurVoice, C::duzazurVoice, C::duzazurVoice, C::bars, C::bars};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(classicContent(PillStyle::duzazurIntro, kinds[i]), intro[i]) << i;
        EXPECT_EQ(classicContent(PillStyle::duzazurBars, kinds[i]), bars[i]) << i;
        EXPECT_EQ(classicContent(PillStyle::bars, kinds[i]), C::bars) << i;
    }
}

TEST(PillView, TheSeriousStyleIsExactlyTheSeriousViewAndTheOthersTheInkCapsule)
{
    PillModel model;
    LevelMeter meter;
    model.setState(PillState::of(Kind::resting));
    EXPECT_EQ(render(model, meter), ui::renderImage(SeriousPillView(&model, &meter, false)));

    Classic resting(PillState::of(Kind::resting));
    const QImage image = resting.image();
    ASSERT_EQ(image.size(), QSize(800, 248));
    // 34 x 8 pt, centred, its bottom 14 pt above the panel's: ink without overlay.
    EXPECT_EQ(at(image, 200, 106).alpha(), 255);
    EXPECT_EQ(at(image, 200, 95).alpha(), 0);
    EXPECT_EQ(at(image, 225, 106).alpha(), 0);

    Classic hidden(PillState::of(Kind::hidden));
    const QImage none = hidden.image();
    for (int y = 0; y < none.height(); y += 4)
        for (int x = 0; x < none.width(); x += 4)
            ASSERT_EQ(none.pixelColor(x, y).alpha(), 0) << x << "," << y;
}

TEST(PillView, ErrorsHaveTheRedBorderAndPlainMessagesTheWhiteOne)
{
    const auto redness = [](const PillState& s) {
        Classic c(s);
        const QColor edge = at(c.image(), 200, 80.2); // the 0.75 pt border along the top of a 30 pt capsule
        return edge.red() - edge.green();
    };
    const int plain = redness(PillState::message(QStringLiteral("Select text"), false));
    EXPECT_GT(redness(PillState::message(QStringLiteral("Select text"), true)), plain + 40);
    EXPECT_GT(redness({Kind::note, {}, false, PillNote::noConnection(), {}}), plain + 40);
}

TEST(PillView, BarsAreASymmetricTentOfRecentLevels)
{
    LevelMeter meter;
    for (double h : barHeights(meter, 20, 12.3, false))
        EXPECT_EQ(h, 2.5);
    const double start = 1000;
    for (int i = 0; i < 40; ++i)
        meter.push(-60, start + i * 0.02);
    for (int i = 0; i < 6; ++i)
        meter.push(float(-40 + 6 * i), start + 1 + i * 0.02);
    ASSERT_GT(meter.level(0), 0.05f);

    // Reduced: every bar shows the newest level, shaped only by its distance.
    const auto reduced = barHeights(meter, 20, 12.3, true);
    for (int i = 0; i <= 10; ++i) {
        const int d = std::abs(i - 5);
        EXPECT_NEAR(reduced[size_t(i)], std::max(20 * (1 - d / 7.5) * std::pow(double(meter.level(0)), 0.85), 2.5), 1e-9);
    }
    // Otherwise each bar further out shows an older level, the same on both sides.
    const auto live = barHeights(meter, 20, 0, false);
    for (int d = 1; d <= 5; ++d) {
        const double newer = reduced[size_t(5 + d)], older = live[size_t(5 + d)];
        EXPECT_LE(older, newer * 1.13 + 1e-9) << d; // older levels are lower; the wobble is at most 12 %
    }
}

TEST(PillView, ButtonsCallTheirCallbacksAndDoNothingWhenUnset)
{
    Classic pill(PillState::of(Kind::handsFree));
    ui::ViewHost host([&] { return PillView{pill.model.get(), pill.meter.get(), false}.body(); });
    host.watch(pill.model.get(), &PillModel::changed);
    host.resize(400, 124);
    const auto click = [&](const QString& label) {
        host.invalidate();
        host.renderNow();
        const ui::AccessibilityNode* node = ui::findAccessible(host.accessibilityTree(), label);
        ASSERT_TRUE(node) << label.toStdString();
        const QPointF p = node->frame.center();
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
    };
    QStringList taps;
    click(QStringLiteral("Stop and insert")); // nothing set: nothing happens
    pill.model->onStopTapped = [&] { taps << QStringLiteral("stop"); };
    pill.model->onCancelTapped = [&] { taps << QStringLiteral("cancel"); };
    pill.model->onUndoTapped = [&] { taps << QStringLiteral("undo"); };
    click(QStringLiteral("Stop and insert"));
    click(QStringLiteral("Cancel"));
    pill.model->setState(PillState::of(Kind::cancelled));
    click(QStringLiteral("Undo"));
    EXPECT_EQ(taps, (QStringList{QStringLiteral("stop"), QStringLiteral("cancel"), QStringLiteral("undo")}));

    // The duzazur voice keeps the hands-free buttons at the ends of the glyph.
    pill.model->style = PillStyle::duzazurBars;
    pill.model->setState(PillState::of(Kind::handsFree));
    click(QStringLiteral("Stop and insert"));
    EXPECT_EQ(taps.last(), QStringLiteral("stop"));
}

// A screen reader hears each state the pill turns to, in both looks, once per change; the
// states that show nothing say nothing.
TEST(PillView, EachStateChangeIsAnnounced)
{
    for (const PillStyle style : {PillStyle::bars, PillStyle::serious}) {
        SCOPED_TRACE(int(style));
        Classic pill(PillState::of(Kind::hidden), style);
        ui::ViewHost host([&] { return PillView{pill.model.get(), pill.meter.get(), true}.body(); });
        host.watch(pill.model.get(), &PillModel::changed);
        host.resize(400, 124);
        QStringList spoken;
        QObject::connect(&host, &ui::ViewHost::announced, [&](const QString& text) { spoken << text; });
        host.renderNow();
        for (const PillState& state : {PillState::of(Kind::listening), PillState::of(Kind::listening), PillState::of(Kind::processing),
                                       PillState::of(Kind::done), PillState::copied(QStringLiteral("Ctrl+Shift+V")),
                                       PillState{Kind::note, {}, false, PillNote::signedOut(), {}}}) {
            pill.model->setState(state);
            host.renderNow();
        }
        const PillNote::Note note = PillNote::signedOut();
        EXPECT_EQ(spoken, (QStringList{QStringLiteral("Listening"), QStringLiteral("Transcribing"),
                                       QStringLiteral("Copied to clipboard. Paste with Ctrl+Shift+V"),
                                       note.title + QStringLiteral(". ") + note.detail}));
    }
}

TEST(PillView, TheCheckDrawsItselfInUnlessRendersAskForItWhole)
{
    const auto checkShown = [](bool instantly) {
        Classic c(PillState::of(Kind::inserted));
        const ui::View pill = withScenario(PillView{c.model.get(), c.meter.get(), false}.body(),
                                           std::make_shared<const RenderScenario>(RenderScenario{.controls = {.drawInstantly = instantly}}));
        // On the long stroke of the 12 x 9 check centred on the capsule.
        return at(ui::renderImage(pill), 202.16, 95).red() > 200;
    };
    EXPECT_FALSE(checkShown(false));
    EXPECT_TRUE(checkShown(true));

    // On screen the stroke grows in after the check appears.
    Classic pill(PillState::of(Kind::processing));
    ui::ManualTimeSource frames(0);
    ui::ViewHost host([&] { return PillView{pill.model.get(), pill.meter.get(), false}.body(); });
    host.setTimeSource(&frames);
    host.watch(pill.model.get(), &PillModel::changed);
    host.resize(400, 124);
    host.renderNow();
    pill.model->setState(PillState::of(Kind::inserted));
    host.renderNow();
    host.renderNow();
    const double s = host.image().width() / 400.0;
    const auto stroke = [&] { return host.image().pixelColor(int(202.16 * s), int(95 * s)).red(); };
    EXPECT_LT(stroke(), 200);
    for (int i = 0; i < 60; ++i) {
        frames.advance(1.0 / 60);
        host.renderNow();
    }
    EXPECT_GT(stroke(), 200);
}

TEST(PillView, AMessageTooLongForItsCapsuleIsCutOnItsOneLine)
{
    Classic pill(PillState::message(QString(400, u'W'), false));
    const QImage image = pill.image();
    EXPECT_GT(at(image, 200, 95).red(), 150) << "the text shows in the middle";
    // Past the 300 pt capsule's end (x 350) there is shadow at most, no white letter.
    for (double x = 352; x < 400; x += 1)
        ASSERT_LT(at(image, x, 95).red(), 60) << x;
}

// The frames of the texts of a laid-out tree, by their words.
void textFrames(const ui::Placed& node, QHash<QString, QRectF>& out)
{
    ui::AccessibilityInfo info;
    node.node->accessibility(info);
    if (info.label && node.children.empty())
        out.insert(*info.label, node.frame);
    for (const ui::Placed& child : node.children)
        textFrames(child, out);
}

TEST(PillView, TheCopiedMessageFitsItsBodyWhateverItsKeys)
{
    // The body the time line gives the message keeps, around the words and the key cap,
    // the margins a one-key cap had: (58 - 6 - 26) / 2 = 13 pt a side.
    PillModel model;
    SeriousMotion::Frame f;
    f.message = SeriousClock::Message::of(SeriousClock::Message::Kind::copied);
    f.textAlpha = 1;
    f.bodyW = SeriousMotion::messageWidth(*f.message);
    ui::Runtime runtime;
    const ui::Placed root = ui::layoutRoot(seriousPillOverlay(f, &model).frame(pillSize.width(), pillSize.height()),
                                           QRectF(QPointF(0, 0), pillSize), runtime, ui::RenderOptions::snapshotEnvironment());
    QHash<QString, QRectF> frames;
    textFrames(root, frames);
    ASSERT_TRUE(frames.contains(QStringLiteral("Copied to clipboard")));
    ASSERT_TRUE(frames.contains(SeriousMotion::copiedKeys()));
    const double left = frames.value(QStringLiteral("Copied to clipboard")).left();
    const double right = frames.value(SeriousMotion::copiedKeys()).right() + 5; // the cap's padding
    // The row is centred in the body: what is left of it is shared by the two sides.
    EXPECT_GE((f.bodyW - (right - left)) / 2, 12) << "body " << f.bodyW << ", words and cap " << right - left;
}

TEST(PillView, LeavingHiddenGrowsTheCapsuleFromTheBottomCentre)
{
    for (bool reduced : {false, true}) {
        Classic pill(PillState::of(Kind::hidden));
        ui::ManualTimeSource frames(0);
        ui::ViewHost host([&] { return PillView{pill.model.get(), pill.meter.get(), reduced}.body(); });
        host.setTimeSource(&frames);
        host.watch(pill.model.get(), &PillModel::changed);
        host.resize(400, 124);
        host.renderNow();
        pill.model->setState(PillState::of(Kind::resting));
        host.renderNow();
        const QImage& first = host.image();
        const double s = first.width() / 400.0;
        EXPECT_LT(first.pixelColor(int(200 * s), int(106 * s)).alpha(), 40) << reduced; // fading in from 0
        frames.advance(reduced ? 0.06 : 0.1);
        host.renderNow();
        const int mid = host.image().pixelColor(int(200 * s), int(106 * s)).alpha();
        EXPECT_GT(mid, 40) << reduced;
        frames.advance(1);
        host.renderNow();
        host.renderNow();
        EXPECT_EQ(host.image().pixelColor(int(200 * s), int(106 * s)).alpha(), 255) << reduced;
    }
}

} // namespace
} // namespace tovik
