#pragma once

#include <QFlags>
#include <QtGlobal>

namespace tovik::platform {

// Modifier keys as X reports them, plus the two right-hand keys the trigger can be:
// the right Alt key (Alt_R or ISO_Level3_Shift) and the right Super key.
enum class KeyModifier : quint32 {
    Shift = 1u << 0,
    Control = 1u << 1,
    Alt = 1u << 2,
    Super = 1u << 3,
    RightAlt = 1u << 4,
    RightSuper = 1u << 5,
};
Q_DECLARE_FLAGS(KeyModifiers, KeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(KeyModifiers)

// X reports a modifier key as a key press or release; we report it as a change of the
// modifier state, which is what the key tap watches.
enum class KeyEventKind { KeyDown, KeyUp, FlagsChanged };

struct KeyEvent {
    KeyEventKind kind = KeyEventKind::KeyDown;
    quint32 keyCode = 0; // X key code (8..255)
    quint32 keySym = 0;  // the key's symbol in the current group, level 0
    KeyModifiers modifiers; // the state after this event
    bool isRepeat = false;  // a key-down of a key already down
    bool synthetic = false; // posted by this program (found in the posted-key ledger)
    double time = 0;        // uptime seconds when the key moved (by the server's stamp)

    bool operator==(const KeyEvent&) const = default;
};

// Which modifier bits a key symbol stands for (none for an ordinary key).
KeyModifiers modifiersOfKeySym(quint32 keySym);

// The trigger key moved, as a source that hears only the trigger (a compositor's binding, a
// portal, a key device) tells it: the key monitor reads it as a modifier change of its key,
// stamped now.
KeyEvent triggerEvent(quint32 keySym, bool down);

// X key symbols the services and tests name.
namespace KeySyms {
inline constexpr quint32 Escape = 0xff1b;
inline constexpr quint32 Return = 0xff0d;
inline constexpr quint32 Right = 0xff53;
inline constexpr quint32 Insert = 0xff63;
inline constexpr quint32 ShiftL = 0xffe1;
inline constexpr quint32 ShiftR = 0xffe2;
inline constexpr quint32 ControlL = 0xffe3;
inline constexpr quint32 ControlR = 0xffe4;
inline constexpr quint32 AltL = 0xffe9;
inline constexpr quint32 AltR = 0xffea;
inline constexpr quint32 MetaL = 0xffe7;
inline constexpr quint32 MetaR = 0xffe8;
inline constexpr quint32 SuperL = 0xffeb;
inline constexpr quint32 SuperR = 0xffec;
inline constexpr quint32 HyperL = 0xffed;
inline constexpr quint32 HyperR = 0xffee;
inline constexpr quint32 IsoLevel3Shift = 0xfe03;
} // namespace KeySyms

} // namespace tovik::platform
