#include "core/product_data/name_tagger.h"
#include "core/product_data/pseudonymizer.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <iostream>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

QString scrubbed(const QString& text)
{
    return *Pseudonymizer::scrub(QList<std::optional<QString>>{text}).first();
}

TEST(Pseudonymizer, ReplacesDetailsByKind)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {u""_s, u""_s},
        {u"[Name 1] wrote to [Email 2]"_s, u"[Name 1] wrote to [Email 2]"_s},
        // Senders in front of an address; a header word stays.
        {u"Anna Schmidt <anna@example.com>"_s, u"[Name 1] <[Email 1]>"_s},
        {u"From <anna@example.com>"_s, u"From <[Email 1]>"_s},
        // From the end: the later new address is number 1; case does not make a new one.
        {u"mail a@x.io or b@y.io"_s, u"mail [Email 2] or [Email 1]"_s},
        {u"A@X.io and a@x.io"_s, u"[Email 1] and [Email 1]"_s},
        // Web addresses keep scheme (or www.) and host.
        {u"see https://example.com/private/page?x=1."_s, u"see https://example.com/[Path]."_s},
        {u"at www.Example.com/a, then"_s, u"at www.Example.com/[Path], then"_s},
        {u"https://example.com#part"_s, u"https://example.com/[Path]"_s},
        {u"open https://example.com/ now"_s, u"open https://example.com/ now"_s},
        {u"ping @dev_team now, not me@host"_s, u"ping [Handle 1] now, not me@host"_s},
        // Numbers.
        {u"card 4111 1111 1111 1111"_s, u"card [Card 1]"_s},
        {u"card 4111 1111 1111 1112"_s, u"card [ID 1]"_s},
        {u"call +1 (555) 123-4567"_s, u"call [Phone 1]"_s},
        {u"code 12345678, line 5551234, ref 123456, pin 12345, 12-345"_s,
         u"code [ID 2], line [Phone 1], ref [ID 1], pin 12345, 12-345"_s},
        {u"4111111111111111 = 4111-1111-1111-1111"_s, u"[Card 1] = [Card 1]"_s},
        {u"on 2026-03-07 or 07.03.2026 or 3/7/2026"_s, u"on 2026-03-07 or 07.03.2026 or 3/7/2026"_s},
        {u"AB12345C and 12345678"_s, u"[ID 2] and [ID 1]"_s},
        // Street addresses; lower-case street words are not addresses.
        {u"I live at 221 Baker Street, Apt 4 now"_s, u"I live at [Address 1] now"_s},
        {u"vivo en Calle Mayor 12, Piso 3"_s, u"vivo en [Address 1]"_s},
        {u"I live at 221 baker street"_s, u"I live at 221 baker street"_s},
        // Names.
        {u"Tell Maria that Maria's draft is late"_s, u"Tell [Name 1] that [Name 1]'s draft is late"_s},
        {u"John Smith called. Later john left."_s, u"[Name 1] called. Later [Name 1] left."_s},
        {u"Anna Lee and Tom Lee"_s, u"[Name 1] and [Name 1]"_s},
        {u"Ask Dr. Okonkwo about Paris"_s, u"Ask Dr. [Name 1] about Paris"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scrubbed(c.in), c.out) << c.in.toStdString();
}

TEST(Pseudonymizer, NumbersHoldAcrossTheTextsOfOneCall)
{
    const auto out = Pseudonymizer::scrub({u"ask sofia"_s, std::nullopt, u"Sofia: a@x.io"_s, u"to a@x.io"_s});
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0], u"ask [Name 1]"_s);
    EXPECT_EQ(out[1], std::nullopt);
    EXPECT_EQ(out[2], u"[Name 1]: [Email 1]"_s);
    EXPECT_EQ(out[3], u"to [Email 1]"_s);
    EXPECT_TRUE(Pseudonymizer::scrub(QList<std::optional<QString>>{}).isEmpty());
    // The next call starts again at 1.
    EXPECT_EQ(Pseudonymizer::scrub(QList<std::optional<QString>>{u"b@y.io"_s}).first(), u"[Email 1]"_s);
}

// Marks exactly the listed words, as a tagger of any quality would report them.
class ListedTagger final : public NameTagger {
public:
    explicit ListedTagger(QStringList names)
        : m_names(std::move(names))
    {
    }
    QList<Range> personalNames(const QString& text) const override
    {
        QList<Range> ranges;
        for (const QString& name : m_names) {
            const QRegularExpression word(u"\\b"_s + QRegularExpression::escape(name) + u"\\b"_s);
            for (auto it = word.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                ranges.append({m.capturedStart(), m.capturedEnd()});
            }
        }
        std::sort(ranges.begin(), ranges.end());
        return ranges;
    }

private:
    QStringList m_names;
};

TEST(Pseudonymizer, SweepsKnownNamesOfThreeCharactersOrMore)
{
    const ListedTagger tagger({u"Li"_s, u"Rose"_s, u"Name"_s});
    EXPECT_EQ(Pseudonymizer::scrub(QList<std::optional<QString>>{u"Li met li"_s}, tagger).first(), u"[Name 1] met li"_s);
    EXPECT_EQ(Pseudonymizer::scrub(QList<std::optional<QString>>{u"Rose picked a rose, not roses"_s}, tagger).first(),
              u"[Name 1] picked a [Name 1], not roses"_s);
    // A placeholder is never taken for a name.
    EXPECT_EQ(Pseudonymizer::scrub(QList<std::optional<QString>>{u"[Name 3] and [Email 1]"_s}, tagger).first(), u"[Name 3] and [Email 1]"_s);
}

