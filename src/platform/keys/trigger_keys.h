#pragma once

#include "platform/keys/key_event.h"

#include <QString>
#include <optional>

namespace tovik::platform::TriggerKeys {

// The keys that stand for the stored trigger names on this desktop: "rightOption" is the
// right Alt key (Alt_R, or ISO_Level3_Shift where the layout makes it AltGr) and "fn"
// is the right Super key. The names themselves stay as they are stored.
std::optional<KeyModifier> bitOf(const QString& rawName);
bool isTriggerKey(const QString& rawName, quint32 keySym);
// Whether the trigger is held in a modifier state.
bool isHeld(const QString& rawName, KeyModifiers modifiers);

} // namespace tovik::platform::TriggerKeys
