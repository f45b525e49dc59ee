#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace tovik::platform {

// The keyboard layout in use, as the key-code lookup needs it.
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    // Names the layout and group now active ("us", "de(nodeadkeys)#1"); none when the
    // layout cannot be read.
    virtual std::optional<QString> currentSourceId() = 0;
    // For each key code in rising order, the text the key types with the shortcut
    // modifier held (Control), at its base level; keys that type nothing are left out.
    virtual QList<std::pair<quint32, QString>> shortcutKeys() = 0;
};

} // namespace tovik::platform
