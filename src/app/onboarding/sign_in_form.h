#pragma once

#include "core/concurrency/life.h"
#include "core/concurrency/main_task.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace tovik {

class Account;

// The sign-in form's state: which face shows (an e-mail, the wait for the link, an invite
// code), what was typed, the running request and the message under the face. Requests go
// to the account; one runs at a time. Main thread only; changed() after every change.
class SignInForm final : public QObject {
    Q_OBJECT
public:
    enum class Mode { email, link, invite };

    explicit SignInForm(Account& account);
    ~SignInForm() override;

    Mode mode() const { return m_mode; }
    const QString& email() const { return m_email; }
    const QString& invite() const { return m_invite; }
    bool busy() const { return m_busy; }
    // The line under the face: the form's own message, else (waiting for the link) why an
    // opened link did not sign in.
    std::optional<QString> message() const;
    // The face's main field should take the keyboard (the field clears it once it has).
    bool wantsFocus() const { return m_focus; }
    void setWantsFocus(bool wants);

    void setEmail(const QString& email);
    void setInvite(const QString& code);
    void setMode(Mode mode); // the links between faces; clears the message
    // The continue button of the invite face is enabled.
    bool inviteReady() const;

    MainTask send();
    MainTask redeem();
    // A code from an opened invite link: shown in the invite face, but only a well-formed
    // code replaces what the user typed.
    void offerInvite(const QString& code);

    std::function<void()> onSignedIn; // an invite code signed the user in

    // The messages, chosen from the backend's error codes and whole words of its answer.
    static QString sendFailureText(const std::exception_ptr& error);
    static QString inviteFailureText(const std::exception_ptr& error);

Q_SIGNALS:
    void changed();

private:
    Account& m_account;
    Mode m_mode = Mode::email;
    QString m_email;
    QString m_invite;
    bool m_busy = false;
    std::optional<QString> m_error;
    bool m_focus = true;
    Life m_life;
};

} // namespace tovik
