#include "platform/wayland/evdev_key_source.h"

#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "platform/keys/trigger_keys.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tovik::platform {

namespace {

struct KeyCode {
    QStringView stored;
    quint32 keySym;
    quint16 code;
};
const std::array<KeyCode, 2> triggerCodes{{
    {u"fn", KeySyms::SuperR, KEY_RIGHTMETA},
    {u"rightOption", KeySyms::AltR, KEY_RIGHTALT},
}};

constexpr int pressed = 1; // 0 is a release, 2 a repeat

quint32 symOfStored(const QString& name)
{
    for (const KeyCode& key : triggerCodes)
        if (key.stored == name)
            return key.keySym;
    return 0;
}

bool hasBit(const unsigned char* bits, int bit)
{
    return (bits[bit / 8] >> (bit % 8)) & 1;
}

} // namespace

EvdevKeyReader::EvdevKeyReader(quint32 triggerKeySym)
    : m_triggerSym(triggerKeySym)
    , m_triggerCode(keyCodeOf(triggerKeySym))
{
}

quint16 EvdevKeyReader::keyCodeOf(quint32 keySym)
{
    for (const KeyCode& key : triggerCodes)
        if (key.keySym == keySym)
            return key.code;
    return 0;
}

QList<KeyEvent> EvdevKeyReader::feed(const QByteArray& bytes)
{
    QList<KeyEvent> events;
    m_partial.append(bytes);
    constexpr qsizetype size = sizeof(input_event);
    qsizetype at = 0;
    for (; at + size <= m_partial.size(); at += size) {
        input_event record;
        std::memcpy(&record, m_partial.constData() + at, size);
        if (record.type != EV_KEY || record.value == 2)
            continue;
        const bool down = record.value == pressed;
        if (m_triggerCode != 0 && record.code == m_triggerCode && down != m_down) {
            m_down = down;
            events.append(triggerEvent(m_triggerSym, down));
        } else if (record.code == KEY_ESC && down) {
            KeyEvent escape;
            escape.kind = KeyEventKind::KeyDown;
            escape.keySym = KeySyms::Escape;
            escape.time = Clock::current().uptime();
            events.append(escape);
        }
    }
    m_partial.remove(0, at);
    return events;
}

EvdevKeySource::EvdevKeySource(QStringList devices, std::function<QString()> triggerName)
    : m_devices(std::move(devices))
    , m_triggerName(std::move(triggerName))
{
}

EvdevKeySource::~EvdevKeySource()
{
    stop();
}

QStringList EvdevKeySource::readableKeyboards(const QString& folder)
{
    QStringList found;
    const QStringList names = QDir(folder).entryList({QStringLiteral("event*")}, QDir::System | QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder + u'/' + name;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        std::array<unsigned char, KEY_MAX / 8 + 1> keys{};
        // A keyboard has Escape and letters; a power button or a mouse's buttons do not.
        if (::ioctl(fd, EVIOCGBIT(EV_KEY, sizeof(keys)), keys.data()) >= 0 && hasBit(keys.data(), KEY_ESC) && hasBit(keys.data(), KEY_A))
            found.append(path);
        ::close(fd);
    }
    return found;
}

bool EvdevKeySource::start()
{
    if (isRunning())
        return true;
    const quint32 sym = symOfStored(m_triggerName ? m_triggerName() : QString());
    for (const QString& path : m_devices) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            Log::error(QStringLiteral("Key device not readable: ") + path + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(errno)) + u')');
            continue;
        }
        auto device = std::make_unique<Device>();
        device->fd = fd;
        device->reader = std::make_unique<EvdevKeyReader>(sym);
        device->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Device* raw = device.get();
        connect(device->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { read(*raw); });
        m_open.push_back(std::move(device));
    }
    return isRunning();
}

void EvdevKeySource::stop()
{
    for (auto& device : m_open) {
        device->notifier.reset();
        ::close(device->fd);
    }
    m_open.clear();
}

void EvdevKeySource::triggerChanged()
{
    if (!isRunning())
        return;
    stop();
    start();
}

void EvdevKeySource::read(Device& device)
{
    char buffer[sizeof(input_event) * 64];
    for (;;) {
        const ssize_t got = ::read(device.fd, buffer, sizeof(buffer));
        if (got > 0) {
            for (const KeyEvent& event : device.reader->feed(QByteArray(buffer, int(got))))
                if (m_onEvent)
                    m_onEvent(event);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // A device unplugged (or a writer gone) reads as the end: stop watching it.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            device.notifier->setEnabled(false);
        return;
    }
}

} // namespace tovik::platform
