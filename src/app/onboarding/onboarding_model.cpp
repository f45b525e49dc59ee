#include "app/onboarding/onboarding_model.h"

#include "app/onboarding/film_ahead.h"
#include "app/onboarding/key_road.h"
#include "app/onboarding/key_test.h"
#include "app/onboarding/mic_watch.h"
#include "app/onboarding/sign_in_form.h"

#include "app/practice/first_run.h"
#include "app/product_data/product_data_hooks.h"
#include "app/onboarding/permissions_model.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/concurrency/clock.h"
#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"
#include "platform/motion/motion_setting.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QRegularExpression>
#include <cmath>
#include <pwd.h>
#include <unistd.h>

namespace tovik {

using namespace Qt::StringLiterals;

namespace {

const QString kHeardKey = u"onboardingHeardFrom"_s;
const QString kAIChat = u"AI chat"_s;

// The trigger keys by the names this desktop's keyboards print on them.
QString keyName(TriggerKey key)
{
    return key == TriggerKey::rightOption ? u"Right Alt"_s : u"Right Super"_s;
}

} // namespace

QList<OnboardingStep> OnboardingModel::firstRunSteps(bool signedIn, bool permissionsGranted, bool inviteAvailable)
{
    QList<Step> steps;
    if (!signedIn)
        steps.append(Step::signIn);
    steps << Step::heard << Step::data;
    if (!permissionsGranted)
        steps << Step::permissions << Step::thanks;
    steps << Step::micDevice << Step::micTest << Step::languages << Step::shortcut << Step::learnMessage
          << Step::learnEmail << Step::learnCommand << Step::niceJob;
    if (inviteAvailable)
        steps << Step::invite;
    return steps;
}

OnboardingModel::OnboardingModel(QList<Step> steps, Account& account, PermissionsModel& permissions, bool firstRun,
                                 Report reporter)
    : m_steps(steps.isEmpty() ? QList<Step>{Step::learnMessage} : std::move(steps))
    , m_step(m_steps.first())
    , m_firstRun(firstRun)
    , m_account(account)
    , m_permissions(permissions)
    , m_report(reporter ? std::move(reporter) : Report(&ProductDataHooks::onboarding))
{
    openURL = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    heardFrom = TovikSettings::defaults().string(kHeardKey);
    keepHistory = TovikSettings::historyDays() >= 0;
    // Nothing goes out before the user has said what may: a stored choice has said it.
    m_mayReport = TovikSettings::defaults().contains(SettingKeys::productDataMode);
    if (OnboardingSteps::isLearn(m_step))
        learnStartedAt = Clock::current().now();
    report(OnboardingSteps::rawValue(m_step), u"shown"_s, firstRun ? u"first_run"_s : u"one_step"_s);
}

// The key test goes first: it gives the key back to dictation.
OnboardingModel::~OnboardingModel()
{
    m_keyTest.reset();
    m_mic.reset();
    m_signIn.reset();
    m_filmAhead.reset();
}

void OnboardingModel::setScenario(OnboardingScenario scenario)
{
    m_scenario = std::move(scenario);
    Q_EMIT changed();
}

onboarding::FilmAhead& OnboardingModel::filmAhead()
{
    if (!m_filmAhead)
        m_filmAhead = std::make_unique<onboarding::FilmAhead>();
    return *m_filmAhead;
}

MicWatch& OnboardingModel::mic()
{
    if (!m_mic) {
        std::function<QList<AudioInputDevice>()> devices;
        if (m_scenario.devices)
            devices = [list = *m_scenario.devices] { return list; };
        m_mic = std::make_unique<MicWatch>(devices, m_scenario.micLevel);
        connect(m_mic.get(), &MicWatch::changed, this, &OnboardingModel::changed);
    }
    return *m_mic;
}

SignInForm& OnboardingModel::signInForm()
{
    if (!m_signIn) {
        m_signIn = std::make_unique<SignInForm>(m_account);
        m_signIn->onSignedIn = [this, life = LifeToken(m_life)] {
            if (!life.expired())
                signedIn();
        };
        connect(m_signIn.get(), &SignInForm::changed, this, &OnboardingModel::changed);
        // A code from an invite link, the one waiting now and every new one.
        const auto offer = [this] {
            const std::optional<QString>& code = m_account.pendingInviteCode();
            if (code && code != m_offeredInvite)
                m_signIn->offerInvite(*code);
            m_offeredInvite = code;
        };
        connect(&m_account, &Account::changed, m_signIn.get(), offer);
        offer();
    }
    return *m_signIn;
}

KeyTest& OnboardingModel::keyTest()
{
    if (!m_keyTest) {
        m_keyTest = std::make_unique<KeyTest>();
        connect(m_keyTest.get(), &KeyTest::changed, this, &OnboardingModel::changed);
    }
    return *m_keyTest;
}

void OnboardingModel::report(const QString& step, const QString& event, const std::optional<QString>& detail)
{
    if (!m_mayReport) {
        m_held.append({step, event, detail});
        return;
    }
    m_report(step, event, detail);
}

void OnboardingModel::dataChosen()
{
    m_mayReport = true;
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& h : held)
        m_report(h.step, h.event, h.detail);
}

