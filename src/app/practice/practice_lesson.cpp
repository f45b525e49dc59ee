#include "app/practice/practice_lesson.h"

#include "app/onboarding/key_road.h"

#include "core/settings/tovik_settings.h"

namespace tovik::PracticeLessons {

const QString People::colleagueA = QStringLiteral("Maren");
const QString People::colleagueB = QStringLiteral("Theo");
const QString People::colleagueBFull = QStringLiteral("Theo Lindqvist");
const QString People::friendName = QStringLiteral("Ines");

namespace {

// How a lesson's target relates to its starting text.
enum class Target { none, part, whole };

struct Row {
    PracticeLesson lesson;
    const char16_t* raw;
    const char16_t* title;
    const char16_t* subtitle;
    const char16_t* start;
    Target target;
    const char16_t* part; // the selected passage when only a part is
    const char16_t* phrase;
    const char16_t* done;
};

const char16_t kDeck[] = u"The final deck is due Friday at noon. Late versions will not be reviewed.";
const char16_t kSendDeck[] = u"Send me the deck by Friday.";

// clang-format off
const Row kRows[] = {
    {PracticeLesson::dictate, u"dictate", nullptr,
     u"Your words land where the cursor is, in any app. Try it here.", u"", Target::none, nullptr, nullptr,
     u"That’s it. Your words, typed for you."},
    {PracticeLesson::handsFree, u"handsFree", u"Go hands free",
     u"For long thoughts. Tovik keeps listening until you stop it.", u"", Target::none, nullptr, nullptr,
     u"Hands free, done. Talk as long as you like."},
    {PracticeLesson::rewrite, u"rewrite", u"Make it warmer",
     u"This email is a little cold. Let Tovik soften it.", nullptr, Target::part, kDeck, u"make it warmer",
     u"Same message, warmer."},
    {PracticeLesson::ask, u"ask", u"Ask about any text",
     u"Not sure what a word means? Ask the text itself.",
     u"Good quarter. EBITDA was up 12%, so we can hire two more engineers in spring.", Target::part, u"EBITDA",
     u"what does this mean", u"The answer landed right after it."},
    {PracticeLesson::write, u"write", u"Write from nothing",
     u"Say what you want written. Tovik writes it at the cursor.", u"", Target::none, nullptr, nullptr,
     u"Written from nothing."},
    {PracticeLesson::readScreen, u"readScreen", u"Reply without selecting",
     u"Tovik reads the message in front of you and writes back.", u"", Target::none, nullptr, u"reply politely",
     u"Tovik read the message and replied."},
    {PracticeLesson::again, u"again", u"Change it again",
     u"Right after a change, say another. No reselecting.", kSendDeck, Target::whole, nullptr, u"make it warmer",
     u"Changed again, no reselecting."},
    {PracticeLesson::undo, u"undo", u"Every change can be undone",
     u"After each change a small note offers Undo. Your words come back.", kSendDeck, Target::whole, nullptr,
     u"make it warmer", u"Back to your own words."},
    {PracticeLesson::saved, u"saved", u"Name a command once",
     u"Say a name, get the whole command.",
     u"we shipped command mode today, took three months, small team, lots of coffee", Target::whole, nullptr,
     u"LinkedIn post", u"One name, the whole command."},
};
// clang-format on

const Row& row(PracticeLesson lesson)
{
    return kRows[static_cast<int>(lesson)];
}

QString text(const char16_t* s)
{
    return s ? QString::fromUtf16(s) : QString();
}

// The cold e-mail of the rewrite lesson, greeting the person on its To line.
QString sampleEmail()
{
    return QStringList{People::colleagueB + u',', QString(), text(kDeck), QString(), QStringLiteral("Regards,"),
                       QStringLiteral("Tamsel")}
        .join(u'\n');
}

} // namespace

const QList<PracticeLesson>& allCases()
{
    static const QList<PracticeLesson> all = [] {
        QList<PracticeLesson> out;
        for (const Row& r : kRows)
            out.append(r.lesson);
        return out;
    }();
    return all;
}

const QList<PracticeLesson>& dictation()
{
    static const QList<PracticeLesson> list{PracticeLesson::dictate, PracticeLesson::handsFree};
    return list;
}

const QList<PracticeLesson>& commands()
{
    static const QList<PracticeLesson> list = [] {
        QList<PracticeLesson> out;
        for (PracticeLesson lesson : allCases())
            if (!dictation().contains(lesson))
                out.append(lesson);
        return out;
    }();
    return list;
}

QString rawValue(PracticeLesson lesson)
{
    return text(row(lesson).raw);
}

std::optional<PracticeLesson> fromRawValue(const QString& raw)
{
    for (const Row& r : kRows)
        if (raw == text(r.raw))
            return r.lesson;
    return std::nullopt;
}

bool isCommand(PracticeLesson lesson)
{
    return !dictation().contains(lesson);
}

std::optional<PracticeLesson> next(PracticeLesson lesson)
{
    const QList<PracticeLesson>& list = isCommand(lesson) ? commands() : dictation();
    const qsizetype at = list.indexOf(lesson);
    if (at + 1 >= list.size())
        return std::nullopt;
    return list.at(at + 1);
}

QString keyLabel()
{
    return displayName(TovikSettings::triggerKey());
}

QString title(PracticeLesson lesson)
{
    if (lesson == PracticeLesson::dictate) {
        if (const std::optional<QString> chord = KeyRoad::toggleShortcut())
            return QStringLiteral("Press ") + *chord + QStringLiteral(" and talk");
        return QStringLiteral("Hold ") + keyLabel() + QStringLiteral(" and talk");
    }
    return text(row(lesson).title);
}

PracticeChrome chrome(PracticeLesson lesson)
{
    using C = PracticeChrome;
    const QString launch = QStringLiteral("launch");
    switch (lesson) {
    case PracticeLesson::dictate:
        return {C::Slack{launch, People::colleagueA, QStringLiteral("How’s the launch going?")}};
    case PracticeLesson::handsFree:
        return {C::Mail{People::colleagueBFull, QStringLiteral("This week")}};
    case PracticeLesson::rewrite:
        return {C::Mail{People::colleagueBFull, QStringLiteral("Deck")}};
    case PracticeLesson::ask:
        return {C::Mail{QStringLiteral("Team"), QStringLiteral("Quarter")}};
    case PracticeLesson::write:
        return {C::Messages{People::friendName, QStringLiteral("Did the flowers get there okay?")}};
    case PracticeLesson::readScreen:
        return {C::Slack{QStringLiteral("design"), People::colleagueB,
                         QStringLiteral("Can you join the review on Thursday at three?")}};
    case PracticeLesson::again:
    case PracticeLesson::undo:
        return {C::Slack{launch, People::colleagueA, QStringLiteral("Who has the deck?")}};
    case PracticeLesson::saved:
        break;
    }
    return {C::Notes{QStringLiteral("Launch notes")}};
}

QString subtitle(PracticeLesson lesson)
{
    return text(row(lesson).subtitle);
}

QString startingText(PracticeLesson lesson)
{
    return lesson == PracticeLesson::rewrite ? sampleEmail() : text(row(lesson).start);
}

std::optional<QString> target(PracticeLesson lesson)
{
    switch (row(lesson).target) {
    case Target::none:
        return std::nullopt;
    case Target::part:
        return text(row(lesson).part);
    case Target::whole:
        break;
    }
    return startingText(lesson);
}

std::optional<QString> spokenPhrase(PracticeLesson lesson)
{
    if (lesson == PracticeLesson::write)
        return QStringLiteral("thank ") + People::friendName + QStringLiteral(" for the flowers");
    if (!row(lesson).phrase)
        return std::nullopt;
    return text(row(lesson).phrase);
}

QString doneLine(PracticeLesson lesson)
{
    return text(row(lesson).done);
}

} // namespace tovik::PracticeLessons
