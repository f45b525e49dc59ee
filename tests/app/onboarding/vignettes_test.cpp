#include "app/onboarding/still_layer.h"
#include "app/onboarding/vignettes.h"
#include "ui/render/offscreen.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using onboarding::AIChatVignette;
using onboarding::MailVignette;
using onboarding::MessagesVignette;
using onboarding::MessengerVignette;
using onboarding::TeamChatVignette;
using Dictated = std::optional<QString>;

QImage render(const ui::View& view)
{
    ui::RenderOptions options;
    options.scale = 1;
    return ui::renderImage(view, options);
}

const QString kLong = QStringLiteral("I\u2019ll take it. First draft in the doc by Thursday, and we can review it together Friday morning, "
                                     "then send the whole list round to everyone before lunch so nobody keeps a private copy.");

struct Vignette {
    const char* name;
    std::function<ui::View(const Dictated&, double)> make;
};

const Vignette kVignettes[] = {
    {"team chat", [](const Dictated& d, double t) { return TeamChatVignette(d, t); }},
    {"mail", [](const Dictated& d, double t) { return MailVignette(d, QStringLiteral("Tamsel Arden"), t); }},
    {"messenger", [](const Dictated& d, double t) { return MessengerVignette(d, t); }},
    {"ai chat", [](const Dictated& d, double t) { return AIChatVignette(d, QStringLiteral("Tamsel"), t); }},
};

TEST(Vignettes, KeepTheirWindowSizeWhateverTheyHold)
{
    for (const Vignette& v : kVignettes)
        for (const Dictated& text : {Dictated(), Dictated(QString()), Dictated(QStringLiteral("Sure")), Dictated(kLong)}) {
            SCOPED_TRACE(v.name);
            EXPECT_EQ(render(v.make(text, 0)).size(), QSize(600, 340));
        }
    for (const QString& text : {QString(), QStringLiteral("Send me the deck by Friday."), kLong})
        EXPECT_EQ(render(MessagesVignette(text, 0.5)).size(), QSize(600, 340));
}

TEST(Vignettes, OnlyAnEmptyComposerBlinksAndPresenceNotLengthDecides)
{
    for (const Vignette& v : kVignettes) {
        SCOPED_TRACE(v.name);
        // A remainder of 0.3 of the 1.05 s blink shows the caret, 0.8 hides it.
        EXPECT_NE(render(v.make(std::nullopt, 0.3)), render(v.make(std::nullopt, 0.8)));
        EXPECT_EQ(render(v.make(QStringLiteral("Sure"), 0.3)), render(v.make(QStringLiteral("Sure"), 0.8)));
        // An empty dictation is still a dictation: no caret, no placeholder.
        EXPECT_EQ(render(v.make(QString(), 0.3)), render(v.make(QString(), 0.8)));
        EXPECT_NE(render(v.make(QString(), 0.3)), render(v.make(std::nullopt, 0.3)));
    }
}

// How many pixels the selection changes against the unselected message.
int selectedPixels(double selection)
{
    const QString text = QStringLiteral("Send me the deck by Friday.");
    const QImage plain = render(MessagesVignette(text, 0)).convertToFormat(QImage::Format_ARGB32);
    const QImage chosen = render(MessagesVignette(text, selection)).convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            count += plain.pixel(x, y) != chosen.pixel(x, y) ? 1 : 0;
    return count;
}

TEST(Vignettes, TheMessageSelectionCoversItsFractionOfTheText)
{
    const int half = selectedPixels(0.5);
    const int all = selectedPixels(1);
    EXPECT_GT(all, 1000);
    EXPECT_NEAR(double(half) / all, 0.5, 0.1);
}

// The film keeps the chat's two looks as images and sweeps between them: a frame of the sweep
// is the chat drawn with that much of its message selected, but for rounding at the sweep's edge.
TEST(Vignettes, ASweepBetweenTheChatsLooksIsThePartlySelectedChat)
{
    const QString text = QStringLiteral("Send me the deck by Friday.");
    QRectF message;
    ui::RenderOptions options;
    options.scale = 2;
    options.size = ui::ProposedSize{600.0, 340.0};
    ui::renderImage(MessagesVignette(text, 1, [&message](const QRectF& f) { message = f; }).frame(600, 340), options);
    ASSERT_FALSE(message.isEmpty());
    for (const double chosen : {0.137, 0.5, 0.81}) {
        const QImage live = ui::renderImage(MessagesVignette(text, chosen).frame(600, 340), options);
        const ui::View swept = onboarding::StillSweep(
            QStringLiteral("test-chat|0"), [text] { return MessagesVignette(text, 0); }, QStringLiteral("test-chat|1"),
            [text] { return MessagesVignette(text, 1); }, QRectF(message.left(), message.top(), message.width() * chosen, message.height()));
        const QImage kept = ui::renderImage(swept.frame(600, 340), options);
        ASSERT_EQ(kept.size(), live.size());
        int most = 0;
        for (int y = 0; y < live.height(); ++y)
            for (int x = 0; x < live.width() * 4; ++x)
                most = std::max(most, std::abs(int(live.constScanLine(y)[x]) - int(kept.constScanLine(y)[x])));
        EXPECT_LE(most, 2) << chosen;
    }
    onboarding::releaseStillLayers();
}

} // namespace
} // namespace tovik
