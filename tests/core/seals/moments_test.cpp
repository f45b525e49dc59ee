#include <gtest/gtest.h>

#include "core/insights/calendar.h"
#include "core/insights/milestones.h"
#include "core/insights/profile_schedule.h"
#include "core/seals/celebration_ledger.h"
#include "core/seals/celebrations.h"
#include "core/seals/moment.h"
#include "core/seals/moment_queue.h"
#include "core/seals/seal_settings.h"
#include "core/store/dictation_record.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

const Calendar utc{u"UTC"_s};

QDateTime at(int day, int hour = 12, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0, second), QTimeZone::utc());
}

Moment seals(std::initializer_list<const char*> ids)
{
    QStringList list;
    for (const char* id : ids)
        list.append(QString::fromLatin1(id));
    return Moment::seals(list);
}

QList<Moment> waitingOf(const char* json)
{
    return celebrationLedgerFromJson(QJsonDocument::fromJson(QByteArray(json)).object()).queue.waiting;
}

} // namespace

TEST(Milestones, Shelf)
{
    EXPECT_EQ(Milestones::shelf().size(), 12);
    EXPECT_TRUE(Milestones::passed(0).isEmpty());
    EXPECT_EQ(Milestones::next(0)->title, u"The Gettysburg Address"_s);
    EXPECT_EQ(Milestones::progress(0), 0.0);
    EXPECT_EQ(Milestones::progress(136), 0.5);
    EXPECT_EQ(Milestones::passed(272).size(), 1);
    EXPECT_EQ(Milestones::next(272)->title, u"The Raven"_s);
    EXPECT_EQ(Milestones::progress(272), 0.0);
    EXPECT_EQ(Milestones::passed(2'000'000).size(), 12);
    EXPECT_FALSE(Milestones::next(1'267'000));
    EXPECT_EQ(Milestones::progress(1'267'000), 1.0);
    EXPECT_EQ(Milestones::newlyPassed(3000, 1000)->title, u"The Tell-Tale Heart"_s);
    EXPECT_FALSE(Milestones::newlyPassed(1100, 1100));
    EXPECT_EQ(Milestones::newlyPassed(1100, 1099)->words, 1100);
    EXPECT_FALSE(Milestones::newlyPassed(900, 2000));
}

TEST(MomentLedger, TolerantReading)
{
    EXPECT_EQ(waitingOf(R"({"queue": {"waiting": [{"kind": "update", "build": 3}, {"kind": "party"},
                                                  {"kind": "profile"}]}})"),
              QList<Moment>({Moment::update(3), Moment::profileReady()}));
    EXPECT_EQ(waitingOf(R"({"queue": {"waiting": [{"kind": "seals", "seals": ["gone", "thousand"]},
                                                  {"kind": "seals", "seals": ["gone"]}]}})"),
              QList<Moment>({seals({"thousand"})}));
    const QList<Moment> books = waitingOf(R"({"queue": {"waiting": [{"kind": "book", "words": 1101},
                                                                     {"kind": "book", "words": 1100}]}})");
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(std::get<Moment::Book>(books[0].value).milestone()->title, u"The Raven"_s);

    const auto ledger = decodeCelebrationLedger(R"({"profile": "yes", "months": 4, "words": 900, "update": 7})");
    ASSERT_TRUE(ledger);
    EXPECT_FALSE(ledger->profile);
    EXPECT_TRUE(ledger->months.isEmpty());
    EXPECT_EQ(ledger->words, 900);
    EXPECT_EQ(ledger->update, 7);

    const QJsonObject fresh = toJson(CelebrationLedger{});
    EXPECT_EQ(fresh.keys(), QStringList({u"months"_s, u"profile"_s, u"queue"_s}));
    EXPECT_EQ(fresh.value(u"queue"_s).toObject().keys(), QStringList({u"waiting"_s}));
    EXPECT_EQ(toJson(Moment::profileReady()).keys(), QStringList({u"kind"_s}));
}

TEST(MomentLedger, Celebrated)
{
    CelebrationLedger ledger;
    for (int month = 1; month <= 13; ++month)
        ledger.celebrated(Moment::wrapped(QDateTime(QDate(2025, 1, 1).addMonths(month - 1), QTime(), QTimeZone::utc()), 1, 1),
                          utc);
    ledger.celebrated(Moment::wrapped(QDateTime(QDate(2026, 1, 9), QTime(), QTimeZone::utc()), 1, 1), utc);
    ASSERT_EQ(ledger.months.size(), 12);
    EXPECT_EQ(ledger.months.first(), u"2025-02"_s);
    EXPECT_EQ(ledger.months.last(), u"2026-01"_s);

    ledger.celebrated(Moment::update(41), utc);
    ledger.celebrated(Moment::update(40), utc);
    EXPECT_EQ(ledger.update, 40);
    ledger.words = 30000;
    ledger.celebrated(Moment::book(Milestones::shelf()[4]), utc);
    EXPECT_EQ(ledger.words, 30000);
    ledger.celebrated(Moment::profileMoved(7000), utc);
    EXPECT_EQ(ledger.profileWords, 7000);
    ledger.celebrated(Moment::profileReady(), utc);
    EXPECT_TRUE(ledger.profile);
}

