#include "app/components/model_download_row.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using State = OnDeviceModelShown::State;
using Action = ModelDownloadRow::Action;

OnDeviceModelShown reading(State state, qint64 received = 0, qint64 total = 0, const QString& failure = {})
{
    OnDeviceModelShown shown;
    shown.chosen = {QStringLiteral("openai/whisper-base.en"), QStringLiteral("Base (English)"), 290'403'936, true, QStringLiteral("The default.")};
    shown.state = state;
    shown.progress = {.received = received, .total = total};
    shown.failure = failure;
    return shown;
}

TEST(ModelDownloadRow, EachStateSaysWhereTheModelIsAndOffersItsOneButton)
{
    const QString absent = u"Not downloaded — dictation uses the basic on-device engine until it is"_qs;
    const struct {
        const char* what;
        OnDeviceModelShown shown;
        ModelDownloadRow row;
    } cases[] = {
        {"absent", reading(State::absent), {.line = absent, .action = Action::download}},
        {"cancelled part way: resumed", reading(State::absent, 5'000'000, 290'403'936), {.line = absent, .action = Action::resume}},
        {"present", reading(State::present), {.line = u"Ready on this computer"_qs}},
        {"downloading", reading(State::downloading, 108'000'000, 290'403'936),
         {.line = u"Downloading… 37 % (108 of 290 MB)"_qs, .fraction = 108'000'000 / 290'403'936.0, .action = Action::cancel}},
        // Before the hub has given every file's size, the listed size stands in.
        {"sizes not known yet", reading(State::downloading, 0, 0),
         {.line = u"Downloading… 0 % (0 of 290 MB)"_qs, .fraction = 0.0, .action = Action::cancel}},
        // Nearly done is not done: the count goes down, never up.
        {"last bytes", reading(State::downloading, 290'403'935, 290'403'936),
         {.line = u"Downloading… 99 % (290 of 290 MB)"_qs, .fraction = 290'403'935 / 290'403'936.0, .action = Action::cancel}},
        // A wrong report (more than the whole) fills the bar, no further.
        {"overrun", reading(State::downloading, 400'000'000, 290'403'936),
         {.line = u"Downloading… 100 % (290 of 290 MB)"_qs, .fraction = 1.0, .action = Action::cancel}},
        {"failed", reading(State::failed, 50'000'000, 290'403'936, u"The download of model.safetensors broke off."_qs),
         {.line = u"Download failed: The download of model.safetensors broke off."_qs, .failed = true, .action = Action::resume}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modelDownloadRow(c.shown), c.row) << c.what << ": " << modelDownloadRow(c.shown).line.toStdString();
}

TEST(ModelDownloadRow, SizesAreTheHubsMegabytes)
{
    EXPECT_EQ(megabytesText(290'403'936), u"290 MB"_qs);
    EXPECT_EQ(megabytesText(967'600'000), u"968 MB"_qs);
    EXPECT_EQ(megabytesText(0), u"0 MB"_qs);
    EXPECT_EQ(checkpointDetail(reading(State::absent).chosen), u"290 MB. The default."_qs);
}

} // namespace
} // namespace tovik
