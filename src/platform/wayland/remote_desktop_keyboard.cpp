#include "platform/wayland/remote_desktop_keyboard.h"

#include "core/log/log.h"
#include "platform/wayland/portal_request.h"
#include "platform/wayland/typing_key_poster.h"
#include "platform/wayland/xkb_keymap.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <array>
#include <utility>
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
    , m_sender(std::make_unique<PortalKeySender>(m_bus))
{
}

RemoteDesktopKeyboard::~RemoteDesktopKeyboard()
{
    // Every key still queued goes out (no key is left down) before the session closes.
    m_sender.reset();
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
    const QString token = m_tokens.load && !m_tokenRefused ? m_tokens.load() : QString();
    m_usedToken = !token.isEmpty();
    if (m_usedToken)
        options.insert(QStringLiteral("restore_token"), token);
    Portal::call(m_bus, Portal::remoteDesktop, QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(m_session))},
                 options, this, [this](uint response, const QVariantMap& results) {
                     if (response != Portal::granted && askAgain(response))
                         return;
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
                     if (response != Portal::granted && askAgain(response))
                         return;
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
                     if (token.isEmpty())
                         Log::info(QStringLiteral("RemoteDesktop portal: the desktop keeps no consent for Tovik; it asks again at the next start"));
                     m_ready = true;
                     Log::info(QStringLiteral("RemoteDesktop portal: the keyboard is ours"));
                     if (onReady)
                         onReady();
                 });
}

bool RemoteDesktopKeyboard::askAgain(uint response)
{
    // A kept consent the desktop no longer honours (revoked, expired, from another desktop):
    // forgotten, and the user asked afresh once. A user who declined is not asked twice.
    if (!m_usedToken || response == Portal::cancelled)
        return false;
    Log::info(QStringLiteral("RemoteDesktop portal: the kept consent was not honoured; asking again"));
    m_tokenRefused = true;
    m_usedToken = false;
    if (m_tokens.save)
        m_tokens.save(QString());
    m_bus.disconnect(Portal::service, m_session, Portal::session, QStringLiteral("Closed"), this, SLOT(closed()));
    m_bus.send(QDBusMessage::createMethodCall(Portal::service, m_session, Portal::session, QStringLiteral("Close")));
    m_session.clear();
    start();
    return true;
}

void RemoteDesktopKeyboard::closed()
{
    m_sender->clear();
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

void RemoteDesktopKeyboard::queue(const QList<Step>& steps)
{
    if (!m_session.isEmpty())
        m_sender->queue(m_session, steps);
}

bool RemoteDesktopKeyboard::typeText(const QString& text)
{
    QList<quint32> syms;
    int untypable = 0;
    QString firstUntypable;
    for (const char32_t c : text.toUcs4()) {
        const quint32 sym = c == U'\n' ? KeySyms::Return : c == U'\t' ? tabSym : xkb_utf32_to_keysym(c);
        // The desktop types a symbol only with a key of the user's layout: one it has no key for
        // would be dropped there without a word, and the text land with holes in it.
        if (sym == XKB_KEY_NoSymbol || (m_keymap && !m_keymap->keyCodeOf(sym))) {
            if (untypable++ == 0)
                firstUntypable = QString::fromUcs4(&c, 1);
            continue;
        }
        syms.append(sym);
    }
    if (untypable > 0) {
        Log::info(QStringLiteral("RemoteDesktop portal: %1 character(s) of the text are on no key of the keyboard layout "
                                 "(the first: \"%2\"): nothing typed, the text stays in History")
                      .arg(untypable)
                      .arg(firstUntypable));
        return false;
    }
    // Each key goes a step after the last: a whole text sent at once, mutter (43) dropped some
    // keys, repeated others until the next and applied a Shift of one to its neighbours. A key's
    // own press and release go together (see post()). Two neighbours wait longer: a key pressed
    // again for the next character (with the desktop busy, mutter and KWin lost "T" after "t",
    // "%" after "5", "?" after "/"), and the key after a shifted one ("{]" landed as "{}", "Zx"
    // as "ZX").
    const auto keyOf = [this](quint32 sym) {
        const auto code = m_keymap ? m_keymap->keyCodeOf(sym) : std::nullopt;
        return std::pair{code.value_or(0), code ? m_keymap->levelOf(*code, sym).value_or(0) : 0};
    };
    // A shifted character goes as Shift and its key, pressed and let go by code: by its symbol the
    // desktop makes up the Shift itself, at the key's own moment, and mutter then lost "?" after
    // "/" now and then even with the longer wait. Other levels still go by their symbol.
    const std::optional<quint32> shiftCode = m_keymap ? m_keymap->keyCodeOf(KeySyms::ShiftL) : std::nullopt;
    const quint32 shift = shiftCode.value_or(0) >= evdevOffset ? shiftCode.value_or(0) - evdevOffset : 0;
    QList<Step> steps;
    for (qsizetype i = 0; i < syms.size(); ++i) {
        const auto [code, level] = keyOf(syms[i]);
        bool apart = false;
        if (i + 1 < syms.size()) {
            const auto [nextCode, nextLevel] = keyOf(syms[i + 1]);
            apart = (code != 0 && nextCode == code) || (level > 0 && nextLevel == 0);
        }
        const int after = apart ? m_stepMs * apartSteps : m_stepMs;
        const bool byCode = code >= evdevOffset && shift != 0 && (level == 0 || level == 1);
        if (!byCode) {
            steps.append({{true, syms[i], true, 0}, {true, syms[i], false, after}});
            continue;
        }
        const quint32 key = code - evdevOffset;
        if (level == 1)
            steps.append({false, shift, true, m_stepMs});
        steps.append({false, key, true, 0});
        steps.append({false, key, false, level == 1 ? m_stepMs : after});
        if (level == 1)
            steps.append({false, shift, false, after});
    }
    queue(steps);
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
        queue({{true, stroke.keySym, true, 0}, {true, stroke.keySym, false, 0}});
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
    // Each key is let go in the same sequence that pressed it: nothing is left held. A key's
    // release follows its press as soon as the portal took the press; modifiers, which do not
    // repeat, keep their steps around it.
    QList<Step> steps;
    for (const quint32 modifierCode : held)
        steps.append({false, modifierCode, true, m_stepMs});
    steps.append({false, *code - evdevOffset, true, 0});
    steps.append({false, *code - evdevOffset, false, m_stepMs});
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        steps.append({false, *it, false, m_stepMs});
    queue(steps);
    return true;
}

} // namespace tovik::platform
