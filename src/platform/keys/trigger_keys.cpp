#include "platform/keys/trigger_keys.h"

namespace tovik::platform::TriggerKeys {

std::optional<KeyModifier> bitOf(const QString& rawName)
{
    if (rawName == u"rightOption")
        return KeyModifier::RightAlt;
    if (rawName == u"fn")
        return KeyModifier::RightSuper;
    return std::nullopt;
}

bool isTriggerKey(const QString& rawName, quint32 keySym)
{
    const auto bit = bitOf(rawName);
    return bit && modifiersOfKeySym(keySym).testFlag(*bit);
}

bool isHeld(const QString& rawName, KeyModifiers modifiers)
{
    const auto bit = bitOf(rawName);
    return bit && modifiers.testFlag(*bit);
}

} // namespace tovik::platform::TriggerKeys
