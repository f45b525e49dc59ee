#include "portal_typing.h"

#include "platform/wayland/remote_desktop_keyboard.h"
#include "platform/wayland/xkb_keymap.h"
#include "portal_desktop.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <vector>

namespace tovik::desktop {

QString everyUsCharacter()
{
    // The us keys in rows, each key's two characters (unshifted, shifted) one after the other.
    return QStringLiteral("`~1!2@3#4$5%6^7&8*9(0)-_=+qQwWeErRtTyYuUiIoOpP[{]}\\|aAsSdDfFgGhHjJkKlL;:'\"zZxXcCvVbBnNmM,<.>/? ");
}

void plainKWrite()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", qEnvironmentVariable("HOME") + QStringLiteral("/.config"));
    QDir().mkpath(config);
    // KTextEditor reads it from the program's own settings or from the shared ones.
    for (const QString& name : {QStringLiteral("/kwriterc"), QStringLiteral("/katepartrc")}) {
        QFile file(config + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("[KTextEditor Document]\nAuto Brackets=false\n\n[KTextEditor View]\nAuto Brackets=false\n");
    }
}

int mistakes(const QString& sent, const QString& landed)
{
    std::vector<int> row(size_t(landed.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= sent.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= landed.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j) - 1] + 1, diagonal + (sent[i - 1] == landed[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

PortalTyping::PortalTyping()
{
    platform::KeymapNames us;
    us.rules = QStringLiteral("evdev");
    us.model = QStringLiteral("pc105");
    us.layout = QStringLiteral("us");
    m_keyboard = std::make_shared<platform::RemoteDesktopKeyboard>(QDBusConnection::sessionBus(), platform::XkbKeymap::fromNames(us),
                                                                   &m_clipboard, platform::RemoteDesktopKeyboard::TokenStore{});
}

PortalTyping::~PortalTyping() = default;

QString PortalTyping::start()
{
    QString refused;
    m_keyboard->onRefused = [&](const QString& why) { refused = why; };
    m_keyboard->start();
    // KDE's portal may grant without asking; GNOME's asks in its dialog.
    QString consent = QStringLiteral("not asked");
    waitFor([&] { return m_keyboard->isReady() || !refused.isEmpty(); }, 3);
    if (!m_keyboard->isReady() && refused.isEmpty())
        consent = giveConsent();
    if (!waitFor([&] { return m_keyboard->isReady() || !refused.isEmpty(); }, 20))
        return QStringLiteral("the portal gave no keyboard (the consent: %1)").arg(consent.isEmpty() ? QStringLiteral("given") : consent);
    return refused.isEmpty() ? QString() : QStringLiteral("the portal refused: ") + refused;
}

void PortalTyping::setStepMs(int ms)
{
    m_keyboard->setStepMs(ms);
}

PortalTyping::Typed PortalTyping::type(const QString& text, const std::function<QString()>& read)
{
    const QString before = read();
    const QString expected = before + text;
    m_clipboard.write({{{platform::ClipboardTypes::plainText, text.toUtf8()}}});
    // The paste chord: where our clipboard reaches no one, the portal keyboard types its text.
    platform::KeyStroke paste;
    paste.keyCode = 55; // "v" on the us layout (evdev 47)
    paste.modifiers = platform::KeyModifier::Control;
    QElapsedTimer clock;
    clock.start();
    Typed typed;
    if (!m_keyboard->post(paste))
        return typed;
    // Nothing is read while our keys go out: a read of another program's tree holds the event
    // loop, and with it the next key's release (a key held into auto-repeat).
    waitFor([&] { return !m_keyboard->typing(); }, 10 + text.size() * 0.2);
    // Then done once the field holds it all, or once it stopped changing for a while (the portal
    // passes keys on at its own pace, behind ours).
    QString last = before;
    qint64 changedAt = clock.elapsed();
    waitFor(
        [&] {
            const QString now = read();
            if (now == expected)
                return true;
            if (now != last) {
                last = now;
                changedAt = clock.elapsed();
            }
            return clock.elapsed() - changedAt > 3000;
        },
        10 + text.size() * 0.2);
    const QString now = read();
    typed.whole = now == expected;
    typed.seconds = double(typed.whole ? clock.elapsed() : changedAt) / 1000.0;
    typed.landed = now.startsWith(before) ? now.mid(before.size()) : now;
    return typed;
}

} // namespace tovik::desktop
