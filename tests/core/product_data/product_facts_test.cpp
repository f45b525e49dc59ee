#include "core/product_data/product_facts.h"
#include "core/product_data/product_sample.h"
#include "core/store/command_record.h"
#include "core/store/dictation_record.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

DictationRecord dictation(std::optional<QString> raw, std::optional<QString> inserted)
{
    DictationRecord record(QDateTime::currentDateTimeUtc(), 2.0, true);
    record.rawText = std::move(raw);
    record.insertedText = std::move(inserted);
    return record;
}

TEST(DictationFacts, CountsAndCompares)
{
    DictationRecord record = dictation(u"um send the report"_s, u"Send the report."_s);
    record.cleanupPath = u"llm"_s;
    record.languages = u",de,en"_s;
    record.latInserted = 0.0005;
    const DictationFacts facts(record);
    EXPECT_EQ(facts.rawWords, 4);
    EXPECT_EQ(facts.finalWords, 3);
    EXPECT_EQ(facts.fillersRemoved, 1);
    EXPECT_EQ(facts.wordsChanged, 0);
    EXPECT_FALSE(facts.rewritten);
    EXPECT_EQ(facts.language, u"de"_s);
    EXPECT_EQ(facts.insertedMs, 1);

    DictationRecord changed = dictation(u"send the report scratch that the memo"_s, u"Send the memo."_s);
    changed.cleanupPath = u"rules"_s;
    const DictationFacts rules(changed);
    EXPECT_GT(rules.wordsChanged, 0);
    EXPECT_FALSE(rules.rewritten);
    EXPECT_EQ(rules.selfCorrections, 1);
    changed.cleanupPath = u"speculative"_s;
    EXPECT_TRUE(DictationFacts(changed).rewritten);

    // An empty inserted text is the final text even with a cleaned one.
    DictationRecord empty = dictation(std::nullopt, u""_s);
    empty.cleanedText = u"something"_s;
    empty.languages = u""_s;
    const DictationFacts none(empty);
    EXPECT_EQ(none.rawChars, 0);
    EXPECT_EQ(none.finalChars, 0);
    EXPECT_EQ(none.wordsChanged, 0);
    EXPECT_EQ(none.language, std::nullopt);
    EXPECT_EQ(none.insertedMs, std::nullopt);
}

TEST(CommandFacts, KindOutcomeAndSource)
{
    const struct {
        std::optional<QString> source, insertion, selected, error;
        CommandFacts::Kind kind;
        QString outcome;
    } cases[] = {
        {u"follow up"_s, u"panel"_s, {}, {}, CommandFacts::Kind::followUp, u"panel"_s},
        {{}, u"panel"_s, {}, {}, CommandFacts::Kind::answer, u"panel"_s},
        {{}, u"added-pasted"_s, u"x"_s, {}, CommandFacts::Kind::addAfter, u"pasted"_s},
        {u"follow up"_s, u"follow up: pasted"_s, {}, {}, CommandFacts::Kind::followUp, u"pasted"_s},
        {{}, u"pasted"_s, u"sel"_s, u"HTTP 503: busy"_s, CommandFacts::Kind::rewrite, u"error"_s},
        {{}, {}, u""_s, {}, CommandFacts::Kind::write, u"none"_s},
    };
    for (const auto& c : cases) {
        CommandRecord record(QDateTime::currentDateTimeUtc());
        record.selectionSource = c.source;
        record.insertionMode = c.insertion;
        record.selectedText = c.selected;
        record.error = c.error;
        const CommandFacts facts(record);
        EXPECT_EQ(facts.kind, c.kind) << c.insertion.value_or(u"-"_s).toStdString();
        EXPECT_EQ(facts.outcome, c.outcome);
        if (c.error) {
            EXPECT_EQ(facts.error, u"http_503"_s);
        }
    }
    CommandRecord record(QDateTime::currentDateTimeUtc());
    record.selectionSource = QString(50, u's');
    EXPECT_EQ(CommandFacts(record).source, QString(40, u's'));
}

TEST(CommandContext, PicksTheFirstUsableSource)
{
    using S = CommandContext::Source;
    EXPECT_EQ(CommandContext::read(u" "_s, u"s"_s, u"d"_s, u"c"_s), (CommandContext{S::screenAndDraft, u"s\n\nd"_s}));
    EXPECT_EQ(CommandContext::read(u"sel"_s, u"s"_s, u"d"_s, u"c"_s), (CommandContext{S::selection, u"sel"_s}));
    EXPECT_EQ(CommandContext::read({}, u"\u200B"_s, {}, u"clip"_s), (CommandContext{S::clipboard, u"clip"_s}));
    EXPECT_EQ(CommandContext::read({}, u"screen"_s, {}, u"clip"_s), (CommandContext{S::screen, u"screen"_s}));
    EXPECT_EQ(CommandContext::read({}, {}, u"\n"_s, {}), std::nullopt);
}

