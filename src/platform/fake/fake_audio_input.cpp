#include "platform/fake/fake_audio_input.h"

#include <chrono>

namespace tovik {

FakeAudioInput::~FakeAudioInput()
{
    m_running = false;
    joinPlayer();
}

std::optional<QString> FakeAudioInput::selectDevice(const std::optional<AudioInputDevice>& device)
{
    std::lock_guard lock(m_lock);
    if (m_selectError)
        return m_selectError;
    m_selected.append(device ? device->uid : QStringLiteral("default"));
    return std::nullopt;
}

AudioHardwareFormat FakeAudioInput::hardwareFormat()
{
    std::lock_guard lock(m_lock);
    return m_format;
}

void FakeAudioInput::setFormat(AudioHardwareFormat format)
{
    std::lock_guard lock(m_lock);
    m_format = format;
}

void FakeAudioInput::setReceiver(Receiver receiver)
{
    std::lock_guard lock(m_lock);
    m_receiver = std::move(receiver);
}

void FakeAudioInput::start()
{
    if (m_startError)
        throw AudioInputError(*m_startError);
    ++m_starts;
    m_running = true;
}

void FakeAudioInput::stop()
{
    m_running = false;
    joinPlayer();
}

void FakeAudioInput::joinPlayer()
{
    if (m_player.joinable() && m_player.get_id() != std::this_thread::get_id())
        m_player.join();
}

void FakeAudioInput::setOnConfigurationChange(std::function<void()> onChange)
{
    std::lock_guard lock(m_lock);
    m_onChange = std::move(onChange);
}

void FakeAudioInput::deliver(const std::vector<float>& interleaved, int frames)
{
    Receiver receiver;
    int channels = 1;
    {
        std::lock_guard lock(m_lock);
        receiver = m_receiver;
        channels = std::max(1, m_format.channels);
    }
    if (!receiver)
        return;
    const std::size_t step = std::size_t(frames) * std::size_t(channels);
    for (std::size_t at = 0; at < interleaved.size(); at += step) {
        const std::size_t count = std::min(step, interleaved.size() - at);
        receiver(interleaved.data() + at, int(count / std::size_t(channels)));
    }
}

void FakeAudioInput::play(std::vector<float> interleaved, double speed)
{
    joinPlayer();
    const AudioHardwareFormat format = hardwareFormat();
    m_player = std::thread([this, samples = std::move(interleaved), format, speed] {
        const int channels = std::max(1, format.channels);
        const int frames = std::max(1, format.sampleRate / 100); // 10 ms buffers
        const auto period = std::chrono::duration<double>(0.01 / speed);
        auto next = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < samples.size() && m_running; at += std::size_t(frames * channels)) {
            const std::size_t count = std::min(std::size_t(frames * channels), samples.size() - at);
            deliver(std::vector<float>(samples.begin() + std::ptrdiff_t(at), samples.begin() + std::ptrdiff_t(at + count)), frames);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    });
}

void FakeAudioInput::changeConfiguration()
{
    std::function<void()> onChange;
    {
        std::lock_guard lock(m_lock);
        onChange = m_onChange;
    }
    if (onChange)
        onChange();
}

QStringList FakeAudioInput::selected() const
{
    std::lock_guard lock(m_lock);
    return m_selected;
}

} // namespace tovik
