#include "platform/wayland/data_control_clipboard.h"
#include "platform/clipboard/in_memory_clipboard.h"
#include "platform/wayland/served_types.h"
#include "platform/wayland/typing_key_poster.h"
#include "platform/wayland/xkb_keymap.h"

#include <gtest/gtest.h>

namespace tovik::platform {
namespace {

TEST(XkbKeymap, KeyCodesFollowTheLayout)
{
    const auto us = XkbKeymap::fromNames({QStringLiteral("evdev"), QStringLiteral("pc105"), QStringLiteral("us"), {}, {}});
    const auto de = XkbKeymap::fromNames({QStringLiteral("evdev"), QStringLiteral("pc105"), QStringLiteral("de"), {}, {}});
    ASSERT_TRUE(us && de);
    const struct {
        const XkbKeymap* keymap;
        quint32 keySym;
        std::optional<quint32> keyCode;
    } cases[] = {
        {us.get(), 'v', 55},
        {us.get(), 'z', 52},
        {de.get(), 'z', 29}, // where "y" is on a US keyboard
        {us.get(), KeySyms::Return, 36},
        {us.get(), KeySyms::ControlL, 37},
        {us.get(), KeySyms::SuperR, 134},
        {us.get(), 'V', 55}, // the shifted level of the same key
        {us.get(), 0x10004e8, std::nullopt}, // a symbol no key of the layout types
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.keymap->keyCodeOf(c.keySym), c.keyCode) << std::hex << c.keySym;

    EXPECT_EQ(us->maskOf(KeyModifier::Control), 1u << 2);
    EXPECT_EQ(us->maskOf(KeyModifiers(KeyModifier::Control) | KeyModifier::Shift), (1u << 2) | 1u);
    EXPECT_EQ(us->maskOf(KeyModifier::Super), 1u << 6);

    // Uploaded as text and compiled again by the other side, the keymap keeps its keys.
    const auto again = XkbKeymap::fromText(de->text());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->keyCodeOf('z'), 29u);
    EXPECT_EQ(again->layoutName(), de->layoutName());

    const auto keys = XkbKeymapLayoutSource(de).shortcutKeys();
    EXPECT_TRUE(keys.contains(std::pair<quint32, QString>(29, QStringLiteral("z"))));
    EXPECT_TRUE(keys.contains(std::pair<quint32, QString>(55, QStringLiteral("v"))));
    for (const auto& [code, text] : keys)
        EXPECT_NE(text.at(0).category(), QChar::Other_Control) << code;
}

TEST(DataControlOffer, MarkersTravelBesideTheTextAndAliasesServeIt)
{
    const ClipboardItem item{{ClipboardTypes::plainTextUtf8, QByteArrayLiteral("héllo")},
                             {ClipboardTypes::concealed, QByteArray()},
                             {ClipboardTypes::kdePasswordManagerHint, ClipboardTypes::kdeSecret}};
    const QStringList offered = offeredTypes(item);
    EXPECT_EQ(offered.mid(0, 3), (QStringList{ClipboardTypes::plainTextUtf8, ClipboardTypes::concealed,
                                              ClipboardTypes::kdePasswordManagerHint}));
    for (const char* alias : {"text/plain", "UTF8_STRING", "TEXT", "STRING"}) {
        EXPECT_TRUE(offered.contains(QString::fromLatin1(alias))) << alias;
        EXPECT_EQ(servedData(item, QString::fromLatin1(alias)), QByteArrayLiteral("héllo")) << alias;
    }
    EXPECT_EQ(offered.count(ClipboardTypes::plainTextUtf8), 1);
    EXPECT_EQ(servedData(item, ClipboardTypes::concealed), QByteArray());
    EXPECT_FALSE(servedData(item, QStringLiteral("image/png")));

    const ClipboardItem image{{QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG")}};
    EXPECT_EQ(offeredTypes(image), QStringList{QStringLiteral("image/png")}) << "no text, no text aliases";
}

} // namespace
} // namespace tovik::platform

namespace tovik::platform {
namespace {

class RecordingPoster final : public KeyPoster {
public:
    bool post(const KeyStroke& stroke) override
    {
        posted.append(stroke);
        return true;
    }
    QList<KeyStroke> posted;
};

TEST(TypingKeyPoster, TypesTheClipboardInsteadOfPastingIt)
{
    const auto us = XkbKeymap::fromNames({QStringLiteral("evdev"), QStringLiteral("pc105"), QStringLiteral("us"), {}, {}});
    ASSERT_TRUE(us);
    const KeyModifiers shift(KeyModifier::Shift);
    const auto strokes = TypingKeyPoster::strokesFor(*us, QStringLiteral("Hi!\n"));
    ASSERT_TRUE(strokes);
    EXPECT_EQ(*strokes, (QList<KeyStroke>{{43, shift, 0}, {31, {}, 0}, {10, shift, 0}, {36, {}, 0}}));
    EXPECT_FALSE(TypingKeyPoster::strokesFor(*us, QStringLiteral("naïve"))) << "no key types ï on a US layout";

    const quint32 v = 55;
    const struct {
        KeyStroke stroke;
        bool paste;
    } chords[] = {
        {{v, KeyModifier::Control, 0}, true},
        {{v, KeyModifiers(KeyModifier::Control) | KeyModifier::Shift, 0}, true}, // terminals
        {{0, shift, KeySyms::Insert}, true},
        {{v, {}, 0}, false},
        {{54, KeyModifier::Control, 0}, false}, // Control+C
        {{0, {}, KeySyms::Return}, false},
    };
    for (const auto& c : chords)
        EXPECT_EQ(TypingKeyPoster::isPaste(*us, c.stroke), c.paste) << c.stroke.keyCode << " " << c.stroke.keySym;

    InMemoryClipboard clipboard;
    clipboard.write({textItem(QStringLiteral("ok"))});
    auto keys = std::make_shared<RecordingPoster>();
    TypingKeyPoster poster(keys, us, clipboard);
    EXPECT_TRUE(poster.post({v, KeyModifier::Control, 0}));
    EXPECT_EQ(keys->posted, (QList<KeyStroke>{{32, {}, 0}, {45, {}, 0}})) << "typed, never a paste chord";
    keys->posted.clear();
    EXPECT_TRUE(poster.post({0, {}, KeySyms::Return}));
    EXPECT_EQ(keys->posted, (QList<KeyStroke>{{0, {}, KeySyms::Return}})) << "other strokes pass through";
    keys->posted.clear();
    clipboard.write({textItem(QStringLiteral("ça"))});
    EXPECT_FALSE(poster.post({v, KeyModifier::Control, 0}));
    EXPECT_TRUE(keys->posted.isEmpty()) << "untypable text is refused whole, not typed in part";
}

} // namespace
} // namespace tovik::platform
