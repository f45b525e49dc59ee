#include "app/render/pill_renders.h"
#include "app/pill/level_meter.h"
#include "app/pill/pill_easing.h"
#include "app/pill/pill_model.h"
#include "app/pill/serious_draw.h"
#include "app/pill/serious_pill_view.h"
#include "app/pill/serious_timing.h"
#include "app/render/render_frame.h"
#include "app/render/render_switches.h"
#include "ui/draw/canvas.h"
#include "ui/draw/paint.h"
#include "ui/draw/shape.h"
#include "ui/view/lazy.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace tovik::SeriousSnapshots {

using namespace ui;
using EK = SeriousClock::Ending::Kind;
using M = SeriousClock::Message;
using Kind = PillState::Kind;

namespace {

template <typename E>
E fromEnv(const char* name, std::initializer_list<std::pair<const char*, E>> table, E fallback)
{
    const QByteArray value = qgetenv(name);
    for (const auto& [raw, e] : table)
        if (value == raw)
            return e;
    return fallback;
}

// A clock built from the render baseline: start 0, not blank, the configured look.
struct Clk {
    SeriousClock c;
    Clk()
    {
        c.blank = false;
        c.ink = ink();
        c.intro = intro();
        c.wait = wait();
    }
    Clk& voice(double v) { return c.voice = v, *this; }
    Clk& release(double v) { return c.release = v, *this; }
    Clk& ending(EK k, double at, PillFinish f = PillFinish::inSync) { return c.ending = SeriousClock::Ending{k, f, at}, *this; }
    Clk& success(double at, PillFinish f = PillFinish::inSync) { return ending(EK::success, at, f); }
    Clk& finish(PillFinish f) { return c.finish = f, *this; }
    Clk& message(const M& m) { return c.message = m, *this; }
    Clk& note(const PillNote::Note& n) { return message(M::ofNote(n)); }
    Clk& cold() { return c.cold = true, *this; }
    Clk& command() { return c.command = true, *this; }
    Clk& inkAs(PillInk i) { return c.ink = i, *this; }
    Clk& introAs(PillIntro i) { return c.intro = i, *this; }
    Clk& waitAs(PillWait w) { return c.wait = w, *this; }
    operator SeriousClock() const { return c; } // NOLINT: a builder reads as its clock
};

double settle(PillIntro i) { return SeriousMotion::introEnd(i); }

bool write(const View& view, const QString& name, const QDir& folder, double scale)
{
    return render::writePng(view, name, folder, {std::nullopt, scale, false});
}

QString frameName(int k) { return QString::asprintf("f%04d", k + 1); }

View gridSheet(const SeriousClock& clock, const QList<double>& times, bool reduced)
{
    std::vector<View> rows;
    for (qsizetype i = 0; i < times.size(); i += 3) {
        std::vector<View> cells;
        for (qsizetype j = i; j < std::min(i + 3, times.size()); ++j)
            cells.push_back(Cell(clock, times[j], reduced, stage()));
        rows.push_back(HStack(VAlign::Center, 0, std::move(cells)));
    }
    return VStack(HAlign::Center, 0, std::move(rows));
}

View radial(const Color& tint, UnitPoint center, double radius)
{
    return Shape::rect().fill(RadialGradient{evenStops({tint, Color::clear()}), center, 0, radius});
}

View pill(const SeriousClock& clock, double t)
{
    auto model = std::make_shared<PillModel>();
    model->style = PillStyle::serious;
    model->serious = clock;
    auto meter = std::make_shared<LevelMeter>();
    return EnvironmentReader([model, meter](const Environment&) { return SeriousPillView(model.get(), meter.get(), false); })
        .transformEnvironment([t](Environment& e) { e.motionTime = t; });
}

} // namespace

PillInk ink()
{
    static const PillInk v = fromEnv<PillInk>("TOVIK_PILL_INK", {{"white", PillInk::white}, {"mint", PillInk::mint}}, PillInk::white);
    return v;
}

PillIntro intro()
{
    static const PillIntro v = fromEnv<PillIntro>(
        "TOVIK_PILL_INTRO",
        {{"rises", PillIntro::rises}, {"meets", PillIntro::meets}, {"draws", PillIntro::draws}, {"none", PillIntro::none}},
        PillIntro::rises);
    return v;
}