TEST(Pseudonymizer, LuhnAndKinds)
{
    EXPECT_TRUE(Pseudonymizer::luhn(u"4111111111111111"_s));
    EXPECT_FALSE(Pseudonymizer::luhn(u"4111111111111112"_s));
    EXPECT_FALSE(Pseudonymizer::luhn(u"41x1"_s));
    EXPECT_EQ(Pseudonymizer::kindFromRawValue(u"ID"_s), Pseudonymizer::Kind::id);
    EXPECT_EQ(Pseudonymizer::kindFromRawValue(u"id"_s), std::nullopt);
}

// How many of the names people write the list tagger finds. Each row holds a sentence
// and the names in it; a name counts as found when one reported range covers it exactly.
TEST(ListNameTagger, RecallOnSentences)
{
    const struct {
        QString sentence;
        QStringList names;
    } table[] = {
        {u"Send the slides to Maria before lunch."_s, {u"Maria"_s}},
        {u"John Smith will join the call at three."_s, {u"John Smith"_s}},
        {u"Can you ask Priya Raman whether the build passed?"_s, {u"Priya Raman"_s}},
        {u"Thanks, Carlos, that fixed it."_s, {u"Carlos"_s}},
        {u"Hi Sophie, the invoice is attached."_s, {u"Sophie"_s}},
        {u"Meeting with Dr. Okafor moved to Friday."_s, {u"Okafor"_s}},
        {u"Tell Ahmed and Fatima the flight is delayed."_s, {u"Ahmed"_s, u"Fatima"_s}},
        {u"Lucía Fernández sent the contract."_s, {u"Lucía Fernández"_s}},
        {u"Pídele a José que revise el informe."_s, {u"José"_s}},
        {u"A João Pedro Almeida mandou o arquivo."_s, {u"João Pedro Almeida"_s}},
        {u"Ludwig van Beethoven wrote it, said Anna."_s, {u"Anna"_s}},
        {u"Vincent van Gogh painted it."_s, {u"Vincent van Gogh"_s}},
        {u"Please cc Kevin O'Brien on this thread."_s, {u"Kevin O'Brien"_s}},
        {u"I talked to Mrs. Kowalski yesterday."_s, {u"Kowalski"_s}},
        {u"Jean-Pierre is out until Monday."_s, {u"Jean-Pierre"_s}},
        {u"Ask Wei Chen for the numbers."_s, {u"Wei Chen"_s}},
        {u"Hiroshi and Yuki are presenting."_s, {u"Hiroshi"_s, u"Yuki"_s}},
        {u"Rahul's laptop needs a new battery."_s, {u"Rahul"_s}},
        {u"Remind Olivia to book the room."_s, {u"Olivia"_s}},
        {u"We hired Siobhan last week."_s, {u"Siobhan"_s}},
        {u"Ngozi will review the pull request."_s, {u"Ngozi"_s}},
        {u"Forward it to Thomas Müller and Ingrid."_s, {u"Thomas Müller"_s, u"Ingrid"_s}},
        {u"Dinner at Giulia's place on Saturday."_s, {u"Giulia"_s}},
        {u"Call Matteo back about the lease."_s, {u"Matteo"_s}},
        {u"Hey Liam, are you free?"_s, {u"Liam"_s}},
        {u"Emma Watson is not a client."_s, {u"Emma Watson"_s}},
        {u"Let Khalid know the server is down."_s, {u"Khalid"_s}},
        {u"My manager Svetlana approved it."_s, {u"Svetlana"_s}},
        {u"Schedule a call with Nikhil Sharma tomorrow."_s, {u"Nikhil Sharma"_s}},
        {u"Ask Bartholomew whether he signed."_s, {u"Bartholomew"_s}},
    };
    int expected = 0, found = 0;
    for (const auto& row : table) {
        const auto ranges = ListNameTagger::shared().personalNames(row.sentence);
        for (const QString& name : row.names) {
            ++expected;
            const qsizetype at = row.sentence.indexOf(name);
            const bool hit = std::any_of(ranges.begin(), ranges.end(), [&](const NameTagger::Range& r) {
                return r.first == at && r.second == at + name.size();
            });
            found += hit ? 1 : 0;
        }
    }
    const double recall = double(found) / expected;
    std::cout << "List name tagger recall: " << found << " of " << expected << " (" << recall << ")" << std::endl;
    EXPECT_GE(recall, 0.8);

    // Sentences without a person in them give nothing.
    for (const QString& plain : {u"The March release ships on Monday from Paris."_s,
                                 u"Use the Settings page to Turn On sounds."_s, u"NASA and the EU agreed."_s})
        EXPECT_TRUE(ListNameTagger::shared().personalNames(plain).isEmpty()) << plain.toStdString();
}

} // namespace
} // namespace tovik
