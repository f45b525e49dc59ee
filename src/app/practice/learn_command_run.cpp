#include "app/practice/learn_command_run.h"

#include "app/onboarding/onboarding_model.h"
#include "app/pipeline/app_notifications.h"
#include "app/practice/practice_lesson.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_timer.h"
#include "core/store/command_record.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace tovik {

namespace {

qsizetype characters(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

bool endsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(QChar::ParagraphSeparator);
}

} // namespace

QString LearnCommand::sampleEmail()
{
    return QStringList{QStringLiteral("Hi ") + PracticeLessons::People::colleagueB + u',', QString(),
                       QStringLiteral("Quick update: the build is ready and invites go out Thursday at noon. Can we talk at "
                                      "four to see how it went?"),
                       QString(), QStringLiteral("Thanks,"), QStringLiteral("Tamsel")}
        .join(u'\n');
}

std::pair<qint64, qint64> LearnCommand::longestParagraph(const QString& text)
{
    std::pair<qint64, qint64> best{0, text.size()};
    qsizetype bestCount = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !endsParagraph(text.at(end)))
            ++end;
        const qsizetype count = characters(QStringView(text).mid(start, end - start));
        if (count > bestCount) {
            bestCount = count;
            best = {start, end - start};
        }
        if (end >= text.size())
            break;
        // A CR LF pair ends one paragraph.
        start = end + (text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n' ? 2 : 1);
    }
    return best;
}

QString LearnCommand::noteTitle(const QString& instruction)
{
    const QString trimmed = instruction.trimmed();
    const QString lower = trimmed.toLower();
    if (lower.contains(QStringLiteral("longer")) && lower.contains(QStringLiteral("professional")))
        return QStringLiteral("Made it longer and more professional");
    if (!trimmed.isEmpty())
        return QStringLiteral("Done: “") + trimmed + QStringLiteral("”");
    return QStringLiteral("Changed");
}

bool LearnCommand::isLong(const QString& text)
{
    return characters(text) > 220;
}

LearnCommandRun::LearnCommandRun(OnboardingModel& model, const std::optional<QString>& presetNote)
    : m_model(&model)
{
    if (presetNote) {
        m_note = Note{*presetNote, Clock::current().uptime()};
        m_changed = true;
    }
    connect(&m_handle, &PracticeTextHandle::changed, this, &LearnCommandRun::changed);
    connect(&AppNotifications::shared(), &AppNotifications::postedWithInfo, this,
            [this](const QString& name, const QVariantMap& info) {
                if (name == AppNotifications::commandSaved)
                    commandFinished(info);
            });
}

void LearnCommandRun::after(double seconds, std::function<void()> step)
{
    MainTimer::after(seconds, [step = std::move(step), life = LifeToken(m_life)] {
        if (!life.expired())
            step();
    });
}

void LearnCommandRun::setEmail(const QString& text)
{
    if (!m_model || m_model->emailBody == text)
        return;
    m_model->emailBody = text;
    Q_EMIT m_model->changed();
}

void LearnCommandRun::appeared()
{
    if (m_model && m_model->emailBody.trimmed().isEmpty())
        setEmail(LearnCommand::sampleEmail());
    after(selectDelay, [this] { selectMiddle(); });
}

void LearnCommandRun::selectMiddle()
{
    if (!m_model)
        return;
    const auto [location, length] = LearnCommand::longestParagraph(m_model->emailBody);
    m_before = m_model->emailBody;
    m_handle.select(location, length);
}

void LearnCommandRun::commandFinished(const QVariantMap& info)
{
    if (!m_model || m_model->step() != OnboardingStep::learnCommand)
        return;
    const QVariant mode = info.value(QStringLiteral("mode"));
    const QVariant result = info.value(QStringLiteral("result"));
    const QVariant instruction = info.value(QStringLiteral("instruction"));
    const auto text = [](const QVariant& v) { return v.typeId() == QMetaType::QString ? v.toString() : QString(); };
    if (!CommandRecord::keyedIn(text(mode)) || text(result).isEmpty())
        return;
    after(checkDelay, [this, said = text(instruction)] { check(said); });
}

// Only a paste into this box counts: typed text and a command saved in another
// application leave the step as it was.
void LearnCommandRun::check(const QString& instruction)
{
    if (!m_model || (m_before && m_model->emailBody == *m_before) || m_handle.landed() <= m_judgedLanded)
        return;
    m_judgedLanded = m_handle.landed();
    m_changed = true;
    if (!m_note)
        ++m_cards;
    m_note = Note{LearnCommand::noteTitle(instruction), Clock::current().uptime()};
    Q_EMIT changed();
}

void LearnCommandRun::undo()
{
    if (m_before)
        setEmail(*m_before);
    m_note.reset();
    Q_EMIT changed();
    after(reselectDelay, [this] { selectMiddle(); });
}

void LearnCommandRun::keep()
{
    if (m_model)
        m_before = m_model->emailBody;
    m_note.reset();
    Q_EMIT changed();
}

} // namespace tovik
