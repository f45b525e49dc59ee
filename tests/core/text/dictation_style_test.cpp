#include <gtest/gtest.h>

#include <QHash>

#include "core/text/dictation_style.h"

using namespace tovik;
using namespace tovik::DictationStyle;

namespace {
struct MemoryStore {
    QHash<QString, QString> values;
    Store store()
    {
        return Store{[this](const QString& k) -> std::optional<QString> {
                         if (!values.contains(k))
                             return std::nullopt;
                         return values.value(k);
                     },
                     [this](const QString& k, const QString& v) { values.insert(k, v); }};
    }
};
Place place(AppStyle style, const char16_t* title, std::optional<QString> bundle = std::nullopt)
{
    return Place{std::move(bundle), QString::fromUtf16(title), style};
}
} // namespace

TEST(DictationStyle, KindOfPlace)
{
    EXPECT_EQ(context(std::nullopt), Context::other);
    EXPECT_EQ(context(place(AppStyle::code, u"Instagram notes")), std::nullopt);
    EXPECT_EQ(context(place(AppStyle::email, u"Inbox - LinkedIn")), Context::work);
    EXPECT_EQ(context(place(AppStyle::neutral, u"Telegram Web")), Context::personal);
    EXPECT_EQ(context(place(AppStyle::chat, u"General", QStringLiteral("com.TinySpeck.SlackMacGap"))), Context::work);
    EXPECT_EQ(context(place(AppStyle::chat, u"General", QStringLiteral("Slack"))), Context::work);
    EXPECT_EQ(context(place(AppStyle::chat, u"Team standup - Teams")), Context::work);
    EXPECT_EQ(context(place(AppStyle::chat, u"Mum", QStringLiteral("org.signal.Signal"))), Context::personal);
    EXPECT_EQ(context(place(AppStyle::document, u"Notes")), Context::other);
    EXPECT_EQ(context(place(AppStyle::email, u"Inbox")), Context::email);
}

TEST(DictationStyle, StoredChoices)
{
    MemoryStore memory;
    const auto store = memory.store();
    EXPECT_EQ(tone(Context::work, store), Tone::casual);
    EXPECT_EQ(tone(Context::email, store), Tone::formal);
    EXPECT_EQ(choice(place(AppStyle::email, u"Inbox"), store), (Choice{std::nullopt, Cleanup::light}));
    EXPECT_EQ(cleanup(store), Cleanup::light);

    setTone(Tone::excited, Context::other, store);
    setCleanup(Cleanup::medium, store);
    EXPECT_EQ(memory.values.value(QStringLiteral("style.tone.other")), QStringLiteral("excited"));
    EXPECT_EQ(memory.values.value(QStringLiteral("style.cleanup")), QStringLiteral("medium"));
    EXPECT_EQ(choice(std::nullopt, store), (Choice{Tone::excited, Cleanup::medium}));

    for (auto c : allContexts())
        setTone(Tone::formal, c, store);
    EXPECT_EQ(choice(place(AppStyle::code, u"main.cpp"), store).tone, std::nullopt);

    memory.values.insert(QStringLiteral("style.tone.work"), QStringLiteral("Casual"));
    EXPECT_EQ(storedTone(Context::work, store), std::nullopt);
    EXPECT_EQ(tone(Context::work, store), Tone::casual);
    memory.values.insert(QStringLiteral("style.cleanup"), QStringLiteral("heavy"));
    EXPECT_EQ(cleanup(store), Cleanup::light);
}

TEST(DictationStyle, TonesAndTexts)
{
    EXPECT_EQ(tones(Context::personal), (QList<Tone>{Tone::formal, Tone::casual, Tone::veryCasual}));
    EXPECT_EQ(tones(Context::email), (QList<Tone>{Tone::formal, Tone::casual, Tone::excited}));
    EXPECT_EQ(rawValue(Tone::veryCasual), QStringLiteral("veryCasual"));
    EXPECT_TRUE(hint(Tone::formal).contains(QString::fromUtf16(u"I'll \u2192 I will")));
    EXPECT_TRUE(hint(Tone::veryCasual).contains(QStringLiteral("\"i\"")));
    EXPECT_FALSE(hint(Cleanup::light));
    EXPECT_TRUE(hint(Cleanup::medium));
    EXPECT_EQ(title(Context::personal), QStringLiteral("Personal messages"));
}
