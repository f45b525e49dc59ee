#pragma once

#include "app/shell/menu_target.h"

#include <QStringList>

namespace tovik::test {

// A menu owner that hands out a set state and writes down every command it receives.
class FakeMenuTarget : public MenuTarget {
public:
    StatusMenuState state;
    QStringList calls;
    mutable int stateReads = 0;

    StatusMenuState statusMenuState() const override
    {
        ++stateReads;
        return state;
    }
    void showMain() override { calls.append(QStringLiteral("showMain")); }
    void goToSection(MainSection section) override
    {
        calls.append(QStringLiteral("goToSection ") + MainSections::rawValue(section));
    }
    void showSettings() override { calls.append(QStringLiteral("showSettings")); }
    void showPermissions() override { calls.append(QStringLiteral("showPermissions")); }
    void showHistory() override { calls.append(QStringLiteral("showHistory")); }
    void showInvite() override { calls.append(QStringLiteral("showInvite")); }
    void showSignIn() override { calls.append(QStringLiteral("showSignIn")); }
    void showEvalCapture() override { calls.append(QStringLiteral("showEvalCapture")); }
    void sendFeedbackFromMenu() override { calls.append(QStringLiteral("sendFeedbackFromMenu")); }
    void downloadUpdate() override { calls.append(QStringLiteral("downloadUpdate")); }
    void restartToUpdate() override { calls.append(QStringLiteral("restartToUpdate")); }
    void pasteLast() override { calls.append(QStringLiteral("pasteLast")); }
    void openLog() override { calls.append(QStringLiteral("openLog")); }
    void captureScreen() override { calls.append(QStringLiteral("captureScreen")); }
    void signOut() override { calls.append(QStringLiteral("signOut")); }
    void quit() override { calls.append(QStringLiteral("quit")); }
};

} // namespace tovik::test