void OnboardingModel::reportChoice(const QString& detail)
{
    report(u"data"_s, u"choice"_s, detail);
}

void OnboardingModel::go(Step step)
{
    if (OnboardingSteps::isLearn(step) && !learnStartedAt)
        learnStartedAt = Clock::current().now();
    // What a screen started ends when its step is left, whatever the view does.
    if (step != Step::shortcut && m_keyTest)
        m_keyTest->stop();
    if (step != Step::micDevice && step != Step::micTest && m_mic)
        m_mic->stop();
    if (step != Step::signIn && m_filmAhead)
        m_filmAhead->stop();
    m_reduceMotion = motionSetting && motionSetting->reduceMotion();
    m_step = step;
    m_stepFocusPending = true;
    Q_EMIT changed();
    report(OnboardingSteps::rawValue(step), u"shown"_s, std::nullopt);
}

void OnboardingModel::stepFocusPlaced()
{
    if (!std::exchange(m_stepFocusPending, false))
        return;
    Q_EMIT changed();
}

void OnboardingModel::placeStepFocusAgain()
{
    if (std::exchange(m_stepFocusPending, true))
        return;
    Q_EMIT changed();
}

void OnboardingModel::next()
{
    const qsizetype i = m_steps.indexOf(m_step);
    if (i < 0)
        return;
    qsizetype j = i + 1;
    while (j < m_steps.size() && m_steps[j] == Step::niceJob && !measuredSpeed())
        ++j;
    while (j < m_steps.size() && m_steps[j] == Step::invite && !m_account.isSignedIn())
        ++j;
    if (j < m_steps.size())
        go(m_steps[j]);
    else
        finish();
}

void OnboardingModel::back()
{
    const qsizetype i = m_steps.indexOf(m_step);
    if (i <= 0)
        return;
    for (qsizetype j = i - 1; j >= 1; --j)
        if (m_steps[j] != Step::niceJob || measuredSpeed()) {
            go(m_steps[j]);
            return;
        }
    go(m_steps.first());
}

void OnboardingModel::signedIn()
{
    if (m_step == Step::signIn)
        next();
}

void OnboardingModel::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_keyTest)
        m_keyTest->stop();
    if (m_mic)
        m_mic->stop();
    if (m_filmAhead)
        m_filmAhead->stop();
    report(OnboardingSteps::rawValue(m_step), u"finished"_s, m_firstRun ? u"first_run"_s : u"one_step"_s);
    saveChoices();
    if (m_firstRun) {
        TovikSettings::defaults().setBool(u"didOnboard"_s, true);
        TovikSettings::defaults().setBool(u"firstRunModalPending"_s, true);
        if (firstRun)
            firstRun->setOpen(true);
    }
    // Last: the owner may close the window and drop the model from here.
    if (const std::function<void()> done = onFinish)
        done();
}

void OnboardingModel::saveChoices()
{
    if (!heardFrom)
        return;
    QString value = *heardFrom;
    if (value == kAIChat && heardWhich)
        value = kAIChat + u": "_s + *heardWhich;
    TovikSettings::defaults().setString(kHeardKey, value);
}