PillWait wait()
{
    static const PillWait v = fromEnv<PillWait>(
        "TOVIK_PILL_WAIT", {{"glow", PillWait::glow}, {"breath", PillWait::breath}, {"line", PillWait::line}}, PillWait::glow);
    return v;
}

bool statesOnly()
{
    static const bool v = qgetenv("TOVIK_RENDER_ONLY") == "states";
    return v;
}

Color stage() { return Color::rgb(23, 26, 29); }

View Cell(const SeriousClock& clock, double t, bool reduced, std::optional<Color> backdrop)
{
    const SeriousMotion::Frame frame = seriousPillFrame(clock, t, nullptr, reduced, true);
    View canvas = Canvas([frame](GraphicsContext& gc, QSizeF size) {
                      SeriousMotion::draw(frame, gc, QPointF(size.width() / 2, size.height() / 2));
                  }).frame(150, 45);
    return backdrop ? canvas.background(ColorView(*backdrop)) : canvas;
}

View stateView(const SeriousClock& clock, double t) { return pill(clock, t).background(ColorView(stage())); }

View desktops(const SeriousClock& clock, double t)
{
    auto tile = [&](bool light) {
        View wallpaper = light ? ZStack({ColorView(Color::rgb(232, 236, 241)), radial(Color::rgb(244, 231, 218), {0.18, 0.22}, 260),
                                         radial(Color::rgb(207, 221, 242), {0.84, 0.74}, 260)})
                               : ZStack({ColorView(Color::rgb(17, 22, 27)), radial(Color::rgb(43, 74, 90), {0.22, 0.28}, 240),
                                         radial(Color::rgb(59, 47, 76), {0.82, 0.78}, 240)});
        const Shape dockShape = Shape::unevenRoundedRect(CornerRadii{9, 0, 0, 9});
        View dock = ZStack({dockShape.fill(Color::white(light ? 0.55 : 0.14)),
                            dockShape.stroke(light ? Color::black(0.06) : Color::white(0.16), 1)})
                        .frame(std::nullopt, 12)
                        .padding(EdgeInsets{0, 24, 0, 24});
        return ZStack(Alignment::bottom(), {wallpaper, dock, pill(clock, t).padding(Edge::Bottom, 12)}).frame(420, 170);
    };
    return Group({tile(true), tile(false)});
}

View trueSize(const SeriousClock& clock, double t)
{
    auto bar = [](double w) { return Shape::roundedRect(5).fill(Color::rgb(227, 228, 224)).frame(w, 10); };
    View page = ZStack({ColorView(Color::rgb(250, 250, 248)),
                        VStack(HAlign::Leading, 12, {bar(320 * 0.92), bar(320 * 0.78), bar(320 * 0.4)})
                            .frame(FlexFrame{.maxWidth = std::numeric_limits<double>::infinity(),
                                             .maxHeight = std::numeric_limits<double>::infinity(),
                                             .alignment = Alignment::topLeading()})
                            .padding(EdgeInsets{32, 40, 0, 40})});
    View dark = ZStack({ColorView(Color::rgb(17, 22, 27)), radial(Color::rgb(43, 74, 90), {0.25, 0.3}, 220),
                        radial(Color::rgb(59, 47, 76), {0.8, 0.8}, 220)});
    auto tile = [&](View backdrop) {
        return ZStack(Alignment::bottom(), {backdrop, Cell(clock, t, false, std::nullopt).padding(Edge::Bottom, 28)}).frame(400, 200);
    };
    return Group({tile(page), tile(dark)});
}

// Empties a folder of frames for a new run. A folder holding anything but frames is not
// ours to empty: it is left as it is and the clip skipped.
bool freshFolder(const QDir& folder)
{
    static const QRegularExpression frame(QStringLiteral("^f\\d{4}\\.png$"));
    const QDir dir(folder.absolutePath());
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (!entry.isFile() || entry.isSymLink() || !frame.match(entry.fileName()).hasMatch()) {
            std::fprintf(stderr, "tovik: %s holds other files than frames; its clip is skipped\n", qPrintable(dir.path()));
            render::renderExitStatus() = 1;
            return false;
        }
    for (const QFileInfo& entry : entries)
        QFile::remove(entry.absoluteFilePath());
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "tovik: could not create %s\n", qPrintable(dir.path()));
        render::renderExitStatus() = 1;
        return false;
    }
    return true;
}

