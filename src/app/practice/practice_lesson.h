#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace tovik {

// The nine practice lessons: two teach plain dictation, seven teach command mode.
enum class PracticeLesson { dictate, handsFree, rewrite, ask, write, readScreen, again, undo, saved };

// The mock application a lesson is dressed in.
struct PracticeChrome {
    struct Mail {
        QString to;
        QString subject;
        bool operator==(const Mail&) const = default;
    };
    struct Slack {
        QString channel;
        QString from;
        QString message;
        bool operator==(const Slack&) const = default;
    };
    struct Messages {
        QString name;
        QString message;
        bool operator==(const Messages&) const = default;
    };
    struct Notes {
        QString title;
        bool operator==(const Notes&) const = default;
    };
    std::variant<Mail, Slack, Messages, Notes> kind;
    bool operator==(const PracticeChrome&) const = default;
};

namespace PracticeLessons {

// The made-up people the lessons write to and hear from.
struct People {
    static const QString colleagueA;     // a first name
    static const QString colleagueB;     // a first name
    static const QString colleagueBFull; // first and last name
    static const QString friendName;     // a first name
};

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
// The trigger key's label on titles and key caps, as configured now.
QString keyLabel();
// The heading; the dictation lesson's names the trigger key as configured now.
QString title(PracticeLesson lesson);
PracticeChrome chrome(PracticeLesson lesson);

// What the practice modal shows for a lesson.
QString subtitle(PracticeLesson lesson);
QString startingText(PracticeLesson lesson);
// The passage selected when the lesson opens; none for the lessons that start empty.
std::optional<QString> target(PracticeLesson lesson);
// The words the user is told to say; none for the dictation lessons.
std::optional<QString> spokenPhrase(PracticeLesson lesson);
QString doneLine(PracticeLesson lesson);

} // namespace PracticeLessons
} // namespace tovik
