#include "app/practice/practice_run.h"

#include "app/onboarding/key_road.h"

#include "app/practice/practice_scenario.h"
#include "app/pipeline/app_notifications.h"
#include "app/practice/teach_steps.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_timer.h"
#include "core/store/command_record.h"

namespace tovik {

namespace {

QString quoted(const QString& phrase)
{
    return QStringLiteral("and say “") + phrase + QStringLiteral("”");
}

} // namespace

PracticeRun::PracticeRun(PracticeLesson lesson, TeachSteps* teach, const PracticeScenario& preset)
    : m_lesson(lesson)
    , m_teach(teach)
    , m_initial(PracticeLessons::startingText(lesson))
{
    m_text = preset.text.value_or(m_initial);
    m_before = m_initial;
    m_done = preset.done;
    if (preset.note) {
        m_note = Note{*preset.note, Clock::current().uptime()};
        m_changes = 1;
    }
    connect(&m_handle, &PracticeTextHandle::changed, this, &PracticeRun::changed);
    connect(&AppNotifications::shared(), &AppNotifications::posted, this, [this](const QString& name) {
        if (name == AppNotifications::dictationSaved)
            dictationFinished();
    });
    connect(&AppNotifications::shared(), &AppNotifications::postedWithInfo, this,
            [this](const QString& name, const QVariantMap& info) {
                if (name == AppNotifications::commandSaved)
                    commandFinished(info);
            });
}

void PracticeRun::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT changed();
}

void PracticeRun::after(double seconds, void (PracticeRun::*step)())
{
    MainTimer::after(seconds, [this, step, life = LifeToken(m_life)] {
        if (!life.expired())
            (this->*step)();
    });
}

void PracticeRun::opened()
{
    after(placeDelay, &PracticeRun::place);
}

void PracticeRun::place()
{
    const std::optional<QString> target = PracticeLessons::target(m_lesson);
    const qsizetype at = target ? m_text.indexOf(*target) : -1;
    if (at >= 0)
        m_handle.select(at, target->size());
    else
        m_handle.focus();
}

// Only text pasted into this box counts: a dictation saved in another application while
// the box holds typed text does not finish the lesson.
bool PracticeRun::landedSinceJudged() const
{
    return m_handle.landed() > m_judgedLanded;
}

void PracticeRun::dictationFinished()
{
    if (PracticeLessons::isCommand(m_lesson) || m_done)
        return;
    after(judgeDelay, &PracticeRun::judgeDictation);
}

void PracticeRun::judgeDictation()
{
    if (m_done || m_text.trimmed().isEmpty() || m_text == m_initial || !landedSinceJudged())
        return;
    m_judgedLanded = m_handle.landed();
    finish();
}

void PracticeRun::commandFinished(const QVariantMap& info)
{
    if (!PracticeLessons::isCommand(m_lesson) || m_done)
        return;
    if (!CommandRecord::keyedIn(info.value(QStringLiteral("mode")).toString()))
        return;
    if (info.value(QStringLiteral("result")).toString().isEmpty())
        return;
    const QString instruction = info.value(QStringLiteral("instruction")).toString().trimmed();
    const QString title = instruction.isEmpty() ? QStringLiteral("Changed")
                                                : QStringLiteral("Done: “") + instruction + QStringLiteral("”");
    MainTimer::after(judgeDelay, [this, title, life = LifeToken(m_life)] {
        if (life.expired())
            return;
        m_pendingTitle = title;
        judgeCommand();
    });
}

void PracticeRun::judgeCommand()
{
    if (m_done || m_text == m_before || !landedSinceJudged())
        return;
    m_judgedLanded = m_handle.landed();
    ++m_changes;
    const Note note{m_pendingTitle, Clock::current().uptime()};
    if (m_lesson == PracticeLesson::undo) {
        m_note = note;
        Q_EMIT changed();
        return;
    }
    if (m_lesson != PracticeLesson::again || m_changes >= 2) {
        m_note.reset();
        m_before = m_text;
        finish();
        return;
    }
    m_note = note;
    m_before = m_text;
    Q_EMIT changed();
}

void PracticeRun::finish()
{
    m_done = true;
    Q_EMIT changed();
    if (m_teach)
        m_teach->practiced(m_lesson);
}

void PracticeRun::undo()
{
    m_text = m_initial;
    m_before = m_initial;
    m_note.reset();
    if (m_lesson == PracticeLesson::undo) {
        finish();
        return;
    }
    m_changes = 0;
    Q_EMIT changed();
    after(reselectDelay, &PracticeRun::place);
}

void PracticeRun::keep()
{
    if (!m_note)
        return;
    m_before = m_text;
    m_note.reset();
    Q_EMIT changed();
}

void PracticeRun::nextTip()
{
    if (m_teach)
        m_teach->setPractice(PracticeLessons::next(m_lesson));
}

int PracticeRun::instructionForm() const
{
    switch (m_lesson) {
    case PracticeLesson::dictate:
        return 1;
    case PracticeLesson::handsFree:
        return 2;
    case PracticeLesson::write:
    case PracticeLesson::readScreen:
        return 3;
    case PracticeLesson::again:
        return m_changes >= 1 ? 4 : 6;
    case PracticeLesson::undo:
        return m_changes >= 1 ? 5 : 6;
    default:
        return 6;
    }
}

PracticeInstructionSpec PracticeRun::instruction() const
{
    const QString key = PracticeLessons::keyLabel();
    const QString control = QStringLiteral("control");
    const QString phrase = PracticeLessons::spokenPhrase(m_lesson).value_or(QString());
    // Where the desktop's shortcut starts and ends every dictation, it is pressed, never held.
    const std::optional<QString> chord = KeyRoad::toggleShortcut();
    switch (instructionForm()) {
    case 1:
        if (chord)
            return {QStringLiteral("Click in the reply, press"), {*chord}, QStringLiteral("and say something back. Press it again to stop.")};
        return {QStringLiteral("Click in the reply, hold"), {key}, QStringLiteral("and say something back.")};
    case 2:
        if (chord)
            return {QStringLiteral("Click in the email, press"), {*chord}, QStringLiteral("and talk. Once more to stop.")};
        return {QStringLiteral("Click in the email, press"), {key}, QStringLiteral("twice and talk. Once more to stop.")};
    case 3:
        return {QStringLiteral("Click in the reply, hold"), {key, control}, quoted(phrase)};
    case 4:
        return {QStringLiteral("Now hold"), {key, control}, QStringLiteral("again ") + quoted(QStringLiteral("shorter"))};
    case 5:
        return {QStringLiteral("Now click Undo. Your words come back."), {}, QString()};
    default:
        break;
    }
    const bool whole = PracticeLessons::target(m_lesson) == PracticeLessons::startingText(m_lesson);
    return {whole ? QStringLiteral("It’s selected. Hold") : QStringLiteral("With it selected, hold"), {key, control},
            quoted(phrase)};
}

} // namespace tovik
