#include "platform/audio/audio_devices.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QHash>
#include <mutex>

namespace tovik::AudioDevices {

namespace {

class MediaDevicesSource final : public Source {
public:
    QList<AudioInputDevice> inputs() override
    {
        QList<AudioInputDevice> list;
        for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
            const QString uid = QString::fromUtf8(device.id());
            // A monitor of an output is the output's own sound, not a microphone.
            if (device.maximumChannelCount() < 1 || uid.endsWith(QStringLiteral(".monitor")))
                continue;
            AudioInputDevice entry;
            entry.id = quint32(qHash(device.id()));
            entry.uid = uid.isEmpty() ? QString::number(entry.id) : uid;
            entry.name = device.description().isEmpty() ? QStringLiteral("Device ") + QString::number(entry.id)
                                                        : device.description();
            entry.isBluetooth = looksBluetooth(entry.uid);
            entry.isBuiltIn = !entry.isBluetooth && looksBuiltIn(entry.uid, entry.name);
            list.append(entry);
        }
        return list;
    }

    std::optional<quint32> defaultInputID() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return std::nullopt;
        return quint32(qHash(device.id()));
    }
};

std::mutex& sourceLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<Source>& installed()
{
    static std::shared_ptr<Source> source;
    return source;
}

std::shared_ptr<Source> current()
{
    std::lock_guard lock(sourceLock());
    if (!installed())
        installed() = std::make_shared<MediaDevicesSource>();
    return installed();
}

} // namespace

bool looksBluetooth(const QString& uid)
{
    return uid.startsWith(QStringLiteral("bluez_input.")) || uid.startsWith(QStringLiteral("bluez_source."));
}

bool looksBuiltIn(const QString& uid, const QString& name)
{
    return uid.startsWith(QStringLiteral("alsa_input.pci-")) || name.contains(QStringLiteral("Built-in"), Qt::CaseInsensitive);
}

QList<AudioInputDevice> inputs()
{
    return current()->inputs();
}

std::optional<AudioInputDevice> defaultInput()
{
    const auto source = current();
    const auto id = source->defaultInputID();
    if (!id)
        return std::nullopt;
    for (const AudioInputDevice& device : source->inputs())
        if (device.id == *id)
            return device;
    return std::nullopt;
}

std::optional<AudioInputDevice> preferred(const std::optional<QString>& uid, bool preferBuiltIn)
{
    const QList<AudioInputDevice> list = inputs();
    if (uid) {
        for (const AudioInputDevice& device : list)
            if (device.uid == *uid)
                return device;
    }
    if (preferBuiltIn) {
        for (const AudioInputDevice& device : list)
            if (device.isBuiltIn)
                return device;
    }
    return defaultInput();
}

void setSource(std::shared_ptr<Source> source)
{
    std::lock_guard lock(sourceLock());
    installed() = std::move(source);
}

} // namespace tovik::AudioDevices
