#include "app/shell/status_menu.h"

#include "core/brand/brand.h"

#include <QKeySequence>

namespace tovik::StatusMenu {

QString triggerLine(TriggerKey key)
{
    // displayName gives the key as this desktop names it ("Right Alt", not "Right ⌥").
    return QStringLiteral("Hold ") + displayName(key) + QStringLiteral(" to dictate · double tap for hands free");
}

QString inviteAccountDomain()
{
    const QString configured = qEnvironmentVariable("TOVIK_INVITE_DOMAIN").trimmed();
    return configured.isEmpty() ? QStringLiteral("invite.") + Brand::webHost() : configured;
}

QString accountLine(const std::optional<QString>& email)
{
    if (!email || email->trimmed().isEmpty())
        return QStringLiteral("Signed in");
    if (email->endsWith(u'@' + inviteAccountDomain()))
        return QStringLiteral("Signed in with an invite");
    return *email;
}

std::optional<MenuRow> updateRow(const Updater::State& update)
{
    using Kind = Updater::State::Kind;
    const QString build = QString::number(update.build);
    switch (update.kind) {
    case Kind::downloading:
        return MenuRow::label(QStringLiteral("Downloading Update…"));
    case Kind::ready:
        return MenuRow::item(QStringLiteral("Restart to Update (build ") + build + u')', MenuCommand::restartToUpdate);
    case Kind::manual:
        return MenuRow::item(QStringLiteral("Update Available (build ") + build + QStringLiteral(")…"),
                             MenuCommand::downloadUpdate);
    case Kind::idle:
    case Kind::installing:
        break;
    }
    return std::nullopt;
}

QList<MenuRow> rows(const StatusMenuState& state)
{
    QList<MenuRow> out;
    out.append(MenuRow::label(triggerLine(state.triggerKey)));
    if (!state.microphoneAuthorized || !state.accessibilityTrusted)
        out.append(MenuRow::item(QStringLiteral("⚠︎ Finish setup…"), MenuCommand::showPermissions));
    if (state.missingKeys)
        out.append(MenuRow::item(*state.missingKeys, MenuCommand::showSettings));
    out.append(MenuRow::separator());

    if (const std::optional<MenuRow> update = updateRow(state.update)) {
        out.append(*update);
        out.append(MenuRow::separator());
    }

    if (state.signedIn) {
        out.append(MenuRow::label(accountLine(state.email)));
        out.append(MenuRow::item(QStringLiteral("Invite a Friend…"), MenuCommand::showInvite));
    } else {
        out.append(MenuRow::item(QStringLiteral("Sign In…"), MenuCommand::showSignIn));
    }
    out.append(MenuRow::separator());

    // The paste-last chord is the one the key source grabs: Control+Super+V.
    out.append(MenuRow::item(QStringLiteral("Open ") + Brand::name() + QStringLiteral("…"), MenuCommand::showMain,
                             QKeySequence(Qt::CTRL | Qt::Key_O)));
    out.append(MenuRow::item(QStringLiteral("Paste Last Dictation"), MenuCommand::pasteLast,
                             QKeySequence(Qt::CTRL | Qt::META | Qt::Key_V)));
    out.append(MenuRow::item(QStringLiteral("History…"), MenuCommand::showHistory));
    if (state.openAIKeyStored)
        out.append(MenuRow::item(QStringLiteral("Record Eval Clips…"), MenuCommand::showEvalCapture));
    out.append(MenuRow::separator());

    const bool developer = state.openAIKeyStored || state.developerMode;
    out.append(MenuRow::item(QStringLiteral("Settings…"), MenuCommand::showSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma)));
    out.append(MenuRow::item(QStringLiteral("Permissions…"), MenuCommand::showPermissions));
    out.append(MenuRow::item(QStringLiteral("Send Feedback…"), MenuCommand::sendFeedbackFromMenu));
    if (developer) {
        out.append(MenuRow::item(QStringLiteral("Open Log"), MenuCommand::openLog));
        out.append(MenuRow::item(QStringLiteral("Capture What ") + Brand::name() + QStringLiteral(" Sees in 5 Seconds"),
                                 MenuCommand::captureScreen));
    }
    if (state.signedIn)
        out.append(MenuRow::item(QStringLiteral("Sign Out"), MenuCommand::signOut));
    out.append(MenuRow::separator());
    out.append(MenuRow::item(QStringLiteral("Quit ") + Brand::name(), MenuCommand::quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    return out;
}

} // namespace tovik::StatusMenu
