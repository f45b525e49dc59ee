#include <gtest/gtest.h>

#include <functional>

#include "../support.h"
#include "ui/layout/stack.h"
#include "ui/view/runtime.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

// Every placed node's identity, in drawing order.
QStringList identities(const View& root, Runtime& rt)
{
    const Placed placed = layoutRoot(root, QRectF(0, 0, 400, 400), rt, Environment{});
    QStringList out;
    std::function<void(const Placed&)> walk = [&](const Placed& p) {
        out << p.id;
        for (const Placed& c : p.children)
            walk(c);
    };
    walk(placed);
    return out;
}

View rows(const QStringList& keys)
{
    std::vector<View> children;
    for (const QString& k : keys)
        children.push_back(k.isEmpty() ? ColorView(Color::clear()).frame(10, 10) : ColorView(Color::clear()).frame(10, 10).id(k));
    return VStack(HAlign::Leading, 0, {HStack(VAlign::Top, 0, children), ColorView(Color::clear()).frame(4, 4)});
}

} // namespace

// Identities found again from pass to pass are those a fresh runtime makes: a changed key, a
// child moved to another index or under another parent, and a pass after the kept identities
// were let go all name each node as its path says.
TEST(Identity, FoundAgainFromPassToPassAsAFreshRuntimeMakesThem)
{
    const std::vector<QStringList> passes{
        {u"a"_qs, u"b"_qs, QString()},
        {u"a"_qs, u"b"_qs, QString()},
        {u"b"_qs, u"a"_qs, QString()},
        {u"c"_qs, QString(), u"a"_qs},
        {QString(), QString(), QString(), QString()},
        {u"a"_qs, u"b"_qs, QString()},
    };
    Runtime kept;
    for (const QStringList& keys : passes) {
        Runtime fresh;
        const QStringList expected = identities(rows(keys), fresh);
        EXPECT_EQ(identities(rows(keys), kept), expected) << keys.join(u',').toStdString();
    }

    // Many more identities than are kept: each still named by its path.
    for (int round = 0; round < 2; ++round) {
        QStringList keys;
        for (int i = 0; i < 12000; ++i)
            keys << QString::number(i);
        const QStringList ids = identities(rows(keys), kept);
        Runtime fresh;
        ASSERT_EQ(ids, identities(rows(keys), fresh)) << round;
        EXPECT_TRUE(ids.contains(u"/0/#11999"_qs));
    }
}