TEST(MomentLedger, KindsAndSettings)
{
    EXPECT_TRUE(Moment::update(1).sameKind(Moment::update(2)));
    EXPECT_TRUE(seals({"thousand"}).sameKind(seals({"houston"})));
    EXPECT_FALSE(Moment::wrapped(at(1), 1, 1).sameKind(Moment::wrapped(at(1).addMonths(1), 1, 1)));
    EXPECT_TRUE(seals({"thousand"}).isOn(false, SealMoments::onlyInTovik));
    EXPECT_FALSE(seals({"thousand"}).isOn(true, SealMoments::off));
    EXPECT_FALSE(Moment::book(272).isOn(false, SealMoments::onlyInTovik));
}

TEST(CelebrationRules, Facts)
{
    const auto record = [](const QDateTime& when, const QString& text) {
        DictationRecord r(when, 3, true);
        r.insertedText = text;
        return r;
    };
    EXPECT_EQ(Celebrations::facts({}, std::nullopt, at(1), utc), HistoryFacts(0, false));
    DictationRecord empty = record(at(1), QString());
    EXPECT_EQ(Celebrations::facts({empty}, std::nullopt, at(1), utc), HistoryFacts(0, false));
    EXPECT_EQ(Celebrations::facts({record(at(1), u"  two \n  words  "_s)}, std::nullopt, at(1), utc).words, 2);
    const QString thousand = QString(u"w "_s).repeated(1000);
    EXPECT_FALSE(Celebrations::facts({record(at(1), thousand), record(at(2), thousand)}, std::nullopt, at(3), utc).profileUnlocked);
    EXPECT_TRUE(Celebrations::facts({record(at(1), thousand), record(at(2), thousand), record(at(3), u"w"_s)}, std::nullopt,
                                    at(3), utc)
                    .profileUnlocked);
    QList<DictationRecord> tenDays;
    for (int day = 1; day <= 10; ++day)
        tenDays.append(record(at(day), QString(u"w "_s).repeated(day == 1 ? 499 : 500)));
    EXPECT_FALSE(Celebrations::facts(tenDays, 5000, at(10), utc).profileUnlocked);
}

TEST(CelebrationRules, News)
{
    const Badge first = *Badges::badge(u"first-words"_s);
    News news = Celebrations::news(HistoryFacts(5000, true), {}, CelebrationLedger{}, false, 0, utc);
    EXPECT_EQ(news.moments, QList<Moment>({Moment::profileReady()}));
    EXPECT_EQ(news.ledger.words, 5000);
    EXPECT_EQ(news.ledger.profileWords, 4000);

    news = Celebrations::news(HistoryFacts(5000, true), {}, CelebrationLedger{}, true, 0, utc);
    EXPECT_TRUE(news.moments.isEmpty());
    EXPECT_TRUE(news.ledger.profile);

    // Two books passed at once: one moment, for the longer.
    CelebrationLedger ledger;
    ledger.words = 1000;
    ledger.profileWords = 2000;
    news = Celebrations::news(HistoryFacts(7000, true), {first}, ledger, false, 2000, utc);
    EXPECT_EQ(news.moments, QList<Moment>({Moment::profileReady(), Moment::book(6000), Moment::seals({first})}));
    EXPECT_EQ(news.ledger.words, 1000);
    EXPECT_EQ(news.ledger.profileWords, 7000); // moved silently while unrevealed

    news = Celebrations::news(HistoryFacts(10500, true), {}, news.ledger, true, 7000, utc);
    EXPECT_EQ(news.moments, QList<Moment>({Moment::book(6000), Moment::profileMoved(10000)}));
}

TEST(CelebrationRules, StillNewAndUpdate)
{
    CelebrationLedger ledger;
    MomentCheck check{false, 0, {u"thousand"_s, u"houston"_s}, 120, std::nullopt, at(1), utc};
    EXPECT_FALSE(Celebrations::stillNew(seals({"thousand", "houston"}), ledger, check));
    EXPECT_EQ(Celebrations::stillNew(seals({"thousand", "first-words", "houston"}), ledger, check), seals({"first-words"}));
    EXPECT_FALSE(Celebrations::stillNew(Moment::update(120), ledger, check));
    check.runningBuild = 100;
    EXPECT_FALSE(Celebrations::stillNew(Moment::update(120), ledger, check));
    check.readyBuild = 119;
    EXPECT_FALSE(Celebrations::stillNew(Moment::update(120), ledger, check));
    check.readyBuild = 120;
    EXPECT_TRUE(Celebrations::stillNew(Moment::update(120), ledger, check));
    EXPECT_FALSE(Celebrations::stillNew(Moment::wrapped(at(1), 1, 1), ledger, check));
    EXPECT_TRUE(Celebrations::stillNew(Moment::profileReady(), ledger, check));
    EXPECT_TRUE(Celebrations::stillNew(Moment::book(272), ledger, check));

    ledger.update = 120;
    EXPECT_FALSE(Celebrations::update(120, ledger));
    ledger.update = 119;
    EXPECT_TRUE(Celebrations::update(120, ledger));
    EXPECT_EQ(Celebrations::update(120, CelebrationLedger{}), Moment::update(120));
}