int frameCount(double duration)
{
    const double n = std::trunc(duration * 60);
    return n >= 0 && n < double(std::numeric_limits<int>::max()) ? int(n) : 0;
}

// Encodes a folder of frames into a clip with the ffmpeg on the PATH; a missing encoder,
// one that hangs or one that fails skips the clip and says so.
void encode(const QDir& frames, const QString& clip)
{
    constexpr int kEncodeMs = 120000;
    const auto skipped = [&](const QString& why) {
        std::fprintf(stderr, "tovik: %s not written: %s\n", qPrintable(clip), qPrintable(why));
        render::renderExitStatus() = 1;
    };
    const QString encoder = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (encoder.isEmpty())
        return skipped(QStringLiteral("ffmpeg is not on the PATH"));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(encoder, {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-framerate"), QStringLiteral("60"), QStringLiteral("-i"),
                      frames.filePath(QStringLiteral("f%04d.png")), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-vf"), QStringLiteral("scale=trunc(iw/2)*2:trunc(ih/2)*2"), clip});
    if (!p.waitForStarted())
        return skipped(QStringLiteral("ffmpeg did not start: ") + p.errorString());
    if (!p.waitForFinished(kEncodeMs)) {
        p.kill();
        p.waitForFinished();
        return skipped(QStringLiteral("ffmpeg took longer than %1 s").arg(kEncodeMs / 1000));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return skipped(QStringLiteral("ffmpeg ended with status %1").arg(p.exitCode()));
}

QList<Sequence> sequences()
{
    const auto S = [](Kind k) { return PillState::of(k); };
    return {
        {QStringLiteral("seq-in-sync"), PillFinish::inSync,
         {{0, S(Kind::listening)}, {3.9, S(Kind::processing)}, {4.4, S(Kind::inserted)}, {5.8, S(Kind::done)}, {6.1, S(Kind::hidden)}},
         1.5, 6.3},
        {QStringLiteral("seq-handsfree-quick-fold"), PillFinish::quickFold,
         {{0, S(Kind::listening)}, {0.9, S(Kind::handsFree)}, {3.9, S(Kind::processing)}, {4.7, S(Kind::inserted)}}, 1.5, 6.5},
        {QStringLiteral("seq-escape-undo"), PillFinish::inSync,
         {{0, S(Kind::listening)}, {3.9, S(Kind::cancelled)}, {6.3, S(Kind::done)}, {6.6, S(Kind::hidden)}}, 1.5, 7.0},
        {QStringLiteral("seq-escape-quiet"), PillFinish::inSync, {{0, S(Kind::listening)}, {1.0, S(Kind::hidden)}}, std::nullopt, 1.7},
        {QStringLiteral("seq-error"), PillFinish::inSync,
         {{0, S(Kind::listening)}, {3.9, S(Kind::processing)}, {4.6, PillState::message(QStringLiteral("Couldn't write that · try again"), true)},
          {8.05, S(Kind::done)}, {8.4, S(Kind::hidden)}},
         1.5, 8.5},
        {QStringLiteral("seq-message-swap"), PillFinish::inSync,
         {{0, S(Kind::listening)}, {3.9, S(Kind::processing)}, {4.5, S(Kind::copied)},
          {5.5, PillState::message(QStringLiteral("Select text or click where to write"), false)}, {6.9, S(Kind::done)}},
         1.5, 7.3},
        {QStringLiteral("seq-resting"), PillFinish::none,
         {{0, S(Kind::listening)}, {3.9, S(Kind::processing)}, {4.3, S(Kind::inserted)}, {4.9, S(Kind::done)}, {5.2, S(Kind::resting)}},
         1.5, 6.1},
    };
}

QList<Grid> grids()
{
    const QList<double> opening{0.0, 0.03, 0.06, 0.09, 0.12, 0.16, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45};
    const Clk base = Clk().finish(PillFinish::quickFold).voice(1.5).release(3.9).success(4.2, PillFinish::quickFold);
    const Clk release = Clk().voice(1.5).release(3.9).success(4.2);
    return {
        {QStringLiteral("opening"), base, opening},
        {QStringLiteral("opening-meets"), Clk(base).introAs(PillIntro::meets), opening},
        {QStringLiteral("opening-draws"), Clk(base).introAs(PillIntro::draws), opening},
        {QStringLiteral("opening-line"), Clk(base).waitAs(PillWait::line), {0.1, 0.2, 0.3, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.76, 0.9}},
        {QStringLiteral("waiting"), base, {0.47, 0.6, 0.8, 1.0, 1.2, 1.4, 1.5, 1.55, 1.6, 1.66, 1.8, 2.5}},
        {QStringLiteral("waiting-line"), Clk(base).waitAs(PillWait::line),
         {0.76, 0.85, 0.95, 1.05, 1.15, 1.25, 1.35, 1.45, 1.5, 1.55, 1.6, 1.7}},
        {QStringLiteral("release"), release, {3.8, 3.9, 3.9499999999999997, 4.0, 4.05, 4.1, 4.15, 4.18, 4.2, 4.2299999999999995, 4.26, 4.3}},
        {QStringLiteral("fold"), release, {4.2, 4.23, 4.26, 4.29, 4.32, 4.36, 4.4, 4.45, 4.5, 4.58, 4.7, 4.78}},
        {QStringLiteral("quick-fold"), base, {4.2, 4.23, 4.26, 4.29, 4.32, 4.3500000000000005, 4.38, 4.42, 4.46, 4.5, 4.54, 4.58}},
        {QStringLiteral("none"), Clk().finish(PillFinish::none).voice(1.5).release(3.9).success(4.2, PillFinish::none),
         {4.15, 4.2, 4.23, 4.26, 4.29, 4.32, 4.3500000000000005, 4.38}},
        {QStringLiteral("error"), Clk().voice(1.5).release(3.9).ending(EK::error, 4.0),
         {4.15, 4.25, 4.35, 4.5, 4.55, 4.6, 4.65, 4.7, 4.8, 4.9, 5.0, 5.1}},
        {QStringLiteral("cancel"), Clk().voice(1.5).ending(EK::cancel, 3.9),
         {3.9, 3.9499999999999997, 4.0, 4.05, 4.1, 4.15, 4.2, 4.25, 4.3, 4.4, 4.6, 4.9}},
    };
}

QList<Scene> scenes()
{
    const Clk fold = Clk().voice(1.5).release(3.9).success(4.2);
    const Clk spark = Clk().command().voice(1.5).release(3.9).success(5.5);
    return {
        {QStringLiteral("fold"), fold, 5.1},
        {QStringLiteral("quick-fold"), Clk().finish(PillFinish::quickFold).voice(1.5).release(3.9).success(4.2, PillFinish::quickFold), 4.9},
        {QStringLiteral("none"), Clk().finish(PillFinish::none).voice(1.5).release(3.9).success(4.2, PillFinish::none), 4.7},
        {QStringLiteral("line"), Clk(fold).waitAs(PillWait::line), 5.1},
        {QStringLiteral("breath"), Clk(fold).waitAs(PillWait::breath), 5.1},
        {QStringLiteral("intro-none"), Clk(fold).introAs(PillIntro::none), 5.1},
        {QStringLiteral("intro-meets"), Clk(fold).introAs(PillIntro::meets), 5.1},
        {QStringLiteral("intro-draws-line"), Clk(fold).introAs(PillIntro::draws).waitAs(PillWait::line), 5.1},
        {QStringLiteral("error"), Clk().voice(1.5).release(3.9).ending(EK::error, 4.0), 5.5},
        {QStringLiteral("cancel"), Clk().voice(1.5).ending(EK::cancel, 3.9), 4.7},
        {QStringLiteral("error-note"), Clk().voice(1.5).release(3.9).ending(EK::error, 4.6).note(PillNote::noConnection()), 7.3},
        {QStringLiteral("error-note-microphone"), Clk().ending(EK::error, 0.05).note(PillNote::microphoneUnavailable()), 2.6},
        {QStringLiteral("no-speech"), Clk().release(1.9).ending(EK::quiet, 2.15).message(M::ofNoSpeech(QStringLiteral("AirPods Pro"))), 4.4},
        {QStringLiteral("command-spark"), spark, 6.3},
        {QStringLiteral("command-spark-mint"), Clk(spark).inkAs(PillInk::mint), 6.3},
        {QStringLiteral("cancel-undo"), Clk().voice(1.5).ending(EK::cancel, 3.9).message(M::of(M::Kind::cancelled)), 5.4},
        {QStringLiteral("talk-right-away"), Clk().voice(0.2).release(2.3).success(3.1999999999999997), 4.699999999999999},
        {QStringLiteral("no-voice"), Clk().release(2.5).success(3.2), 4.8},
        {QStringLiteral("cold-undo"), Clk().cold().release(0).success(1.2), 2.8},
    };
}

void renderStates(const QDir& folder)
{
    const Clk base = Clk().voice(1.5);
    auto noVoice = [] { return Clk(); };
    Clk message = Clk().cold().release(3.9).message(M::ofText(QStringLiteral("No speech heard"), false));
    message.c.messageAt = 0;
    message.c.baseWidth = std::clamp(SeriousMotion::textWidth(QStringLiteral("No speech heard")) + 32, 73.0, 300.0);
    Clk handsFree = base;
    handsFree.c.handsFreeOn = 1.0;
    handsFree.c.widthSteps = {{1.0, 29.5}};
    Clk late = Clk(base).command();
    late.c.commandAt = 2.0;
    Clk fromResting = noVoice();
    fromResting.c.fromResting = true;
    Clk resting = noVoice().introAs(PillIntro::rises).waitAs(PillWait::glow);
    resting.c.restingAt = 0;
    resting.c.onlyResting = true;

    const QList<std::tuple<QString, double, SeriousClock>> moments{
        {QStringLiteral("opening"), 0.2, noVoice()},
        {QStringLiteral("opening-line"), 0.55, noVoice().waitAs(PillWait::line)},
        {QStringLiteral("from-resting"), 0.05, fromResting},
        {QStringLiteral("waiting"), 1.2, noVoice()},
        {QStringLiteral("waiting-line"), 1.0, noVoice().waitAs(PillWait::line)},
        {QStringLiteral("waiting-breath"), 1.7, noVoice().waitAs(PillWait::breath)},
        {QStringLiteral("listening"), 2.6, base},
        {QStringLiteral("writing"), 4.4, Clk(base).release(3.9)},
        {QStringLiteral("fold-rolling"), 4.3500000000000005, Clk(base).release(3.9).success(4.2)},
        {QStringLiteral("fold-mark"), 4.5600000000000005, Clk(base).release(3.9).success(4.2)},
        {QStringLiteral("quick-fold-closing"), 4.4, Clk(base).finish(PillFinish::quickFold).release(3.9).success(4.2, PillFinish::quickFold)},
        {QStringLiteral("none-fading"), 4.28, Clk(base).finish(PillFinish::none).release(3.9).success(4.2, PillFinish::none)},
        {QStringLiteral("error-shake"), 4.6000000000000005, Clk(base).release(3.9).ending(EK::error, 4.0)},
        {QStringLiteral("handsfree"), 2.6, handsFree},
        {QStringLiteral("command"), 2.6, Clk(base).command().release(3.9)},
        {QStringLiteral("command-late"), 2.6, late},
        {QStringLiteral("command-writing"), 4.4, Clk(base).command().release(3.9)},
        {QStringLiteral("message-error"), 5.9,
         Clk(base).release(3.9).ending(EK::error, 4.0).message(M::ofText(QStringLiteral("No connection · kept your audio, retrying…"), true))},
        {QStringLiteral("message"), 1.0, Clk(message).voice(1.5)},
        {QStringLiteral("copied"), 5.3, Clk(base).release(3.9).ending(EK::quiet, 4.3).message(M::of(M::Kind::copied))},
        {QStringLiteral("cancelled-undo"), 5.1, Clk(base).ending(EK::cancel, 3.9).message(M::of(M::Kind::cancelled))},
        {QStringLiteral("resting"), 1.0, resting},
    };
    auto find = [&](const QString& name) {
        for (const auto& m : moments)
            if (std::get<0>(m) == name)
                return m;
        return moments.first();
    };
    for (const auto& [name, t, clock] : moments) {
        write(stateView(clock, t), QStringLiteral("state-") + name, folder, 4);
        write(stateView(clock, t), QStringLiteral("true2x-") + name, folder, 2);
    }
    const PillInk other = ink() == PillInk::mint ? PillInk::white : PillInk::mint;
    for (const QString& name : {QStringLiteral("listening"), QStringLiteral("waiting"), QStringLiteral("fold-mark"), QStringLiteral("opening")}) {
        auto [n, t, clock] = find(name);
        clock.ink = other;
        write(stateView(clock, t), QStringLiteral("state-%1-%2").arg(name, other == PillInk::mint ? QStringLiteral("mint") : QStringLiteral("white")),
              folder, 4);
    }
    for (const QString& name : {QStringLiteral("listening"), QStringLiteral("waiting"), QStringLiteral("fold-mark")}) {
        const auto [n, t, clock] = find(name);
        write(HStack(VAlign::Center, 0, {trueSize(clock, t)}), QStringLiteral("true-") + name, folder, 2);
    }
}

void renderPillStates(const QDir& folder)
{
    const double noteT = 5.999999999999999;
    auto noteRow = [&](const QString& key, const PillNote::Note& n) {
        Clk c = Clk().voice(1.5).release(3.9).ending(EK::error, 4.6).note(n);
        if (key.startsWith(QStringLiteral("command")))
            c.command();
        return std::tuple{QStringLiteral("note-") + key, SeriousClock(c), noteT};
    };
    auto micRow = [](const QString& key, const PillNote::Note& n) {
        return std::tuple{QStringLiteral("note-") + key, SeriousClock(Clk().ending(EK::error, 0.05).note(n)), 1.8599999999999999};
    };
    auto noSpeech = [](const QString& key, std::optional<QString> mic) {
        return std::tuple{QStringLiteral("no-speech-") + key,
                          SeriousClock(Clk().release(3.9).ending(EK::quiet, 4.15).message(M::ofNoSpeech(std::move(mic)))), 4.95};
    };
    const SeriousClock row1 = std::get<1>(noteRow(QStringLiteral("no-connection"), PillNote::noConnection()));
    Clk cold = Clk().cold().voice(1.5).release(3.9).note(PillNote::noConnection());
    cold.c.messageAt = 0;
    QList<std::tuple<QString, SeriousClock, double>> rows{
        noteRow(QStringLiteral("no-connection"), PillNote::noConnection()),
        noteRow(QStringLiteral("speech-service"), PillNote::speechServiceFailed()),
        noteRow(QStringLiteral("signed-out"), PillNote::signedOut()),
        noteRow(QStringLiteral("speech-not-allowed"), PillNote::speechNotAllowed()),
        noteRow(QStringLiteral("command-unheard"), PillNote::instructionUnheard()),
        noteRow(QStringLiteral("command-selection-too-long"), PillNote::selectionTooLong()),
        noteRow(QStringLiteral("command-instruction-too-long"), PillNote::instructionTooLong()),
        noteRow(QStringLiteral("command-too-long"), PillNote::answerTooLong(false)),
        noteRow(QStringLiteral("command-write-failed"), PillNote::commandFailed(false)),
        micRow(QStringLiteral("microphone"), PillNote::microphoneUnavailable()),
        micRow(QStringLiteral("microphone-access"), PillNote::microphoneNotAllowed()),
        {QStringLiteral("note-cold"), cold, 0.6},
        {QStringLiteral("note-shaking"), row1, 5.1},
        {QStringLiteral("note-coral"), row1, 5.449999999999999},
        {QStringLiteral("note-rising"), row1, 5.549999999999999},
        noSpeech(QStringLiteral("airpods"), QStringLiteral("AirPods Pro")),
        noSpeech(QStringLiteral("built-in"), QStringLiteral("MacBook Pro Microphone")),
        noSpeech(QStringLiteral("long-name"), QStringLiteral("Tamsel’s AirPods Pro (2nd generation) and a long USB name")),
        noSpeech(QStringLiteral("no-mic"), std::nullopt),
    };
    const Clk listening = Clk().command().voice(1.5).release(3.9).success(5.5);
    for (const PillInk i : {PillInk::white, PillInk::mint}) {
        const QString suffix = i == PillInk::mint ? QStringLiteral("-mint") : QString();
        rows.append({QStringLiteral("command-waiting") + suffix, Clk().command().inkAs(i), 1.0});
        rows.append({QStringLiteral("command-opening") + suffix, Clk().command().inkAs(i), 0.3});
        rows.append({QStringLiteral("command-listening") + suffix, Clk(listening).inkAs(i), 2.8200000000000003});
        rows.append({QStringLiteral("command-thinking") + suffix, Clk(listening).inkAs(i), 4.8});
        rows.append({QStringLiteral("command-folding") + suffix, Clk(listening).inkAs(i), 5.65});
        rows.append({QStringLiteral("command-done") + suffix, Clk(listening).inkAs(i), 5.88});
    }
    Clk late = Clk().command().voice(1.5);
    late.c.commandAt = 2.0;
    rows.append({QStringLiteral("command-late"), late, 2.1});
    for (const auto& [name, clock, t] : rows) {
        write(stateView(clock, t), QStringLiteral("state-") + name, folder, 4);
        write(HStack(VAlign::Center, 0, {desktops(clock, t)}), QStringLiteral("true-") + name, folder, 2);
    }
}

void renderOpenings(const QDir& folder)
{
    const double s = settle(intro());
    auto grid = [&](const QString& name, const SeriousClock& clock, const QList<double>& times) {
        write(gridSheet(clock, times, false), QStringLiteral("open-") + name, folder, 64.0 / 15);
    };
    const QList<double> introTimes{0.02, 0.04, 0.09, 0.14, 0.2, 0.28, 0.35, 0.42, 0.6};
    for (const auto& [i, raw] : {std::pair{PillIntro::rises, "rises"}, std::pair{PillIntro::meets, "meets"},
                                 std::pair{PillIntro::draws, "draws"}, std::pair{PillIntro::none, "none"}})
        grid(QStringLiteral("intro-") + QString::fromLatin1(raw), Clk().introAs(i).waitAs(PillWait::glow), introTimes);
    const QList<double> fast{0.1, 0.18, 0.22, 0.26, 0.3, 0.34, 0.4, 0.45, 0.5, 0.6, 0.8, 1.0};
    for (const auto& [w, raw, c] : {std::tuple{PillWait::glow, "glow", 3.0}, std::tuple{PillWait::breath, "breath", 2.6}}) {
        const QString name = QString::fromLatin1(raw);
        QList<double> times;
        for (double f : {0.0, 0.1, 0.25, 0.4, 0.5, 0.65, 0.85, 1.0, 1.25})
            times.append(s + c * f);
        grid(QStringLiteral("wait-") + name, Clk().waitAs(w), times);
        grid(QStringLiteral("letgo-") + name, Clk().waitAs(w).voice(2.0).release(3.4),
             {1.95, 2.0, 2.04, 2.08, 2.12, 2.16, 2.2, 2.26, 2.32, 2.4, 2.6, 3.0});
        grid(QStringLiteral("fast-") + name, Clk().waitAs(w).voice(0.18).release(1.7), fast);
        grid(QStringLiteral("release-") + name, Clk().waitAs(w).voice(2.0).release(3.4).success(3.9),
             {3.3, 3.4, 3.5, 3.6, 3.6999999999999997, 3.8, 3.9, 4.0, 4.1, 4.2, 4.3, 4.5});
    }
    grid(QStringLiteral("fast-line"), Clk().waitAs(PillWait::line).voice(0.18).release(1.7), fast);
    grid(QStringLiteral("line"), Clk().waitAs(PillWait::line), {0.1, 0.2, 0.3, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.76, 1.2});
    for (const PillInk i : {PillInk::white, PillInk::mint})
        grid(QStringLiteral("command-") + (i == PillInk::mint ? QStringLiteral("mint") : QStringLiteral("white")),
             Clk().command().inkAs(i).voice(1.5).release(3.0).success(5.6),
             {0.2, 0.6, 1.2, 1.5, 1.6, 1.75, 2.1, 3.3, 3.9, 5.6, 5.7, 5.95});
    grid(QStringLiteral("no-speech-glow"),
         Clk().waitAs(PillWait::glow).release(1.9).ending(EK::quiet, 2.15).message(M::ofNoSpeech(QStringLiteral("AirPods Pro"))),
         {1.5, 1.9, 1.95, 2.0, 2.1, 2.2, 2.3, 2.4, 2.6});
    grid(QStringLiteral("error-mic-glow"), Clk().waitAs(PillWait::glow).ending(EK::error, 0.05).note(PillNote::microphoneUnavailable()),
         {0.2, 0.4, 0.45, 0.55, 0.65, 0.75, 0.85, 1.0, 1.2});

    const QList<std::tuple<QString, SeriousClock, double>> singles{
        {QStringLiteral("glow"), Clk(), s + 1.5},
        {QStringLiteral("glow-low"), Clk(), s + 0.2},
        {QStringLiteral("breath"), Clk().waitAs(PillWait::breath), s + 1.3},
        {QStringLiteral("intro-rises"), Clk(), 0.14},
        {QStringLiteral("intro-meets"), Clk().introAs(PillIntro::meets), 0.2},
        {QStringLiteral("letgo"), Clk().voice(2.0).release(3.4), 2.12},
        {QStringLiteral("listening"), Clk().voice(2.0).release(3.4), 2.8},
        {QStringLiteral("glow-mint"), Clk().inkAs(PillInk::mint), s + 1.5},
        {QStringLiteral("command-mint"), Clk().command().inkAs(PillInk::mint), s + 1.5},
        {QStringLiteral("command-white"), Clk().command(), s + 1.5},
    };
    for (const auto& [name, clock, t] : singles) {
        write(HStack(VAlign::Center, 0, {desktops(clock, t)}), QStringLiteral("true-open-") + name, folder, 2);
        write(stateView(clock, t), QStringLiteral("state-open-") + name, folder, 4);
    }
}

void render(const QDir& folder)
{
    QDir().mkpath(folder.absolutePath());
    if (statesOnly()) {
        renderStates(folder);
        renderPillStates(folder);
        renderOpenings(folder);
        std::printf("Wrote the Serious pill's states to %s\n", qPrintable(folder.absolutePath()));
        std::fflush(stdout);
        return;
    }
    const PillLook lookBase{PillFinish::inSync, ink(), intro(), wait()};
    for (const Sequence& seq : sequences()) {
        QList<std::pair<double, SeriousClock>> line;
        SeriousClock clock;
        PillState previous = PillState::of(Kind::hidden);
        PillLook look = lookBase;
        look.finish = seq.finish;
        for (const auto& [at, state] : seq.steps) {
            clock.advance(previous, state, at, look);
            SeriousClock snapshot = clock;
            if (seq.voice && !snapshot.cold)
                snapshot.voice = *seq.voice - snapshot.start;
            line.append({at, snapshot});
            previous = state;
        }
        const QDir frames(folder.filePath(seq.name));
        if (!freshFolder(frames))
            continue;
        const int n = frameCount(seq.duration);
        for (int k = 0; k < n; ++k) {
            const double t = k / 60.0;
            SeriousClock shown;
            for (auto it = line.crbegin(); it != line.crend(); ++it)
                if (it->first <= t) {
                    shown = it->second;
                    break;
                }
            write(stateView(shown, t - shown.start).frame(400, 124), frameName(k), frames, 2);
        }
        encode(frames, folder.filePath(seq.name + QStringLiteral(".mp4")));
    }
    for (const Grid& g : grids()) {
        write(gridSheet(g.clock, g.times, false), QStringLiteral("grid-") + g.name, folder, 64.0 / 15);
        write(gridSheet(g.clock, g.times, true), QStringLiteral("reduced-grid-") + g.name, folder, 64.0 / 15);
    }
    for (const Scene& scene : scenes()) {
        const QDir frames(folder.filePath(QStringLiteral("run-") + scene.name));
        if (!freshFolder(frames))
            continue;
        const int n = frameCount(scene.duration);
        for (int k = 0; k < n; ++k)
            write(Cell(scene.clock, k / 60.0, false, stage()), frameName(k), frames, 64.0 / 15);
        encode(frames, folder.filePath(QStringLiteral("run-") + scene.name + QStringLiteral(".mp4")));
    }
    renderStates(folder);
    renderPillStates(folder);
    renderOpenings(folder);
    std::printf("Wrote the Serious pill to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

} // namespace tovik::SeriousSnapshots
