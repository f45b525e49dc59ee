// The dictation's state as the desktop's notifications where no pill shows, against a
// recording outlet: what each run of states puts on screen, replaces and withdraws.
#include "app/pill/pill_model.h"
#include "app/pill/pill_notifications.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

using Kind = PillState::Kind;

// Each call the outlet got, in words: u"show Listening |  | 0"_s, u"withdraw"_s.
struct RecordingOutlet {
    QStringList calls;
    PillNotifications::Outlet outlet()
    {
        return {[this](const QString& title, const QString& body, double seconds) {
                    calls << QStringLiteral("show %1 | %2 | %3").arg(title, body).arg(seconds);
                },
                [this] { calls << QStringLiteral("withdraw"); }};
    }
};

struct Case {
    const char* name;
    std::vector<PillState> states;
    QStringList calls;
};

TEST(PillNotifications, EachRunOfStatesShowsReplacesAndWithdrawsAsTheUserShouldSeeIt)
{
    const PillState listening = PillState::of(Kind::listening), processing = PillState::of(Kind::processing),
                    done = PillState::of(Kind::done), hidden = PillState::of(Kind::hidden);
    const QString outcome = QString::number(PillNotifications::outcomeSeconds);
    PillNote::Note note{QStringLiteral("Tovik can't hear you"), QStringLiteral("Choose a microphone"), std::nullopt};
    PillState noted;
    noted.kind = Kind::note;
    noted.note = note;
    // clang-format off
    const std::vector<Case> cases = {
        {"inserted",        {listening, processing, PillState::of(Kind::inserted), done, hidden},
                            {u"show Listening |  | 0"_s, u"show Inserted |  | "_s + outcome}},
        {"failed",          {listening, processing, PillState::message(QStringLiteral("The speech engine stopped"), true), done, hidden},
                            {u"show Listening |  | 0"_s, u"show The speech engine stopped |  | "_s + outcome}},
        {"copied",          {listening, PillState::copied({})},
                            {u"show Listening |  | 0"_s, u"show Copied to clipboard. Paste with Ctrl+V |  | "_s + outcome}},
        {"no speech",       {listening, PillState::noSpeech(QStringLiteral("USB Mic"))},
                            {u"show Listening |  | 0"_s, u"show No speech heard | USB Mic | "_s + outcome}},
        {"cancelled",       {PillState::of(Kind::handsFree), PillState::of(Kind::cancelled), hidden},
                            {u"show Listening hands-free |  | 0"_s, u"show Transcript cancelled |  | "_s + outcome}},
        {"a note",          {listening, noted},
                            {u"show Listening |  | 0"_s, u"show Tovik can't hear you | Choose a microphone | "_s + outcome}},
        // Listening that ends with nothing to say is taken away, once.
        {"idle at once",    {listening, hidden, done, hidden},
                            {u"show Listening |  | 0"_s, u"withdraw"_s}},
        {"a command",       {PillState::of(Kind::commandListening), PillState::of(Kind::commandProcessing), hidden},
                            {u"show Listening for a command |  | 0"_s, u"withdraw"_s}},
        // An outcome expires by itself: the idle after it withdraws nothing.
        {"two dictations",  {listening, PillState::of(Kind::inserted), done, hidden, listening, PillState::of(Kind::inserted), hidden},
                            {u"show Listening |  | 0"_s, u"show Inserted |  | "_s + outcome,
                             u"show Listening |  | 0"_s, u"show Inserted |  | "_s + outcome}},
        {"idle only",       {hidden, done, PillState::of(Kind::resting)}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PillModel model;
        RecordingOutlet outlet;
        PillNotifications notifications(model, outlet.outlet());
        for (const PillState& state : c.states)
            model.setState(state);
        EXPECT_EQ(outlet.calls, c.calls);
    }
}

TEST(PillNotifications, OtherChangesOfTheModelShowNothingAgain)
{
    PillModel model;
    RecordingOutlet outlet;
    PillNotifications notifications(model, outlet.outlet());
    model.setState(PillState::of(Kind::listening));
    model.setParked(true);
    model.setState(PillState::of(Kind::listening));
    EXPECT_EQ(outlet.calls, QStringList{QStringLiteral("show Listening |  | 0")}) << "the banner popped up again";
}

} // namespace
} // namespace tovik