TEST(FactsJson, FileAndUploadKeys)
{
    DictationFacts facts(dictation(u"a b"_s, u"A b."_s));
    facts.editedWords = 2;
    const QJsonObject file = toJson(facts, FactsKeys::file);
    const QJsonObject upload = toJson(facts, FactsKeys::upload);
    EXPECT_TRUE(file.contains(u"finalChars"_s));
    EXPECT_FALSE(file.contains(u"insertedMs"_s));
    EXPECT_TRUE(upload.contains(u"final_chars"_s));
    EXPECT_EQ(upload.value(u"edited_words"_s).toInt(), 2);
    EXPECT_FALSE(upload.contains(u"inserted_ms"_s));
    EXPECT_EQ(dictationFactsFromJson(file), facts);
    QJsonObject missing = file;
    missing.remove(u"rawWords"_s);
    EXPECT_EQ(dictationFactsFromJson(missing), std::nullopt);

    CommandFacts command;
    command.kind = CommandFacts::Kind::addAfter;
    command.outcome = u"pasted"_s;
    command.contextCut = true;
    EXPECT_EQ(toJson(command, FactsKeys::upload).value(u"kind"_s).toString(), u"add_after"_s);
    EXPECT_EQ(commandFactsFromJson(toJson(command, FactsKeys::file)), command);
    QJsonObject badKind = toJson(command, FactsKeys::file);
    badKind.insert(u"kind"_s, u"addAfter"_s);
    EXPECT_EQ(commandFactsFromJson(badKind), std::nullopt);
}

TEST(ProductSample, CharsScrubAndFileForm)
{
    ProductSample command{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), u"command"_s, ProductDataMode::full,
                          {}, u"Other"_s, {}, {}, {}, QString(4000, u'i'), {}, QString(16000, u'c'), {}, CommandFacts()};
    EXPECT_EQ(command.chars(), 4000);

    ProductSample sample{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), u"dictation"_s, ProductDataMode::full,
                         u"org.gnome.Terminal"_s, u"AI & code"_s, u"en"_s, u"tell maria@example.com hi"_s,
                         u"Tell maria@example.com hi."_s, {}, {}, {}, DictationFacts(), {}};
    ProductSample scrubbed = sample;
    scrubbed.scrub();
    EXPECT_EQ(scrubbed.raw, u"tell [Email 1] hi"_s);
    EXPECT_EQ(scrubbed.final, u"Tell [Email 1] hi."_s);
    EXPECT_EQ(scrubbed.instruction, std::nullopt);
    EXPECT_EQ(scrubbed.mode, ProductDataMode::anonymized);
    ProductSample again = scrubbed;
    again.raw = u"maria@example.com"_s;
    again.scrub();
    EXPECT_EQ(again.raw, u"maria@example.com"_s);

    const QJsonObject json = toJson(sample);
    EXPECT_EQ(json.value(u"id"_s).toString(), sample.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(json.value(u"at"_s).isDouble());
    EXPECT_FALSE(json.contains(u"instruction"_s));
    // Dates keep their milliseconds through the file.
    EXPECT_EQ(productSampleFromJson(json)->at.toMSecsSinceEpoch(), sample.at.toMSecsSinceEpoch());
    QJsonObject noCategory = json;
    noCategory.remove(u"category"_s);
    EXPECT_EQ(productSampleFromJson(noCategory), std::nullopt);
    QJsonObject badMode = json;
    badMode.insert(u"mode"_s, u"Full"_s);
    EXPECT_EQ(productSampleFromJson(badMode), std::nullopt);

    const QJsonObject row = uploadRow(sample);
    EXPECT_EQ(row.size(), 13);
    EXPECT_EQ(row.value(u"id"_s).toString(), sample.id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_TRUE(row.value(u"instruction"_s).isNull());
    EXPECT_TRUE(row.value(u"at"_s).toString().endsWith(u'Z'));
    EXPECT_FALSE(row.value(u"at"_s).toString().contains(u'.'));
    EXPECT_TRUE(row.value(u"facts"_s).toObject().contains(u"final_chars"_s));
}

} // namespace
} // namespace tovik
