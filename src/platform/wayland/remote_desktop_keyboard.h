#pragma once

#include "platform/clipboard/clipboard.h"
#include "platform/keys/key_poster.h"
#include "platform/wayland/portal_key_sender.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace tovik::platform {

class XkbKeymap;

// Keys through the desktop's RemoteDesktop portal, where the compositor offers apps no
// virtual keyboard (GNOME). One session for the program's life, asked for at start: the user
// consents once, and the restore token the portal hands back is kept so later starts ask
// nothing; a token the desktop no longer honours is forgotten and the user asked again.
// Strokes go as evdev key codes, a chord's keys a few milliseconds apart (a burst lost a press
// on KWin) and every key pressed released, its release right after the portal took its press
// (PortalKeySender keeps them in order); where no clipboard can be set, a paste chord
// types the text on our own clipboard by keysyms instead, each on a key of the user's layout;
// text with a character the layout has no key for is not typed at all (the post fails, so the
// dictation stays in History and the user is told).
class RemoteDesktopKeyboard final : public QObject, public KeyPoster, public KeyboardState {
    Q_OBJECT
public:
    struct TokenStore {
        std::function<QString()> load;
        std::function<void(const QString&)> save;
    };
    // `typeFrom`, when given, is the clipboard whose text a paste chord types; it outlives this.
    RemoteDesktopKeyboard(QDBusConnection bus, std::shared_ptr<XkbKeymap> keymap, const Clipboard* typeFrom, TokenStore tokens);
    ~RemoteDesktopKeyboard() override;

    // Asks the portal for the keyboard (the consent dialog, unless the token still holds).
    void start();
    // True once the portal started the session with a keyboard.
    bool isReady() const { return m_ready; }
    bool post(const KeyStroke& stroke) override;
    KeyModifiers modifiers() const override { return {}; }
    bool isKeyDown(quint32) const override { return false; }
    bool typing() const override { return m_sender->busy(); }

    // Called once when the portal refused the keyboard or closed the session, with why.
    std::function<void(const QString&)> onRefused;
    // Called when the session started.
    std::function<void()> onReady;

    // Milliseconds between one key and the next (a chord's keys, a typed text's characters),
    // from bench/portal_typing on mutter 43 and KWin 5.27: every character landed
    // at 4 ms in GTK 3, GTK 4 and Qt editors on both (50-67 a second, against 30-40 at 8 ms); at
    // 2-3 ms a Shift now and then went astray, and keys sent at once were dropped, repeated and
    // left Shift latched on mutter.
    static constexpr int defaultStepMs = 4;
    // How many steps a typed key's release waits before the next where that one reuses its key,
    // or follows a shifted key without Shift.
    static constexpr int apartSteps = 8;
    // Another step, for the benchmark that measures them.
    void setStepMs(int ms) { m_stepMs = ms; }

public Q_SLOTS: // public: the bus finds no other
    void closed();

private:
    using Step = PortalKeySender::Step;

    void selectDevices();
    void startSession();
    void refused(const QString& why);
    // After a failed start with a kept token: forgets it and asks anew; false where it must not.
    bool askAgain(uint response);
    bool typeText(const QString& text);
    void queue(const QList<Step>& steps);

    QDBusConnection m_bus;
    std::shared_ptr<XkbKeymap> m_keymap;
    const Clipboard* m_typeFrom;
    TokenStore m_tokens;
    QString m_session;
    std::unique_ptr<PortalKeySender> m_sender;
    int m_stepMs = defaultStepMs;
    bool m_usedToken = false;    // the session was asked for with a kept token
    bool m_tokenRefused = false; // the kept token failed: ask without one
    bool m_ready = false;
    bool m_refusedSaid = false;
};

} // namespace tovik::platform
