#include "app/onboarding/vignettes.h"
#include "ui/render/offscreen.h"

#include <QImage>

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

} // namespace
} // namespace tovik
