#include "core/product_data/product_data_book.h"
#include "core/product_data/product_data_text.h"
#include "core/store/command_record.h"
#include "core/store/dictation_record.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

const QDateTime noon(QDate(2026, 3, 7), QTime(12, 0), Qt::LocalTime);

DictationRecord spoken(const QString& text)
{
    DictationRecord record(noon, 3.5, true);
    record.rawText = u"um "_s + text;
    record.insertedText = text;
    record.appBundleID = u"org.gnome.Terminal"_s;
    record.mode = u"hold"_s;
    record.latInserted = 0.42;
    return record;
}

class BookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(u"product-data.json"_s);
        book = std::make_unique<ProductDataBook>(path);
        book->setModeSource([this] { return mode; });
    }
    QJsonObject file() const
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    QTemporaryDir dir;
    QString path;
    ProductDataMode mode = ProductDataMode::full;
    std::unique_ptr<ProductDataBook> book;
};

TEST_F(BookTest, RecordsNothingWhileOff)
{
    mode = ProductDataMode::off;
    CommandRecord command(noon);
    command.instruction = u"shorter"_s;
    book->record(spoken(u"hello"_s), false, {{u"trigger"_s, u"fn"_s}}, noon);
    book->record(command, std::nullopt, noon);
    book->commandUndone(noon);
    book->used(u"undo_cancel"_s, noon);
    book->edited(u"hello"_s, 2, noon);
    book->onboarding(u"data"_s, u"shown"_s, std::nullopt, noon);
    EXPECT_EQ(book->state(), ProductDataBook::State{});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(BookTest, TalliesADictationAndSamplesIt)
{
    book->record(spoken(u"Send it to maria@example.com"_s), false, {{u"trigger"_s, u"fn"_s}}, noon);
    const DayTally tally = book->days().first();
    EXPECT_EQ(tally.day, u"2026-03-07"_s);
    EXPECT_EQ(tally.counts.value(u"dictations"_s), 1);
    EXPECT_EQ(tally.counts.value(u"words"_s), 4);
    EXPECT_EQ(tally.counts.value(u"audio_seconds"_s), 3.5);
    EXPECT_EQ(tally.counts.value(u"fillers_removed"_s), 1);
    EXPECT_EQ(tally.features.value(u"mode:hold"_s), 1);
    EXPECT_EQ(tally.apps.value(u"org.gnome.Terminal"_s), 1);
    EXPECT_EQ(tally.categories.value(u"AI & code"_s), 1);
    EXPECT_EQ(tally.latency.value(u"inserted"_s), QList<int>{420});
    EXPECT_EQ(tally.settings.value(u"trigger"_s), u"fn"_s);
    const ProductSample sample = book->samples().first();
    EXPECT_EQ(sample.kind, u"dictation"_s);
    EXPECT_EQ(sample.final, u"Send it to maria@example.com"_s);
    EXPECT_EQ(sample.mode, ProductDataMode::full);
    // The file holds the same, readable by owner only.
    EXPECT_EQ(QFileInfo(path).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(ProductDataBook(path).state(), book->state());

    mode = ProductDataMode::anonymized;
    book->record(spoken(u"Mail maria@example.com"_s), false, {}, noon);
    EXPECT_EQ(book->samples().last().final, u"Mail [Email 1]"_s);
    EXPECT_EQ(book->samples().last().mode, ProductDataMode::anonymized);
    // An empty snapshot keeps the day's settings.
    EXPECT_EQ(book->days().first().settings.value(u"trigger"_s), u"fn"_s);
}

TEST_F(BookTest, CountsButDoesNotSampleWhatMustNotLeave)
{
    DictationRecord silent(noon, 1, false);
    silent.insertedText = u"x"_s;
    book->record(silent, false, {{u"a"_s, u"b"_s}}, noon);
    EXPECT_EQ(book->days().first().counts, (QMap<QString, double>{{u"no_speech"_s, 1}}));
    EXPECT_EQ(book->days().first().settings.value(u"a"_s), u"b"_s);

    DictationRecord failed = spoken(u"text"_s);
    failed.error = u"HTTP 503: busy"_s;
    DictationRecord empty = spoken(QString());
    DictationRecord absent = spoken(u"x"_s);
    absent.insertedText.reset();
    book->record(spoken(u"secret"_s), true, {}, noon);
    book->record(failed, false, {}, noon);
    book->record(empty, false, {}, noon);
    book->record(absent, false, {}, noon);
    EXPECT_TRUE(book->samples().isEmpty());
    EXPECT_EQ(book->days().first().counts.value(u"dictations"_s), 4);
    EXPECT_EQ(book->days().first().errors.value(u"http_503"_s), 1);

    DictationRecord longRaw = spoken(u"ok"_s);
    longRaw.rawText = QString(4001, u'r');
    book->record(longRaw, false, {}, noon);
    DictationRecord noRaw = spoken(u"ok"_s);
    noRaw.rawText = QString();
    book->record(noRaw, false, {}, noon);
    EXPECT_EQ(book->samples()[0].raw, QString(4000, u'r'));
    EXPECT_EQ(book->samples()[1].raw, std::nullopt);
}

TEST_F(BookTest, DailyCapsAndDayRollover)
{
    for (int i = 0; i < 151; ++i)
        book->record(spoken(u"word"_s), false, {}, noon);
    EXPECT_EQ(book->samples().size(), 150);
    EXPECT_EQ(book->days().first().counts.value(u"samples_over_cap"_s), 1);
    EXPECT_EQ(book->days().first().counts.value(u"dictations"_s), 151);

    // The counters restart with the first sample of a new day, even hours later.
    const QDateTime tomorrow = noon.addDays(1).addSecs(5 * 3600);
    book->record(spoken(u"word"_s), false, {}, tomorrow);
    EXPECT_EQ(book->state().samplesToday, 1);
    EXPECT_EQ(book->days().size(), 2);

    // Characters: exactly 300000 fits, one more does not.
    ProductDataBook chars(std::nullopt);
    chars.setModeSource([] { return ProductDataMode::full; });
    for (int i = 0; i < 37; ++i)
        chars.record(spoken(QString(4000, u'a')), false, {}, noon); // raw and final 4000 each
    EXPECT_EQ(chars.state().charsToday, 37 * 8000);
    DictationRecord rest = spoken(QString(1000, u'b'));
    rest.rawText = QString(3001, u'c');
    chars.record(rest, false, {}, noon);
    EXPECT_EQ(chars.samples().size(), 37);
    rest.rawText = QString(3000, u'c');
    chars.record(rest, false, {}, noon);
    EXPECT_EQ(chars.samples().size(), 38);
    EXPECT_EQ(chars.state().charsToday, 300000);
}

TEST_F(BookTest, KeepsFortyDaysThreeHundredSamplesTwoHundredEvents)
{
    for (int day = 0; day < 41; ++day)
        book->used(u"f"_s, noon.addDays(day));
    const QList<DayTally> days = book->days();
    EXPECT_EQ(days.size(), 40);
    EXPECT_EQ(days.first().day, ProductData::dayString(noon.addDays(1)));

    for (int i = 0; i < 201; ++i)
        book->onboarding(u"step"_s + QString::number(i), u"shown"_s, std::nullopt, noon);
    EXPECT_EQ(book->onboardingEvents().size(), 200);
    EXPECT_EQ(book->onboardingEvents().first().step, u"step1"_s);

    ProductDataBook queue(std::nullopt);
    queue.setModeSource([] { return ProductDataMode::full; });
    for (int i = 0; i < 301; ++i)
        queue.record(spoken(u"n"_s + QString::number(i)), false, {}, noon.addDays(i / 150));
    EXPECT_EQ(queue.samples().size(), 300);
    EXPECT_EQ(queue.samples().first().final, u"n1"_s);
}

TEST_F(BookTest, OnboardingClockAndCuts)
{
    book->onboarding(QString(45, u's'), u"shown"_s, QString(70, u'd'), noon);
    book->onboarding(u"a"_s, u"choice"_s, std::nullopt, noon.addMSecs(12340));
    book->onboarding(u"a"_s, u"finished"_s, std::nullopt, noon.addMSecs(12360));
    const auto events = book->onboardingEvents();
    EXPECT_EQ(events[0].seconds, 0);
    EXPECT_EQ(events[0].step, QString(40, u's'));
    EXPECT_EQ(events[0].detail, QString(60, u'd'));
    EXPECT_DOUBLE_EQ(events[1].seconds, 12.3);
    EXPECT_DOUBLE_EQ(events[2].seconds, 12.4);
    EXPECT_FALSE(file()[u"onboarding"_s][1].toObject().contains(u"detail"_s));
    // A new run starts a new clock.
    ProductDataBook reopened(path);
    reopened.setModeSource([] { return ProductDataMode::full; });
    reopened.onboarding(u"b"_s, u"shown"_s, std::nullopt, noon.addSecs(100));
    EXPECT_EQ(reopened.onboardingEvents().last().seconds, 0);
}

TEST_F(BookTest, CommandsUndoAndEdits)
{
    CommandRecord command(noon);
    command.instruction = u"Reply to Maria"_s;
    command.resultText = u"Dear Maria, call me at +1 555 123 4567"_s;
    command.insertionMode = u"added-pasted"_s;
    command.selectionSource = u"ax,copy"_s;
    command.latTotal = 1.5;
    book->record(command, CommandContext{CommandContext::Source::screen, u"Maria wrote: call +1 555 123 4567"_s}, noon);
    ProductSample sample = book->samples().first();
    // In full mode only the context is pseudonymised.
    EXPECT_EQ(sample.instruction, u"Reply to Maria"_s);
    EXPECT_EQ(sample.context, u"[Name 1] wrote: call [Phone 1]"_s);
    EXPECT_EQ(sample.command->contextSource, u"screen"_s);
    EXPECT_EQ(sample.command->contextWords, 7);
    EXPECT_EQ(sample.command->contextCut, false);
    const DayTally tally = book->days().first();
    EXPECT_EQ(tally.commands.value(u"add_after:pasted"_s), 1);
    EXPECT_EQ(tally.features.value(u"command_source:ax"_s), 1);
    EXPECT_EQ(tally.features.value(u"command_context:screen"_s), 1);
    EXPECT_EQ(tally.latency.value(u"command"_s), QList<int>{1500});

    mode = ProductDataMode::anonymized;
    book->record(command, CommandContext{CommandContext::Source::selection, u"Hi Maria"_s}, noon);
    sample = book->samples().last();
    EXPECT_EQ(sample.instruction, u"Reply to [Name 1]"_s);
    EXPECT_EQ(sample.result, u"Dear [Name 1], call me at [Phone 1]"_s);
    EXPECT_EQ(sample.context, u"Hi [Name 1]"_s);

    // A blank context gives no context facts; no instruction, no sample.
    book->record(command, CommandContext{CommandContext::Source::clipboard, u"  \n"_s}, noon);
    EXPECT_EQ(book->samples().last().command->contextSource, std::nullopt);
    CommandRecord silent(noon);
    silent.error = u"needsSelection"_s;
    book->record(silent, std::nullopt, noon);
    EXPECT_EQ(book->samples().size(), 3);
    EXPECT_EQ(book->days().first().errors.value(u"command:needsselection"_s), 1);

    book->commandUndone(noon);
    const auto samples = book->samples();
    EXPECT_TRUE(samples[2].command->undone);
    EXPECT_FALSE(samples[1].command->undone);
    EXPECT_EQ(book->days().first().counts.value(u"command_undo"_s), 1);

    book->record(spoken(u"abc"_s), false, {}, noon);
    book->record(spoken(u"defg"_s), false, {}, noon);
    book->edited(u"xyz"_s, 0, noon);
    EXPECT_EQ(book->days().first().counts.value(u"edited_after_insert"_s), 0);
    book->edited(u"xyz"_s, 3, noon);
    EXPECT_EQ(book->samples()[3].dictation->editedWords, 3);
    EXPECT_EQ(book->samples()[4].dictation->editedWords, std::nullopt);
    EXPECT_EQ(book->days().first().counts.value(u"edited_words"_s), 3);
}

TEST_F(BookTest, ModeChangesAndClear)
{
    book->record(spoken(u"Call Maria"_s), false, {}, noon);
    book->modeChanged(ProductDataMode::anonymized);
    EXPECT_EQ(book->samples().first().final, u"Call [Name 1]"_s);
    const auto once = book->samples();
    book->modeChanged(ProductDataMode::anonymized);
    EXPECT_EQ(book->samples(), once);
    book->modeChanged(ProductDataMode::full);
    EXPECT_EQ(book->samples(), once);
    book->modeChanged(ProductDataMode::off);
    EXPECT_EQ(book->state(), ProductDataBook::State{});
    EXPECT_EQ(bookStateFromJson(QJsonDocument(file()).toJson()), ProductDataBook::State{});
    book->record(spoken(u"x"_s), false, {}, noon);
    book->clear();
    EXPECT_EQ(ProductDataBook(path).state(), ProductDataBook::State{});
}

TEST_F(BookTest, AFileThatDoesNotParseIsKeptAside)
{
    book->record(spoken(u"x"_s), false, {}, noon);
    QJsonObject broken = file();
    broken.remove(u"sampleDay"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(broken).toJson());
    }
    ProductDataBook reopened(path);
    reopened.setModeSource([] { return ProductDataMode::full; });
    EXPECT_EQ(reopened.state(), ProductDataBook::State{});
    reopened.record(spoken(u"y"_s), false, {}, noon);
    QFile aside(path + u".bad"_s);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(aside.readAll()).object(), broken);

    // Without "contextCharsToday" the file still loads.
    QJsonObject old = file();
    old.remove(u"contextCharsToday"_s);
    EXPECT_EQ(bookStateFromJson(QJsonDocument(old).toJson())->contextCharsToday, std::nullopt);
}

TEST(BookFile, NameStaysInTheSupportFolder)
{
    const auto name = [](const QString& suite) {
        QProcessEnvironment env;
        env.insert(u"TOVIK_DEFAULTS_SUITE"_s, suite);
        return ProductDataBook::fileName(env);
    };
    EXPECT_EQ(ProductDataBook::fileName(QProcessEnvironment()), u"product-data.json"_s);
    EXPECT_EQ(name(u"qa1"_s), u"product-data-qa1.json"_s);
    EXPECT_EQ(name(QString()), u"product-data.json"_s);
    EXPECT_EQ(name(u"../../etc/x"_s), u"product-data.json"_s);
    EXPECT_EQ(name(u"a/b"_s), u"product-data.json"_s);
}

} // namespace
} // namespace tovik
