#include "platform/wayland/remote_desktop_keyboard.h"

#include "core/log/log.h"
#include "platform/wayland/portal_request.h"
#include "platform/wayland/typing_key_poster.h"
#include "platform/wayland/xkb_keymap.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <array>
#include <xkbcommon/xkbcommon.h>

namespace tovik::platform {

namespace {

// The portal's device bits and persistence: the keyboard alone, kept until the user revokes it.
constexpr uint keyboardDevice = 1;
constexpr uint persistUntilRevoked = 2;
// XKB numbers keys 8 above the kernel's codes, which the portal takes.
constexpr quint32 evdevOffset = 8;
constexpr quint32 tabSym = 0xff09;

const std::array<std::pair<KeyModifier, quint32>, 4> modifierKeys{{
    {KeyModifier::Control, KeySyms::ControlL},
    {KeyModifier::Shift, KeySyms::ShiftL},
    {KeyModifier::Alt, KeySyms::AltL},
    {KeyModifier::Super, KeySyms::SuperL},
}};

} // namespace

RemoteDesktopKeyboard::RemoteDesktopKeyboard(QDBusConnection bus, std::shared_ptr<XkbKeymap> keymap, const Clipboard* typeFrom,
                                             TokenStore tokens)
    : m_bus(std::move(bus))
    , m_keymap(std::move(keymap))
    , m_typeFrom(typeFrom)
    , m_tokens(std::move(tokens))
{
}

RemoteDesktopKeyboard::~RemoteDesktopKeyboard()
{
    if (!m_session.isEmpty())
        m_bus.send(QDBusMessage::createMethodCall(Portal::service, m_session, Portal::session, QStringLiteral("Close")));
}

void RemoteDesktopKeyboard::start()
{
    Portal::call(m_bus, Portal::remoteDesktop, QStringLiteral("CreateSession"), {},
                 {{QStringLiteral("session_handle_token"), Portal::newToken()}}, this, [this](uint response, const QVariantMap& results) {
                     if (response != Portal::granted) {
                         refused(results.value(QStringLiteral("error"), QStringLiteral("no session")).toString());
                         return;
                     }
                     m_session = Portal::sessionHandleOf(results);
                     m_bus.connect(Portal::service, m_session, Portal::session, QStringLiteral("Closed"), this, SLOT(closed()));
                     selectDevices();
                 });
}

void RemoteDesktopKeyboard::selectDevices()
{
    QVariantMap options{{QStringLiteral("types"), keyboardDevice}, {QStringLiteral("persist_mode"), persistUntilRevoked}};
    const QString token = m_tokens.load ? m_tokens.load() : QString();
    if (!token.isEmpty())
        options.insert(QStringLiteral("restore_token"), token);
    Portal::call(m_bus, Portal::remoteDesktop, QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(m_session))},
                 options, this, [this](uint response, const QVariantMap& results) {
                     if (response != Portal::granted) {
                         refused(results.value(QStringLiteral("error"), QStringLiteral("no keyboard offered")).toString());
                         return;
                     }
                     startSession();
                 });
}

void RemoteDesktopKeyboard::startSession()
{
    Portal::call(m_bus, Portal::remoteDesktop, QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(m_session)), QString()}, {},
                 this, [this](uint response, const QVariantMap& results) {
                     if (response != Portal::granted) {
                         refused(response == Portal::cancelled ? QStringLiteral("the keyboard was declined")
                                                               : results.value(QStringLiteral("error"), QStringLiteral("the session did not start")).toString());
                         return;
                     }
                     if (!(results.value(QStringLiteral("devices")).toUInt() & keyboardDevice)) {
                         refused(QStringLiteral("the keyboard was not granted"));
                         return;
                     }
                     // A token serves once: the portal hands a fresh one with every start.
                     const QString token = results.value(QStringLiteral("restore_token")).toString();
                     if (!token.isEmpty() && m_tokens.save)
                         m_tokens.save(token);
                     m_ready = true;
                     Log::info(QStringLiteral("RemoteDesktop portal: the keyboard is ours"));
                     if (onReady)
                         onReady();
                 });
}

void RemoteDesktopKeyboard::closed()
{
    m_ready = false;
    m_session.clear();
    refused(QStringLiteral("the session was closed"));
}

void RemoteDesktopKeyboard::refused(const QString& why)
{
    Log::error(QStringLiteral("RemoteDesktop portal refused: ") + why);
    if (m_refusedSaid)
        return;
    m_refusedSaid = true;
    if (onRefused)
        onRefused(why);
}

void RemoteDesktopKeyboard::keycode(quint32 evdevCode, bool down)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Portal::service, Portal::path, Portal::remoteDesktop,
                                                          QStringLiteral("NotifyKeyboardKeycode"));
    message << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << int(evdevCode) << uint(down ? 1 : 0);
    // Sent in order on one connection; nothing waits on a reply.
    m_bus.send(message);
}

void RemoteDesktopKeyboard::keysym(quint32 sym, bool down)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Portal::service, Portal::path, Portal::remoteDesktop,
                                                          QStringLiteral("NotifyKeyboardKeysym"));
    message << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << int(sym) << uint(down ? 1 : 0);
    m_bus.send(message);
}

bool RemoteDesktopKeyboard::typeText(const QString& text)
{
    QList<quint32> syms;
    for (const char32_t c : text.toUcs4()) {
        const quint32 sym = c == U'\n' ? KeySyms::Return : c == U'\t' ? tabSym : xkb_utf32_to_keysym(c);
        if (sym == XKB_KEY_NoSymbol)
            return false;
        syms.append(sym);
    }
    for (const quint32 sym : syms) {
        keysym(sym, true);
        keysym(sym, false);
    }
    return true;
}

bool RemoteDesktopKeyboard::post(const KeyStroke& stroke)
{
    if (!m_ready)
        return false;
    if (m_typeFrom && m_keymap && TypingKeyPoster::isPaste(*m_keymap, stroke)) {
        const auto text = m_typeFrom->plainText();
        return text && typeText(*text);
    }
    const std::optional<quint32> code = stroke.keyCode != 0 ? std::optional<quint32>(stroke.keyCode)
                                        : m_keymap                ? m_keymap->keyCodeOf(stroke.keySym)
                                                                  : std::nullopt;
    if (!code || *code < evdevOffset) {
        // A key the layout has no code for still goes by its symbol.
        if (stroke.keySym == 0 || stroke.modifiers)
            return false;
        keysym(stroke.keySym, true);
        keysym(stroke.keySym, false);
        return true;
    }
    QList<quint32> held;
    for (const auto& [modifier, sym] : modifierKeys) {
        if (!stroke.modifiers.testFlag(modifier))
            continue;
        const auto modifierCode = m_keymap ? m_keymap->keyCodeOf(sym) : std::nullopt;
        if (!modifierCode)
            return false;
        held.append(*modifierCode - evdevOffset);
    }
    for (const quint32 modifierCode : held)
        keycode(modifierCode, true);
    keycode(*code - evdevOffset, true);
    keycode(*code - evdevOffset, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        keycode(*it, false);
    return true;
}

} // namespace tovik::platform
