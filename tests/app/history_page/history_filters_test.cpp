#include "app/history_page/history_model.h"
#include "core/store/dictation_store.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

const QTimeZone kZone("Europe/Berlin");
const QDateTime kNow(QDate(2026, 12, 1), QTime(10, 0), kZone); // the first of a month

struct Entry {
    bool command;
    QDateTime at;
    std::optional<QString> app;
};

// A synchronous model over an in-memory store holding the entries.
std::unique_ptr<HistoryModel> modelOf(const std::vector<Entry>& entries)
{
    auto store = std::make_shared<DictationStore>();
    for (const Entry& e : entries) {
        if (e.command) {
            CommandRecord r(e.at);
            r.instruction = QStringLiteral("do it");
            r.appName = e.app;
            store->insert(r);
        } else {
            DictationRecord r(e.at, 1, true);
            r.insertedText = QStringLiteral("said");
            r.appName = e.app;
            store->insert(r);
        }
    }
    auto model = std::make_unique<HistoryModel>(store, true);
    model->setClock([] { return kNow; });
    model->reload();
    return model;
}

QList<HistoryItemID> ids(const HistoryVisible& v)
{
    QList<HistoryItemID> out;
    for (qsizetype i = 0; i < v.size(); ++i)
        out.append(itemID(v[i]));
    return out;
}

TEST(HistoryFilters, RangesFollowTheCalendar)
{
    const QString a = QStringLiteral("A");
    auto model = modelOf({
        {false, kNow.addSecs(-60), a},                                  // d1 today
        {false, kNow.addDays(-7), a},                                   // d2 exactly seven days back: outside the week
        {false, kNow.addDays(-7).addSecs(1), a},                        // d3 inside the week
        {false, QDate(2026, 11, 30).startOfDay(kZone).addSecs(3600), a}, // d4 yesterday, last month
    });
    // clang-format off
    const struct { HistoryRange range; int count; } cases[] = {
        {HistoryRange::today, 1}, {HistoryRange::week, 3}, {HistoryRange::month, 1}, {HistoryRange::all, 4},
    };
    // clang-format on
    for (const auto& c : cases) {
        model->setRange(c.range);
        EXPECT_EQ(model->visible().size(), c.count) << HistoryRanges::rawValue(c.range).toStdString();
    }
}

TEST(HistoryFilters, AppsAreCountedInTheRangeAndOrderedByCountThenCodePoint)
{
    auto model = modelOf({
        {false, kNow.addSecs(-10), QStringLiteral("zed")},
        {false, kNow.addSecs(-20), QStringLiteral("Zed")},
        {true, kNow.addSecs(-30), QStringLiteral("Mail")},
        {false, kNow.addSecs(-40), QStringLiteral("Mail")},
        {false, kNow.addSecs(-50), std::nullopt},
        {false, kNow.addDays(-40), QStringLiteral("Old")},
    });
    model->setRange(HistoryRange::week);
    const QList<HistoryModel::AppCount> expected = {{QStringLiteral("Mail"), 2}, {QStringLiteral("Zed"), 1}, {QStringLiteral("zed"), 1}};
    EXPECT_EQ(model->appCounts(), expected);
    model->setApp(QStringLiteral("Mail"));
    EXPECT_EQ(model->visible().size(), 2); // the unnamed entry is hidden under any app
    EXPECT_EQ(model->appCounts().size(), 3); // the app filter does not narrow the menu
    model->setApp(QStringLiteral("Old"));
    EXPECT_TRUE(model->visible().isEmpty());
    EXPECT_FALSE(model->selection());
    EXPECT_FALSE(model->selected());
}

TEST(HistoryFilters, ADictationComesBeforeACommandOfTheSameMomentAndTheNewestIsSelected)
{
    auto model = modelOf({{true, kNow.addSecs(-5), {}}, {false, kNow.addSecs(-5), {}}, {false, kNow.addSecs(-50), {}}});
    const QList<HistoryItemID> order = ids(model->visible());
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order[0].kind, HistoryItemID::Kind::dictation);
    EXPECT_EQ(order[1].kind, HistoryItemID::Kind::command);
    EXPECT_EQ(model->selection(), order[0]);

    // A selection the filters hide jumps to the newest visible entry, not a neighbour.
    model->setSelection(order[2]);
    model->setRange(HistoryRange::today);
    EXPECT_EQ(model->selection(), order[2]);
    model->setSearch(QStringLiteral("do it"));
    EXPECT_EQ(model->selection(), order[1]);
}

} // namespace
} // namespace tovik::test
