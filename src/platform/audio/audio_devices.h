#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tovik {

// One audio input device as the user sees it.
struct AudioInputDevice {
    quint32 id = 0;   // valid while the device is connected
    QString uid;      // persistent; what the setting "micDeviceUID" stores
    QString name;
    bool isBuiltIn = false;
    bool isBluetooth = false;

    bool operator==(const AudioInputDevice&) const = default;
};

// The input devices of the machine and the choice of the one to record from. Nothing is
// cached: every call asks the sound system afresh. Never fails: a device list that cannot
// be read is empty.
namespace AudioDevices {

// Where the devices come from: the sound server through Qt, or a test's list.
class Source {
public:
    virtual ~Source() = default;
    // Every device with at least one input channel, in the sound server's order.
    virtual QList<AudioInputDevice> inputs() = 0;
    // The id of the system's default input, when it can be read.
    virtual std::optional<quint32> defaultInputID() = 0;
};

QList<AudioInputDevice> inputs();
std::optional<AudioInputDevice> defaultInput();
// The saved device when connected; else the first built-in one when preferred; else the
// system default.
std::optional<AudioInputDevice> preferred(const std::optional<QString>& uid, bool preferBuiltIn);

// What the device's name on the sound server says about it: PulseAudio and PipeWire name
// Bluetooth inputs "bluez_input." or "bluez_source.", and the machine's own sound card
// "alsa_input.pci-" (a USB microphone is "alsa_input.usb-").
bool looksBluetooth(const QString& uid);
bool looksBuiltIn(const QString& uid, const QString& name);

// Installs the device source; none puts back the sound server's.
void setSource(std::shared_ptr<Source> source);

} // namespace AudioDevices

} // namespace tovik