void OnboardingModel::dictationSaved()
{
    static const QList<Step> counting{Step::learnMessage, Step::learnEmail, Step::learnCommand, Step::niceJob};
    if (!learnStartedAt || !counting.contains(m_step) || !controller || !controller->recent)
        return;
    QList<DictationRecord> records;
    try {
        records = controller->recent(3);
    } catch (...) {
        return; // a failing history is no practice
    }
    bool counted = false;
    for (const DictationRecord& r : records) {
        if (!r.id || r.createdAt < *learnStartedAt || !r.speechDetected || m_practice.contains(*r.id))
            continue;
        const bool here = r.appName ? *r.appName == Brand::name()
                                    : (r.appBundleID && *r.appBundleID == Brand::bundleID());
        if (!here)
            continue;
        const int words = int(r.insertedText.value_or(QString()).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).size());
        m_practice.insert(*r.id, {words, r.audioDuration});
        counted = true;
    }
    if (counted)
        Q_EMIT changed();
}

std::optional<int> OnboardingModel::measuredSpeed() const
{
    if (m_scenario.speed)
        return m_scenario.speed;
    int words = 0;
    double seconds = 0;
    for (const Practice& p : m_practice) {
        words += p.words;
        seconds += p.seconds;
    }
    if (words < 3 || !(seconds >= 2.0))
        return std::nullopt;
    return int(std::lround(words / (seconds / 60.0)));
}

double OnboardingModel::progress() const
{
    if (!m_firstRun)
        return 1.0;
    int position = OnboardingSteps::position(m_step);
    if (m_step == Step::permissions)
        position = !m_permissions.ax ? 470 : m_permissions.allRequiredGranted() ? 600 : 540;
    return position / 1440.0;
}

std::optional<QString> OnboardingModel::firstName() const
{
    if (m_scenario.firstName)
        return m_scenario.firstName;
    const passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_gecos)
        return std::nullopt;
    const QString full = QString::fromLocal8Bit(entry->pw_gecos).section(u',', 0, 0);
    const QStringList pieces = full.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.first();
}

void OnboardingModel::showTapToast()
{
    if (const std::optional<QString> chord = KeyRoad::toggleShortcut(m_scenario)) {
        setToast(OnboardingToast{QUuid::createUuid(), u"Press "_s + *chord + u" once to start."_s,
                                 u"Speak, then press it again to see your words."_s});
        return;
    }
    const QString name = keyName(TovikSettings::triggerKey());
    setToast(OnboardingToast{QUuid::createUuid(), u"Don\u2019t tap. Hold down "_s + name + u"."_s,
                             u"Hold "_s + name + u" while you speak, let go to see your words."_s});
}

void OnboardingModel::setHeardFrom(const QString& source)
{
    heardFrom = source;
    if (source != kAIChat)
        heardWhich.reset();
    Q_EMIT changed();
}

void OnboardingModel::setHeardWhich(const QString& chat)
{
    heardWhich = chat;
    Q_EMIT changed();
}

void OnboardingModel::setKeepHistory(bool keep)
{
    keepHistory = keep;
    Q_EMIT changed();
}

void OnboardingModel::setToast(std::optional<OnboardingToast> t)
{
    toast = std::move(t);
    // One countdown, for the toast shown: a replaced toast's countdown goes with it.
    m_toastClose.invalidate();
    if (toast) {
        toastShownAt = Clock::current().uptime();
        m_toastClose = MainTimer::once(5.0, [this, life = LifeToken(m_life), id = toast->id] {
            if (!life.expired() && toast && toast->id == id)
                setToast(std::nullopt);
        });
    }
    Q_EMIT changed();
}

void OnboardingModel::setShortcutSheet(bool open)
{
    shortcutSheet = open;
    Q_EMIT changed();
}

void OnboardingModel::makeShortcut()
{
    const std::function<GnomeShortcut::Outcome()>& offer = GnomeShortcut::offer();
    if (!offer)
        return;
    shortcutOutcome = offer();
    // The button that held the focus goes once the shortcut is made.
    if (shortcutOutcome->made)
        placeStepFocusAgain();
    Q_EMIT changed();
}

} // namespace tovik
