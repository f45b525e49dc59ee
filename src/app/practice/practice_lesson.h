#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The nine practice lessons: two teach plain dictation, seven teach command mode.
enum class PracticeLesson { dictate, handsFree, rewrite, ask, write, readScreen, again, undo, saved };

namespace PracticeLessons {

// The nine, in catalogue order.
const QList<PracticeLesson>& allCases();
// The two dictation lessons, then the seven command lessons, each in order.
const QList<PracticeLesson>& dictation();
const QList<PracticeLesson>& commands();

// "dictate", "handsFree", …: names the lesson in logs and file names.
QString rawValue(PracticeLesson lesson);
std::optional<PracticeLesson> fromRawValue(const QString& raw);

bool isCommand(PracticeLesson lesson);
// The lesson after this one in its own list; the dictation lessons never lead into the
// command lessons.
std::optional<PracticeLesson> next(PracticeLesson lesson);
// The heading; the dictation lesson's names the trigger key as configured now.
QString title(PracticeLesson lesson);

} // namespace PracticeLessons
} // namespace tovik
