#include "platform/keys/key_event.h"

#include "core/concurrency/clock.h"

#include <array>
#include <utility>

namespace tovik::platform {

KeyModifiers modifiersOfKeySym(quint32 keySym)
{
    using M = KeyModifier;
    static const std::array<std::pair<quint32, KeyModifiers>, 13> table{{
        {KeySyms::ShiftL, M::Shift},
        {KeySyms::ShiftR, M::Shift},
        {KeySyms::ControlL, M::Control},
        {KeySyms::ControlR, M::Control},
        {KeySyms::AltL, M::Alt},
        {KeySyms::AltR, KeyModifiers(M::Alt) | M::RightAlt},
        {KeySyms::IsoLevel3Shift, KeyModifiers(M::Alt) | M::RightAlt},
        {KeySyms::MetaL, M::Alt},
        {KeySyms::MetaR, M::Alt},
        {KeySyms::SuperL, M::Super},
        {KeySyms::SuperR, KeyModifiers(M::Super) | M::RightSuper},
        {KeySyms::HyperL, M::Super},
        {KeySyms::HyperR, M::Super},
    }};
    for (const auto& [sym, modifiers] : table) {
        if (sym == keySym)
            return modifiers;
    }
    return {};
}

KeyEvent triggerEvent(quint32 keySym, bool down)
{
    KeyEvent event;
    event.kind = KeyEventKind::FlagsChanged;
    event.keySym = keySym;
    event.modifiers = down ? modifiersOfKeySym(keySym) : KeyModifiers();
    event.time = Clock::current().uptime();
    return event;
}

} // namespace tovik::platform
