#include "app/practice/teach_steps.h"

#include "app/command/command_controller.h"
#include "app/notices/notice_controller.h"
#include "app/pipeline/app_notifications.h"
#include "app/pipeline/dictation_controller.h"
#include "core/brand/brand.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"
#include "core/concurrency/task.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"

#include <QGuiApplication>
#include <QPointer>

namespace tovik {

namespace {
const QString kTaughtKey = QStringLiteral("teach.commandMode.taught");
const QString kCheckInKey = QStringLiteral("teach.checkIn.shown");

TeachSchedule::Tally tallyOf(qint64 dictations, qint64 words)
{
    return {dictations, words, 0, false};
}
} // namespace

TeachSteps::TeachSteps(DefaultsStore defaults, bool dryRun)
    : m_defaults(std::move(defaults))
    , m_dryRun(dryRun)
{
    m_commandModeTaught = m_dryRun || m_defaults.boolean(kTaughtKey);
    m_checkInShown = m_dryRun || m_defaults.boolean(kCheckInKey);
    ownAppInFront = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
}

void TeachSteps::setPractice(std::optional<PracticeLesson> lesson)
{
    m_practice = lesson;
    Q_EMIT changed();
}

void TeachSteps::open(PracticeLesson lesson, double seconds)
{
    if (seconds <= 0) {
        setPractice(lesson);
        return;
    }
    const QPointer<TeachSteps> self(this);
    Clock::current().after(seconds, [self, lesson] {
        MainThread::post([self, lesson] {
            if (self)
                self->setPractice(lesson);
        });
    });
}

void TeachSteps::practiced(PracticeLesson lesson)
{
    Log::info(QStringLiteral("Practice done: ") + PracticeLessons::rawValue(lesson));
    if (PracticeLessons::isCommand(lesson))
        settleCommandMode();
}

void TeachSteps::settleCommandMode()
{
    if (m_commandModeTaught)
        return;
    m_commandModeTaught = true;
    if (!m_dryRun)
        m_defaults.setBool(kTaughtKey, true);
    Q_EMIT changed();
}

DictationController* TeachSteps::controller() const
{
    return m_controllerLife.expired() ? nullptr : m_controller;
}

void TeachSteps::attach(DictationController& controller)
{
    m_controller = &controller;
    m_controllerLife = controller.life();
    if (m_observer || (m_commandModeTaught && m_checkInShown))
        return;
    m_observer = connect(&AppNotifications::shared(), &AppNotifications::posted, this, [this](const QString& name) {
        if (name == AppNotifications::dictationSaved)
            dictationSaved();
    });
}

// A burst of saves makes one check, a little after the last.
void TeachSteps::dictationSaved()
{
    MainThread::assertCurrent("TeachSteps::dictationSaved");
    ++m_savesSeen;
    m_pending.invalidate();
    m_pending = MainTimer::once(debounce, [this, life = LifeToken(m_life)] {
        if (!life.expired())
            check();
    });
}

// A key press under way or a card on screen: nothing is offered now, the next save tries again.
bool TeachSteps::busy() const
{
    DictationController* c = controller();
    if (!c)
        return true;
    const auto& session = c->session();
    return (session && !session->cancelled) || c->notices().isShowing();
}

void TeachSteps::check()
{
    DictationController* c = controller();
    if (!c || !c->store() || (m_commandModeTaught && m_checkInShown) || busy())
        return;
    if (CommandController* command = CommandController::of(*c); (command && command->notes().isShowing()) || (ownAppInFront && ownAppInFront()))
        return;
    const std::shared_ptr<DictationStore> store = c->store();
    const QString own = Brand::bundleID();
    const QPointer<TeachSteps> self(this);
    Task<TeachSchedule::Tally>::run([store, own] {
        QList<std::pair<QDateTime, QString>> rows;
        try {
            for (const DictationStore::TeachRow& row : store->teachRows(own, Brand::name()))
                rows.append({row.date, row.text});
        } catch (...) {
            rows.clear(); // an unreadable history offers nothing
        }
        return TeachSchedule::tally(rows, Clock::current().now(), Calendar());
    }).then([self](const Task<TeachSchedule::Tally>& done) {
        TeachSchedule::Tally tally;
        try {
            tally = done.await();
        } catch (...) {
        }
        MainThread::post([self, tally] {
            if (self)
                self->decide(tally);
        });
    });
}

void TeachSteps::decide(const TeachSchedule::Tally& tally)
{
    DictationController* c = controller();
    if (!c || busy())
        return;
    if (!m_commandModeTaught && TovikSettings::commandModeEnabled() && TeachSchedule::commandModeDue(tally)) {
        // Settled before anything is shown: the offer comes once, card or not.
        settleCommandMode();
        bool ranCommands = false;
        try {
            ranCommands = c->store() && !c->store()->recentCommands(1).isEmpty();
        } catch (...) {
        }
        if (ranCommands)
            return;
        Log::info(QStringLiteral("Teach: Command Mode offered after %1 dictations").arg(tally.dictations));
        c->notices().show(commandModeOffer(tally));
        return;
    }
    if (!m_checkInShown && TeachSchedule::checkInDue(tally)) {
        m_checkInShown = true;
        if (!m_dryRun)
            m_defaults.setBool(kCheckInKey, true);
        Log::info(QStringLiteral("Teach: day %1 check in").arg(tally.days));
        c->notices().show(checkIn());
    }
}

Notice TeachSteps::commandModeOffer(const TeachSchedule::Tally& tally)
{
    Notice notice;
    notice.icon = {Notice::Icon::Kind::commandMode, {}};
    notice.title = TeachSchedule::wordsLine(tally);
    notice.detail = QStringLiteral("Want to try changing text with it?");
    notice.button = Notice::Button{QStringLiteral("Show me"), Notice::Action::of(Notice::Action::Kind::practice)};
    notice.duration = 10.0;
    return notice;
}

Notice TeachSteps::checkIn()
{
    Notice notice;
    notice.icon = {Notice::Icon::Kind::key, QStringLiteral("Hi")};
    notice.title = QStringLiteral("How’s Tovik so far?");
    notice.detail = QStringLiteral("Tell us what you love and what bugs you.");
    notice.button = Notice::Button{QStringLiteral("Send feedback"), Notice::Action::of(Notice::Action::Kind::feedback)};
    notice.duration = 10.0;
    return notice;
}

QList<std::pair<QString, Notice>> TeachSteps::renderNotices()
{
    return {
        {QStringLiteral("notice-teach-1000"), commandModeOffer(tallyOf(31, 1204))},
        {QStringLiteral("notice-teach-10"), commandModeOffer(tallyOf(10, 372))},
        {QStringLiteral("notice-check-in"), checkIn()},
    };
}

} // namespace tovik