TEST(MomentQueueRules, AddMergesInPlace)
{
    MomentQueue queue;
    queue.add(Moment::book(272));
    queue.add(seals({"streak-3", "houston"}));
    queue.add(seals({"thousand", "streak-3"}));
    EXPECT_EQ(queue.waiting, QList<Moment>({Moment::book(272), seals({"thousand", "streak-3", "houston"})}));
    queue.add(Moment::profileReady());
    queue.add(Moment::profileReady());
    EXPECT_EQ(queue.waiting.size(), 3);
    EXPECT_EQ(queue.waiting.first(), Moment::profileReady());

    MomentQueue updates;
    updates.add(Moment::update(7));
    updates.add(Moment::update(5));
    EXPECT_EQ(updates.waiting, QList<Moment>({Moment::update(7)}));
    updates.add(Moment::update(9));
    EXPECT_EQ(updates.waiting, QList<Moment>({Moment::update(9)}));
    MomentQueue books;
    books.add(Moment::book(122000));
    books.add(Moment::book(47000));
    EXPECT_EQ(books.waiting, QList<Moment>({Moment::book(122000)}));
}

TEST(MomentQueueRules, WaitNextAndPutBack)
{
    MomentQueue queue;
    EXPECT_FALSE(queue.wait(at(1)));
    EXPECT_FALSE(queue.next(at(1)));
    queue.add(Moment::book(272));
    EXPECT_EQ(queue.wait(at(1)), 0.0);
    queue.lastShown = at(1);
    EXPECT_EQ(queue.wait(at(1).addSecs(100)), 80.0);
    EXPECT_EQ(queue.wait(at(1).addSecs(200)), 0.0);
    // A last showing later than now (the clock was set back) holds the queue one gap at most.
    EXPECT_EQ(queue.wait(at(1).addSecs(-20)), 180.0);
    EXPECT_EQ(queue.wait(at(1).addDays(-30)), 180.0);
    EXPECT_FALSE(queue.next(at(1).addSecs(100)));
    EXPECT_EQ(queue.lastShown, at(1));
    EXPECT_EQ(queue.next(at(1).addSecs(200)), Moment::book(272));
    EXPECT_EQ(queue.lastShown, at(1).addSecs(200));

    queue.add(Moment::profileReady());
    queue.lastShown = at(1).addSecs(390);
    EXPECT_EQ(queue.wait(at(1).addSecs(400)), 0.0);

    MomentQueue back;
    back.add(Moment::profileReady());
    back.add(seals({"thousand"}));
    back.putBack(seals({"houston"}), at(2));
    EXPECT_EQ(back.waiting, QList<Moment>({Moment::profileReady(), seals({"thousand", "houston"})}));
    EXPECT_EQ(back.lastShown, at(2));

    MomentQueue builds;
    builds.add(Moment::update(7));
    builds.lastShown = at(3);
    builds.putBack(Moment::update(5), std::nullopt);
    EXPECT_EQ(builds.waiting, QList<Moment>({Moment::update(7)}));
    EXPECT_FALSE(builds.lastShown);

    MomentQueue mixed;
    mixed.waiting = {Moment::update(1), seals({"thousand"}), Moment::book(272)};
    mixed.refresh([](const Moment& m) { return m.kind() == MomentKind::seals ? std::nullopt : std::optional(m); });
    EXPECT_EQ(mixed.waiting, QList<Moment>({Moment::update(1), Moment::book(272)}));
    mixed.removeAll([](const Moment& m) { return m.kind() == MomentKind::update; });
    EXPECT_EQ(mixed.waiting, QList<Moment>({Moment::book(272)}));
}

TEST(MomentLedger, UnwritableLedgerKeepsTheStoredOne)
{
    CelebrationLedger stored;
    stored.words = 272;
    TovikSettings::setCelebrationLedger(stored);

    CelebrationLedger broken = stored;
    broken.words = 1100;
    broken.queue.add(Moment::wrapped(QDateTime(), 500, 3)); // a month that cannot be written
    EXPECT_FALSE(tryEncodeCelebrationLedger(broken));
    TovikSettings::setCelebrationLedger(broken);
    EXPECT_EQ(TovikSettings::celebrationLedger(), stored);

    broken.queue.waiting.clear();
    broken.queue.lastShown = QDateTime(QDate(12000, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_FALSE(tryEncodeCelebrationLedger(broken));
    TovikSettings::setCelebrationLedger(broken);
    EXPECT_EQ(TovikSettings::celebrationLedger(), stored);

    broken.queue.lastShown = at(2);
    TovikSettings::setCelebrationLedger(broken);
    EXPECT_EQ(TovikSettings::celebrationLedger(), broken);
}
