#include "app/cabinet/cabinet_model.h"
#include "core/concurrency/virtual_clock.h"
#include "core/seals/badges.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

namespace tovik::test {
namespace {

DictationRecord said(const QDateTime& when, const QString& text)
{
    DictationRecord record(when, 3, true);
    record.insertedText = text;
    return record;
}

QList<BadgeState> unearned()
{
    QList<BadgeState> states;
    for (const Badge& badge : Badges::all())
        states.append(BadgeState{badge, std::nullopt, std::nullopt, std::nullopt});
    return states;
}

// A history that a test can fill, break and count reads of.
struct History {
    std::mutex lock;
    QList<DictationRecord> records;
    bool broken = false;
    std::atomic<int> reads = 0;

    CabinetModel::Reader reader()
    {
        return [this](int) {
            ++reads;
            const std::lock_guard hold(lock);
            if (broken)
                throw std::runtime_error("disk I/O error");
            return records;
        };
    }
    void set(QList<DictationRecord> list, bool fail = false)
    {
        const std::lock_guard hold(lock);
        records = std::move(list);
        broken = fail;
    }
};

bool publishedAfter(CabinetModel& model, int& seen)
{
    int count = 0;
    const auto connection = QObject::connect(&model, &CabinetModel::changed, [&count] { ++count; });
    const bool ok = waitUntil([&] { return count > 0; });
    QObject::disconnect(connection);
    seen += count;
    return ok;
}

TEST(CabinetModel, RefreshesOnlyOnNewInputsAndKeepsFactsWhenTheReadFails)
{
    VirtualClock clock(1000, QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc()));
    ScopedClock scoped(clock);
    History history;
    history.set({said(clock.now().addSecs(-3600), QStringLiteral("one two three"))});
    CabinetModel model(history.reader());
    EXPECT_FALSE(model.loaded());

    int published = 0;
    model.refresh(unearned(), 3);
    ASSERT_TRUE(publishedAfter(model, published));
    EXPECT_TRUE(model.loaded());
    EXPECT_EQ(model.facts().words, 3);
    EXPECT_EQ(history.reads, 1);

    // Same states, same words, same day: no work.
    model.refresh(unearned(), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(history.reads, 1);

    // A failed read keeps what is shown instead of emptying the cabinet.
    history.set({}, true);
    model.refresh(unearned(), 4);
    ASSERT_TRUE(publishedAfter(model, published));
    EXPECT_EQ(model.facts().words, 3);
    EXPECT_TRUE(model.loaded());
}

TEST(CabinetModel, OnlyTheNewestRequestIsShown)
{
    History history;
    history.set({said(QDateTime::currentDateTimeUtc().addSecs(-60), QStringLiteral("a b"))});
    CabinetModel model(history.reader());
    model.refresh(unearned(), 1);
    history.set({said(QDateTime::currentDateTimeUtc().addSecs(-60), QStringLiteral("a b c d e"))});
    model.refresh(unearned(), 5);
    ASSERT_TRUE(waitUntil([&] { return history.reads == 2 && model.loaded(); }));
    ASSERT_TRUE(waitUntil([&] { return model.facts().words == 5; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.facts().words, 5);
}

TEST(CabinetModel, ANewDayRecomputesThePaceWithoutNewSeals)
{
    VirtualClock clock(1000, QDateTime(QDate(2026, 3, 10), QTime(23, 0), QTimeZone::utc()));
    ScopedClock scoped(clock);
    History history;
    // Seventy words eight days before the 11th: in the pace of the 10th, out of it the next day.
    history.set({said(QDateTime(QDate(2026, 3, 3), QTime(23, 30), QTimeZone::utc()), QString(QStringLiteral("w ")).repeated(70))});
    CabinetModel model(history.reader());
    int published = 0;
    model.refresh(unearned(), 70);
    ASSERT_TRUE(publishedAfter(model, published));
    EXPECT_EQ(model.facts().pacePerDay, 10.0);

    ASSERT_TRUE(clock.waitForTimers(1));
    clock.advance(2 * 3600);
    ASSERT_TRUE(publishedAfter(model, published));
    EXPECT_EQ(history.reads, 2);
    EXPECT_FALSE(model.facts().pacePerDay);
}

TEST(CabinetModel, TabRequests)
{
    History history;
    CabinetModel model(history.reader());
    model.startPage(std::nullopt, std::nullopt);
    EXPECT_EQ(model.tab(), QStringLiteral("Seals"));
    model.takeTabRequest(QStringLiteral("Timeline"));
    EXPECT_EQ(model.tab(), QStringLiteral("Timeline"));
    model.setSelected(QStringLiteral("houston"));
    model.takeTabRequest(QStringLiteral("Badges"));
    EXPECT_EQ(model.tab(), QStringLiteral("Seals"));
    EXPECT_EQ(model.selected(), QStringLiteral("houston"));
    model.startPage(QStringLiteral("Shelf"), QStringLiteral("to-be"));
    EXPECT_EQ(model.tab(), QStringLiteral("Shelf"));
    EXPECT_EQ(model.selected(), QStringLiteral("to-be"));
}

} // namespace
} // namespace tovik::test
