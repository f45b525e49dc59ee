#pragma once

#include "app/components/on_device_model_source.h"

#include <QStringList>

namespace tovik::test {

// The on-device model for the settings and onboarding tests: a download that runs only as
// far as a test moves it (`arrive`), a folder picker that answers with `folderAnswer`, and
// a record of what was asked.
class FakeOnDeviceModels final : public OnDeviceModelSource {
public:
    FakeOnDeviceModels() { m_shown.chosen = {QStringLiteral("openai/whisper-base.en"), QStringLiteral("Base (English)"), 291'879'424, true,
                                             QStringLiteral("The default for English.")}; }

    OnDeviceModelShown shown() const override { return m_shown; }
    void choose(const QString& repo) override
    {
        asked << QStringLiteral("choose ") + repo;
        m_shown.chosen.repo = repo;
        Q_EMIT changed();
    }
    void pickFolder() override
    {
        asked << QStringLiteral("pick folder");
        m_shown.folderFailure = folderAnswer;
        Q_EMIT changed();
    }
    void useHubCopy() override
    {
        asked << QStringLiteral("hub copy");
        m_shown.userFolder.reset();
        Q_EMIT changed();
    }
    void startDownload() override
    {
        asked << QStringLiteral("start");
        m_shown.state = OnDeviceModelShown::State::downloading;
        Q_EMIT changed();
    }
    void cancelDownload() override
    {
        asked << QStringLiteral("cancel");
        m_shown.state = OnDeviceModelShown::State::absent;
        Q_EMIT changed();
    }

    // The download has reached this many bytes of its total.
    void arrive(qint64 received)
    {
        m_shown.progress = {.received = received, .total = m_shown.chosen.downloadBytes, .file = QStringLiteral("model.safetensors")};
        Q_EMIT changed();
    }

    QStringList asked;
    std::optional<QString> folderAnswer; // the picked folder's refusal; none: taken

private:
    OnDeviceModelShown m_shown;
};

} // namespace tovik::test
