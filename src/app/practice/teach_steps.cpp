#include "app/practice/teach_steps.h"

#include "app/main_window/main_model.h"
#include "app/pipeline/app_notifications.h"
#include "app/pipeline/dictation_controller.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"

#include <QPointer>

namespace tovik {

namespace {
const QString kTaughtKey = QStringLiteral("teach.commandMode.taught");
}

TeachSteps::TeachSteps(DefaultsStore defaults, bool dryRun)
    : m_defaults(std::move(defaults))
    , m_dryRun(dryRun)
{
    m_commandModeTaught = m_dryRun || m_defaults.boolean(kTaughtKey);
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
    if (m_observer)
        return;
    m_observer = connect(&AppNotifications::shared(), &AppNotifications::posted, this, [this](const QString& name) {
        if (name == AppNotifications::dictationSaved)
            dictationSaved();
    });
}

void TeachSteps::dictationSaved()
{
    MainThread::assertCurrent("TeachSteps::dictationSaved");
    ++m_savesSeen;
}

} // namespace tovik
