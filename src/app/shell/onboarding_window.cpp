#include "app/shell/onboarding_window.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/shell/permissions_model.h"
#include "app/shell/permissions_view.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// The least a sign-in needs here: the e-mail link, whose callback comes back through the
// "tovik:" URL handler; the step can be passed over.
View signInStep(Account& account, QString& email, bool sent, const std::optional<QString>& sendError,
                std::function<void()> send, std::function<void()> next)
{
    QString note = sent ? QStringLiteral("Check your e-mail and open the link on this computer.")
                        : QStringLiteral("We'll e-mail you a link that signs you in.");
    if (sendError)
        note = *sendError;
    else if (account.linkError())
        note = *account.linkError();
    return VStack(HAlign::Leading, 14,
                  {
                      Text(QStringLiteral("Sign in to ") + Brand::name()).font(Fonts::calmTitle()).foregroundStyle(Calm::text1()),
                      Text(note).font(Fonts::calmBody()).foregroundStyle(Calm::text2()).lineLimit(3),
                      CalmTextField(QStringLiteral("E-mail"), QStringLiteral("you@example.com"),
                                    Binding<QString>{[&email] { return email; }, [&email](const QString& v) { email = v; }}),
                      HStack(VAlign::Center, 12,
                             {
                                 CalmButton({.title = QStringLiteral("Send link"), .action = std::move(send)}),
                                 Spacer(),
                                 CalmButton({.title = QStringLiteral("Not now"),
                                             .style = CalmButtonStyle::Secondary,
                                             .action = std::move(next)}),
                             }),
                  })
        .padding(24);
}

// The sign-in form's line for a link that could not be sent.
QString sendFailureText(const QString& error)
{
    const QString lower = error.toLower();
    if (lower.contains(QStringLiteral("429")) || lower.contains(QStringLiteral("rate")))
        return QStringLiteral("We’ve sent a few emails already. Use the newest one, or try again in a little while.");
    return QStringLiteral("Something went wrong. Try again in a moment.");
}

} // namespace

QList<OnboardingStep> OnboardingWindow::firstRunSteps(bool signedIn, bool permissionsGranted)
{
    QList<OnboardingStep> steps;
    if (!signedIn)
        steps.append(OnboardingStep::signIn);
    if (!permissionsGranted || steps.isEmpty())
        steps.append(OnboardingStep::permissions);
    return steps;
}

OnboardingWindow::OnboardingWindow(QList<OnboardingStep> steps, Account& account, PermissionsModel& permissions,
                                   bool firstRun)
    : m_steps(steps.isEmpty() ? QList<OnboardingStep>{OnboardingStep::permissions} : std::move(steps))
    , m_firstRun(firstRun)
{
    m_window = std::make_unique<HostWindow>(
        QStringLiteral("Welcome to ") + Brand::name(),
        [this, &account, &permissions] {
            const View content = step() == OnboardingStep::signIn
                                     ? signInStep(
                                           account, m_email, m_linkSent, m_sendError, [this, &account] { sendLink(account); },
                                           [this] { next(); })
                                     : PermissionsView(permissions, [this] { next(); });
            return ZStack(Alignment::center(), {ColorView(Calm::window()), content.frame(560, std::nullopt)});
        });
    m_window->host().watch(this, &OnboardingWindow::changed);
    m_window->host().watch(&permissions, &PermissionsModel::changed);
    m_window->host().watch(&account, &Account::changed);
}

OnboardingWindow::~OnboardingWindow() = default;

void OnboardingWindow::signedIn()
{
    if (step() == OnboardingStep::signIn)
        next();
}

void OnboardingWindow::next()
{
    if (m_index + 1 >= m_steps.size()) {
        finish();
        return;
    }
    ++m_index;
    Q_EMIT changed();
}

MainTask OnboardingWindow::sendLink(Account& account)
{
    if (m_sending)
        co_return;
    m_sending = true;
    m_sendError.reset();
    Q_EMIT changed();
    const LifeToken life = m_life;
    auto sending = onMain(account.sendLink(m_email), life);
    std::optional<QString> failure;
    try {
        co_await sending;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    m_sending = false;
    m_linkSent = !failure;
    if (failure) {
        Log::error(QStringLiteral("Sign-in link not sent: ") + *failure);
        m_sendError = sendFailureText(*failure);
    }
    Q_EMIT changed();
}

void OnboardingWindow::finish()
{
    if (m_firstRun)
        TovikSettings::defaults().setBool(QStringLiteral("didOnboard"), true);
    if (onFinish)
        onFinish();
}

} // namespace tovik
