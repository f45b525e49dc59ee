#include "engine_test_support.h"

#include "core/audio/pcm.h"
#include "core/settings/tovik_settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <cmath>

namespace tovik::test {

HostGuard::HostGuard(const QString& key, const QUrl& base)
    : m_key(key)
{
    TovikSettings::defaults().setString(key, base.toString());
}

HostGuard::~HostGuard()
{
    TovikSettings::defaults().remove(m_key);
}

QByteArray tone(qsizetype bytes)
{
    std::vector<float> values(std::size_t(bytes / 2));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = 0.4f * float(std::sin(double(i) * 0.2));
    return PCM::dataFromFloats(values);
}

QByteArray silence(qsizetype bytes)
{
    return QByteArray(bytes - bytes % 2, '\0');
}

Task<Transcript> finishing(const STTStreamPtr& stream)
{
    return Task<Transcript>::run([stream] { return stream->finish(); });
}

Task<Transcript> transcribing(const STTProviderPtr& provider, const QByteArray& pcm, const STTOptions& options)
{
    return Task<Transcript>::run([provider, pcm, options] { return provider->transcribe(pcm, options); });
}

bool waitDone(const Task<Transcript>& task)
{
    return waitUntil([&] { return task.isDone(); });
}

std::optional<STTError> errorOf(const Task<Transcript>& task)
{
    if (!waitDone(task)) {
        ADD_FAILURE() << "the task did not finish";
        return std::nullopt;
    }
    try {
        task.await();
    } catch (const STTError& error) {
        return error;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "failed with another error: " << error.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "the task succeeded";
    return std::nullopt;
}

void advanceWhenScheduled(VirtualClock& clock, double seconds, int timers)
{
    EXPECT_TRUE(clock.waitForTimers(timers));
    clock.advance(seconds);
}

QJsonObject jsonOf(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace tovik::test
