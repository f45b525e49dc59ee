#include "app/practice/practice_lesson.h"

#include "core/settings/tovik_settings.h"

namespace tovik::PracticeLessons {

namespace {

struct Row {
    PracticeLesson lesson;
    const char16_t* raw;
    const char16_t* title;
};

// clang-format off
constexpr Row kRows[] = {
    {PracticeLesson::dictate,    u"dictate",    nullptr},
    {PracticeLesson::handsFree,  u"handsFree",  u"Go hands free"},
    {PracticeLesson::rewrite,    u"rewrite",    u"Make it warmer"},
    {PracticeLesson::ask,        u"ask",        u"Ask about any text"},
    {PracticeLesson::write,      u"write",      u"Write from nothing"},
    {PracticeLesson::readScreen, u"readScreen", u"Reply without selecting"},
    {PracticeLesson::again,      u"again",      u"Change it again"},
    {PracticeLesson::undo,       u"undo",       u"Every change can be undone"},
    {PracticeLesson::saved,      u"saved",      u"Name a command once"},
};
// clang-format on

const Row& row(PracticeLesson lesson)
{
    return kRows[static_cast<int>(lesson)];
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
    return QString::fromUtf16(row(lesson).raw);
}

std::optional<PracticeLesson> fromRawValue(const QString& raw)
{
    for (const Row& r : kRows)
        if (raw == QString::fromUtf16(r.raw))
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

QString title(PracticeLesson lesson)
{
    if (lesson == PracticeLesson::dictate)
        return QStringLiteral("Hold ") + displayName(TovikSettings::triggerKey()) + QStringLiteral(" and talk");
    return QString::fromUtf16(row(lesson).title);
}

} // namespace tovik::PracticeLessons
