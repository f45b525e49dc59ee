#include "platform/linux/qt_audio_input.h"

#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <vector>

namespace tovik {

// Takes what the source pushes and hands it on as float frames.
class QtAudioInput::Sink final : public QIODevice {
public:
    explicit Sink(QtAudioInput& owner)
        : m_owner(owner)
    {
        open(QIODevice::WriteOnly);
    }

    void setFormat(const QAudioFormat& format) { m_format = format; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        const int channels = std::max(1, m_format.channelCount());
        // A shared pointer, so that the audio thread copies no callable (no allocation).
        std::shared_ptr<const Receiver> receiver;
        {
            std::lock_guard lock(m_owner.m_lock);
            receiver = m_owner.m_receiver;
        }
        if (!receiver || !*receiver)
            return length;
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            const int frames = int(length / qint64(sizeof(float)) / channels);
            (*receiver)(reinterpret_cast<const float*>(data), frames);
        } else {
            const auto* samples = reinterpret_cast<const qint16*>(data);
            const std::size_t count = std::size_t(length) / sizeof(qint16);
            if (m_scratch.size() < count)
                m_scratch.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                m_scratch[i] = float(samples[i]) / 32768.0f;
            (*receiver)(m_scratch.data(), int(count / std::size_t(channels)));
        }
        return length;
    }

private:
    QtAudioInput& m_owner;
    QAudioFormat m_format;
    std::vector<float> m_scratch;
};

QtAudioInput::QtAudioInput()
{
    m_thread.setObjectName(QStringLiteral("tovik.audio.input"));
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    onThread([this] {
        m_devices = new QMediaDevices(m_context);
        QObject::connect(m_devices, &QMediaDevices::audioInputsChanged, m_context, [this] {
            std::function<void()> onChange;
            {
                std::lock_guard lock(m_lock);
                onChange = m_onChange;
            }
            if (onChange)
                onChange();
        });
        m_device = QMediaDevices::defaultAudioInput();
        m_sink = std::make_unique<Sink>(*this);
    });
}

QtAudioInput::~QtAudioInput()
{
    onThread([this] {
        if (m_source)
            m_source->stop();
        m_source.reset();
        m_sink.reset();
        delete m_context;
        m_context = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
}

void QtAudioInput::onThread(const std::function<void()>& fn)
{
    if (QThread::currentThread() == &m_thread || !m_context)
        fn();
    else
        QMetaObject::invokeMethod(m_context, fn, Qt::BlockingQueuedConnection);
}

std::optional<QString> QtAudioInput::selectDevice(const std::optional<AudioInputDevice>& device)
{
    std::optional<QString> error;
    onThread([&] {
        if (!device) {
            m_device = QMediaDevices::defaultAudioInput();
            return;
        }
        for (const QAudioDevice& candidate : QMediaDevices::audioInputs()) {
            if (QString::fromUtf8(candidate.id()) == device->uid) {
                m_device = candidate;
                return;
            }
        }
        error = QStringLiteral("the device is not connected");
    });
    return error;
}

AudioHardwareFormat QtAudioInput::hardwareFormat()
{
    AudioHardwareFormat format;
    onThread([&] {
        if (m_device.isNull())
            return;
        const QAudioFormat preferred = m_device.preferredFormat();
        format.sampleRate = preferred.sampleRate();
        format.channels = preferred.channelCount();
        format.interleaved = true;
    });
    return format;
}

void QtAudioInput::setReceiver(Receiver receiver)
{
    auto shared = receiver ? std::make_shared<const Receiver>(std::move(receiver)) : nullptr;
    std::lock_guard lock(m_lock);
    m_receiver = std::move(shared);
}

void QtAudioInput::start()
{
    std::optional<QString> error;
    onThread([&] {
        if (m_source) {
            m_source->stop();
            m_source.reset();
        }
        QAudioFormat format = m_device.preferredFormat();
        format.setSampleFormat(QAudioFormat::Float);
        if (!m_device.isFormatSupported(format))
            format.setSampleFormat(QAudioFormat::Int16);
        m_format = format;
        m_sink->setFormat(format);
        m_source = std::make_unique<QAudioSource>(m_device, format);
        m_source->setBufferSize(format.bytesForDuration(20000));
        m_source->start(m_sink.get());
        if (m_source->error() != QAudio::NoError) {
            static const char* const texts[] = {"no error", "the device could not be opened", "reading from the device failed",
                                                "the device delivered too little", "the device failed"};
            error = QString::fromLatin1(texts[std::clamp(int(m_source->error()), 0, 4)]);
            m_source.reset();
            m_running = false;
            return;
        }
        m_running = true;
    });
    if (error)
        throw AudioInputError(*error);
}

void QtAudioInput::stop()
{
    onThread([&] {
        if (m_source)
            m_source->stop();
        m_source.reset();
        m_running = false;
    });
}

bool QtAudioInput::isRunning() const
{
    return m_running;
}

void QtAudioInput::setOnConfigurationChange(std::function<void()> onChange)
{
    std::lock_guard lock(m_lock);
    m_onChange = std::move(onChange);
}

} // namespace tovik
