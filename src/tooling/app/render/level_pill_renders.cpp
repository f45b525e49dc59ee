#include "app/render/level_pill_renders.h"
#include "app/design/calm.h"
#include "app/scenario/render_scenario.h"
#include "app/history_page/what_you_said_view.h"
#include "app/pipeline/audio_playback.h"
#include "app/render/what_you_said_sample.h"
#include "app/pill/level_meter.h"
#include "app/pill/pill_model.h"
#include "app/pill/pill_time.h"
#include "app/pill/pill_view.h"
#include "app/render/render_frame.h"
#include "app/onboarding/permissions_model.h"
#include "app/shell/permissions_view.h"

#include <cmath>
#include <cstdio>

namespace tovik::PillSnapshots {

using namespace ui;
using Kind = PillState::Kind;

namespace {

// Check marks coming on screen are drawn whole.
void write(const View& view, const QString& name, const QDir& folder)
{
    const SharedScenario instant = std::make_shared<const RenderScenario>(RenderScenario{.controls = {.drawInstantly = true}});
    render::writePng(withScenario(view, instant), name, folder, {std::nullopt, 2, false});
}

View pillOn(const PillView& pill, double white, ColorScheme scheme = ColorScheme::Dark)
{
    return pill.body()
        .frame(400, 124)
        .background(ColorView(Color::rgb(int(std::lround(white * 255)), int(std::lround(white * 255)),
                                         int(std::lround(white * 255)))))
        .colorScheme(scheme);
}

// A meter fed 48 levels of a voice that rises and falls.
void feedVoice(LevelMeter& meter)
{
    const double now = pillTime();
    for (int i = 0; i < 48; ++i)
        meter.push(float(-38 + 22 * std::abs(std::sin(0.7 * i))), now);
}

} // namespace

const QList<StateRow>& stateRows()
{
    static const QList<StateRow> rows = {
        {QStringLiteral("listening"), PillState::of(Kind::listening)},
        {QStringLiteral("handsfree"), PillState::of(Kind::handsFree)},
        {QStringLiteral("processing"), PillState::of(Kind::processing)},
        {QStringLiteral("inserted"), PillState::of(Kind::inserted)},
        {QStringLiteral("cancelled"), PillState::of(Kind::cancelled)},
        {QStringLiteral("copied"), PillState::of(Kind::copied)},
        {QStringLiteral("error"), PillState::message(QStringLiteral("No connection · kept your audio, retrying…"), true)},
        {QStringLiteral("resting"), PillState::of(Kind::resting)},
        {QStringLiteral("command-listening"), PillState::of(Kind::commandListening)},
        {QStringLiteral("command-processing"), PillState::of(Kind::commandProcessing)},
        {QStringLiteral("command-nowhere-to-write"), PillState::message(QStringLiteral("Select text or click where to write"), false)},
        {QStringLiteral("command-password"), PillState::message(QStringLiteral("Not in password fields"), false)},
        {QStringLiteral("command-hold"), PillState::message(QStringLiteral("Hold the keys while you talk"), false)},
        {QStringLiteral("command-too-much"), PillState::message(QStringLiteral("Too much text · select a smaller part"), true)},
        {QStringLiteral("command-cut-off"), PillState::message(QStringLiteral("Too long to rewrite in one go"), true)},
        {QStringLiteral("command-write-cut-off"), PillState::message(QStringLiteral("Too long to write in one go"), true)},
        {QStringLiteral("command-write-failed"), PillState::message(QStringLiteral("Couldn't write that · try again"), true)},
    };
    return rows;
}

const QList<StyleRow>& styleRows()
{
    static const QList<StyleRow> rows = {
        {QStringLiteral("intro-drawing"), PillStyle::duzazurIntro, Kind::listening, 0.3, false},
        {QStringLiteral("intro-dots"), PillStyle::duzazurIntro, Kind::listening, 1.0, false},
        {QStringLiteral("duzazur-resting"), PillStyle::duzazurBars, Kind::listening, 1.0, false},
        {QStringLiteral("duzazur-bars"), PillStyle::duzazurBars, Kind::listening, 1.0, true},
        {QStringLiteral("duzazur-handsfree"), PillStyle::duzazurBars, Kind::handsFree, 1.0, false},
        {QStringLiteral("duzazur-command"), PillStyle::duzazurBars, Kind::commandListening, 1.0, false},
        {QStringLiteral("duzazur-writing"), PillStyle::duzazurBars, Kind::processing, 1.0, false},
    };
    return rows;
}

float loopLevel(double t)
{
    const bool voice = (t > 0.25 && t < 1.55) || (t > 2.05 && t < 3.55);
    if (!voice)
        return -58;
    return float(26 * (0.7 * std::abs(std::sin(11.3 * t)) + 0.3 * std::abs(std::sin(4.1 * t + 1.0))) - 40);
}

void render(const QDir& folder)
{
    QDir().mkpath(folder.absolutePath());
    LevelMeter voiced;
    feedVoice(voiced);

    for (const StateRow& row : stateRows()) {
        for (const auto& [suffix, white, scheme] :
             {std::tuple{"light", 0.93, ColorScheme::Light}, std::tuple{"dark", 0.12, ColorScheme::Dark}}) {
            PillModel model;
            model.style = PillStyle::bars;
            model.setState(row.state);
            write(pillOn(PillView{&model, &voiced, false}, white, scheme),
                  QStringLiteral("pill-%1-%2").arg(row.name, QLatin1String(suffix)), folder);
        }
    }

    LevelMeter silent;
    for (const StyleRow& row : styleRows()) {
        PillModel model;
        model.style = row.style;
        const bool processing = row.state == Kind::processing || row.state == Kind::commandProcessing;
        model.setState(PillState::of(processing ? Kind::listening : row.state));
        model.setState(PillState::of(row.state));
        const double time = row.time;
        write(pillOn(PillView{&model, row.voiced ? &voiced : &silent, false}, 0.12)
                  .transformEnvironment([time](Environment& e) { e.motionTime = time; }),
              QStringLiteral("pill-") + row.name, folder);
    }
    PermissionsModel permissions;
    write(PermissionsView(permissions, {}).background(ColorView(design::Calm::window())), QStringLiteral("permissions"), folder);
    write(WhatYouSaidView({render::whatYouSaidSample(QDateTime::currentDateTime()), [](const QString&) {}, {},
                           &AudioPlayback::shared()})
              .frame({.minWidth = 560, .maxWidth = 560})
              .background(ColorView(design::Calm::window())),
          QStringLiteral("what-you-said"), folder);
    std::printf("Wrote snapshots to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

void renderLoop(const QDir& folder)
{
    QDir().mkpath(folder.absolutePath());
    LevelMeter meter;
    PillModel model;
    model.style = PillStyle::bars;
    model.setState(PillState::of(Kind::listening));
    const double now = pillTime();
    for (int i = 0; i < 120; ++i) {
        const double t = i / 30.0;
        meter.push(loopLevel(t), now + t);
        write(pillOn(PillView{&model, &meter, false}, 0.12).transformEnvironment([t](Environment& e) { e.motionTime = t + 6.0; }),
              QString::asprintf("f%04d", i + 1), folder);
    }
}

} // namespace tovik::PillSnapshots
