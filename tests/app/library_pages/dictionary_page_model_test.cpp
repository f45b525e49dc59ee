#include "library_fixture.h"

#include "app/design/svg_icon.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/dictionary_page/word_editor.h"
#include "core/text/unicode_text.h"
#include "core/text/text_settings.h"

#include <csignal>
#include <sys/stat.h>
#include <thread>

namespace tovik::test {
namespace {

using design::SVGIcon;
using Entry = DictionaryBook::Entry;

class DictionaryPageTest : public LibraryTest {
protected:
    std::unique_ptr<DictionaryPageModel> page(DictionaryScenario scenario = {})
    {
        return std::make_unique<DictionaryPageModel>(*model, std::move(scenario));
    }
    QStringList shownWords(const DictionaryPageModel& p)
    {
        QStringList words;
        for (const Entry& e : p.shown())
            words.append(e.word);
        return words;
    }
    // Waits for the import under way to publish a plan or an error.
    bool loaded(DictionaryPageModel& p)
    {
        return waitUntil([&] { return p.importPlan() || p.importError(); });
    }
};

TEST_F(DictionaryPageTest, TabsSearchAndSortPickTheRows)
{
    TovikSettings::setDictionary({QStringLiteral("Café"), QStringLiteral("banana"), QStringLiteral("Apple")});
    TovikSettings::setLearnedWords({QStringLiteral("banana")});
    TovikSettings::setFixRules({{QStringLiteral("kaffee"), QStringLiteral("Café"), QDateTime::currentDateTimeUtc()}});
    auto p = page();
    struct Case {
        const char* name;
        QString tab;
        QString query;
        bool alphabetical;
        QStringList rows;
    };
    const QList<Case> cases = {
        {"all in stored order", u"All"_s, {}, false, {u"Café"_s, u"banana"_s, u"Apple"_s}},
        {"added by you", u"Added by you"_s, {}, false, {u"Café"_s, u"Apple"_s}},
        {"learned", u"Learned"_s, {}, false, {u"banana"_s}},
        {"a to z ignores case", u"All"_s, {}, true, {u"Apple"_s, u"banana"_s, u"Café"_s}},
        {"search folds case and accents", u"All"_s, u"  CAFE "_s, false, {u"Café"_s}},
        {"search finds a fix form", u"All"_s, u"kaff"_s, false, {u"Café"_s}},
    };
    for (const Case& c : cases) {
        p->setTab(c.tab);
        p->setQuery(c.query);
        if (p->alphabetical() != c.alphabetical)
            p->toggleAlphabetical();
        EXPECT_EQ(shownWords(*p), c.rows) << c.name;
    }
}

TEST_F(DictionaryPageTest, EmptyAndCountLines)
{
    auto p = page();
    EXPECT_EQ(p->emptyLine(), u"Nothing here yet. Add the names you say often: friends, your company, your team."_s);
    p->setQuery(u" zed "_s);
    EXPECT_EQ(p->emptyLine(), u"No words match \u201Czed\u201D."_s);
    TovikSettings::setDictionary({u"Acme"_s});
    TovikSettings::setLearnedWords({u"acme"_s});
    p->setQuery({});
    p->reload();
    EXPECT_EQ(p->countLine(), u"1 word. Tovik also learns from the ones you correct."_s);
    p->setTab(u"Added by you"_s);
    EXPECT_EQ(p->emptyLine(), u"Every word here so far came from your corrections."_s);
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many.append(u"w%1"_s.arg(i));
    TovikSettings::setDictionary(many);
    p->reload();
    EXPECT_TRUE(p->countLine().startsWith(QLocale().toString(1000) + u" words."_s));
}

TEST_F(DictionaryPageTest, SavingStoresForTheNextDictationAndReportsWhatHappened)
{
    auto p = page();
    p->save(WordDraft{.word = u"  Brelvik "_s});
    EXPECT_EQ(TovikSettings::dictionary(), QStringList{u"Brelvik"_s});
    // The speech engines read their key terms from the settings at each dictation.
    EXPECT_TRUE(TovikSettings::vocabulary().contains(u"Brelvik"_s));
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->text, u"Added \u201CBrelvik\u201D to your Dictionary"_s);
    EXPECT_EQ(model->toast()->icon, SVGIcon::check());

    p->save(WordDraft{.word = u"Orvane"_s, .fix = true, .heard = u"or vain,"_s});
    ASSERT_EQ(TovikSettings::fixRules().size(), 1);
    EXPECT_EQ(TovikSettings::fixRules().first().heard, u"or vain"_s);

    // Editing replaces the first fix and keeps the others.
    const Entry orvane = p->entries().first();
    p->save(WordDraft{.original = orvane, .word = u"Orvane"_s, .fix = true, .heard = u"oar vane"_s});
    EXPECT_EQ(p->entries().first().fixes, QStringList{u"oar vane"_s});
    EXPECT_EQ(model->toast()->text, u"Saved \u201COrvane\u201D"_s);
}

TEST_F(DictionaryPageTest, AFullDictionaryRefusesWithTheFailureMark)
{
    QStringList words;
    for (int i = 0; i < 1000; ++i)
        words.append(u"w%1"_s.arg(i));
    TovikSettings::setDictionary(words);
    auto p = page();
    p->save(WordDraft{.word = u"Newword"_s});
    EXPECT_EQ(TovikSettings::dictionary().size(), 1000);
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->text, DictionaryBook::fullLine());
    EXPECT_NE(model->toast()->icon, SVGIcon::check());
}

TEST_F(DictionaryPageTest, RemovingKeepsTheOtherSelectionAndCounts)
{
    TovikSettings::setDictionary({u"a1"_s, u"b2"_s, u"c3"_s});
    auto p = page();
    const QList<Entry> rows = p->entries();
    p->toggle(rows.at(0));
    p->toggle(rows.at(1));
    p->remove({rows.at(0)});
    EXPECT_EQ(p->selected(), QSet<QString>{u"b2"_s});
    EXPECT_EQ(model->toast()->text, u"Removed \u201Ca1\u201D"_s);
    EXPECT_EQ(model->toast()->icon, SVGIcon::trash());
    p->toggle(p->entries().at(1));
    p->removeSelected();
    EXPECT_EQ(TovikSettings::dictionary(), QStringList{});
    EXPECT_EQ(model->toast()->text, u"Removed 2 words"_s);
    p->setTab(u"Learned"_s);
    EXPECT_TRUE(p->selected().isEmpty());
}

TEST_F(DictionaryPageTest, PresetsStoreNoFlag)
{
    auto p = page(DictionaryScenario{.pinned = true});
    p->closeBanner();
    EXPECT_TRUE(p->bannerClosed());
    EXPECT_FALSE(TovikSettings::defaults().boolean(u"dictionaryBannerClosed"_s));
    p->save(WordDraft{.word = u"Kept"_s});
    EXPECT_TRUE(TovikSettings::dictionary().isEmpty());

    auto real = page();
    real->closeBanner();
    EXPECT_TRUE(TovikSettings::defaults().boolean(u"dictionaryBannerClosed"_s));
    EXPECT_TRUE(page()->bannerClosed());
}

TEST_F(DictionaryPageTest, AFixWordRequestOpensTheEditorOnAppear)
{
    auto p = page();
    model->go({MainSection::dictionary, LibraryRequest::fixWord});
    p->appear();
    ASSERT_TRUE(p->editor());
    EXPECT_TRUE(p->editor()->fix);
    EXPECT_FALSE(model->route().target);
    model->go({MainSection::dictionary, LibraryRequest::snippet});
    p->setEditor(std::nullopt);
    p->appear();
    EXPECT_FALSE(p->editor());
    ASSERT_TRUE(model->route().targetAs<LibraryRequest>());
    EXPECT_EQ(*model->route().targetAs<LibraryRequest>(), LibraryRequest::snippet);
}

TEST_F(DictionaryPageTest, ImportsReviewThenAdd)
{
    auto p = page();
    p->openImport();
    p->load(file(u"words.csv"_s, "Quillbase\nZentra,zen tra\n"));
    ASSERT_TRUE(loaded(*p));
    ASSERT_TRUE(p->importPlan());
    EXPECT_EQ(p->importStep(), 2);
    EXPECT_EQ(p->reviewLine(*p->importPlan()).left(15), u"From words.csv"_s + (p->importPlan()->rules.isEmpty() ? u"."_s : u":"_s));
    p->applyImport(*p->importPlan());
    EXPECT_FALSE(p->importing());
    EXPECT_TRUE(TovikSettings::dictionary().contains(u"Quillbase"_s));
    EXPECT_TRUE(model->toast()->text.startsWith(u"Added "_s));
}

TEST_F(DictionaryPageTest, ImportFailuresStayInTheCard)
{
    const QByteArray limit(DictionaryImport::maxBytes, 'a');
    struct Case {
        const char* name;
        QString path;
        std::optional<QString> error;
    };
    const QList<Case> cases = {
        {"missing file", dir.filePath(u"gone.txt"_s), u"Tovik couldn't open that file."_s},
        {"one byte over", file(u"big.txt"_s, limit + "a"), u"That file is over 3 MB. Try a shorter list."_s},
        {"exactly the limit is read", file(u"edge.txt"_s, QByteArray(limit).replace(0, 6, "Word\n\n")), std::nullopt},
        {"no words", file(u"empty.txt"_s, "\n\n"), u"No words in that file. One word or name per line, please."_s},
    };
    for (const Case& c : cases) {
        auto p = page();
        p->openImport();
        p->load(c.path);
        ASSERT_TRUE(loaded(*p)) << c.name;
        EXPECT_EQ(p->importError(), c.error) << c.name;
        EXPECT_EQ(p->importStep(), c.error ? 1 : 2) << c.name;
    }
}

TEST_F(DictionaryPageTest, AFifoIsReadNoFurtherThanTheLimit)
{
    const QString path = dir.filePath(u"pipe.txt"_s);
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The writer meets a closed pipe once the reader has had enough.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    // A writer that would go on for ever: the reader stops one byte past the limit.
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        FILE* f = std::fopen(QFile::encodeName(path).constData(), "w");
        const std::string line(4096, 'x');
        while (f && !stop && std::fwrite(line.data(), 1, line.size(), f) == line.size()) {
        }
        if (f)
            std::fclose(f);
    });
    auto p = page();
    p->load(path);
    const bool done = loaded(*p);
    stop = true;
    writer.join();
    std::signal(SIGPIPE, previous);
    ASSERT_TRUE(done);
    EXPECT_EQ(p->importError(), u"That file is over 3 MB. Try a shorter list."_s);
}

TEST_F(DictionaryPageTest, ApplyingChecksTheCapAgainstWhatIsStoredThen)
{
    QStringList words;
    for (int i = 0; i < 998; ++i)
        words.append(u"w%1"_s.arg(i));
    TovikSettings::setDictionary(words);
    auto p = page();
    p->load(file(u"names.txt"_s, "Alda\nBrin\n"));
    ASSERT_TRUE(loaded(*p));
    ASSERT_EQ(p->importPlan()->words.size(), 2);
    // Meanwhile another part of the program filled the dictionary.
    TovikSettings::setDictionary(words + QStringList{u"x1"_s, u"x2"_s});
    p->applyImport(*p->importPlan());
    EXPECT_EQ(TovikSettings::dictionary().size(), 1000);
    EXPECT_FALSE(TovikSettings::dictionary().contains(u"Alda"_s));
}

TEST_F(DictionaryPageTest, ReviewLines)
{
    auto p = page();
    DictionaryImport::Plan plan;
    plan.words = {u"a"_s};
    EXPECT_EQ(p->reviewLine(plan), u"From words.csv."_s);
    plan.rules = {{u"x"_s, u"a"_s, {}}, {u"y"_s, u"a"_s, {}}};
    plan.already = 24;
    plan.skipped = 1;
    EXPECT_EQ(p->reviewLine(plan), u"From words.csv: 2 fixes for words Tovik mishears, 24 already there, 1 line left out."_s);
    DictionaryImport::Plan over;
    over.words = {u"b"_s};
    over.overCap = 40;
    EXPECT_EQ(p->reviewLine(over), u"From words.csv. 40 more didn't fit. "_s + DictionaryBook::fullLine());
}

TEST_F(DictionaryPageTest, AcceptingTheLastSuggestionIsCaughtUp)
{
    scenario.window.suggestions = QList<DictionarySuggestions::Suggestion>{{u"Quarn"_s, u"kuarn"_s, 3, {}}};
    makeModel();
    ASSERT_TRUE(waitLoaded());
    model->refreshSuggestions();
    auto p = page();
    EXPECT_EQ(p->suggestLine(), u"Heard in your dictations"_s);
    p->addSuggestion(model->suggestions().first());
    EXPECT_TRUE(model->suggestions().isEmpty());
    EXPECT_EQ(p->suggestLine(), u"All caught up"_s);
    // Under the preset suggestions nothing is stored.
    EXPECT_TRUE(TovikSettings::dictionary().isEmpty());
    model->refreshSuggestions();
    EXPECT_FALSE(p->caughtUp());
}

TEST_F(DictionaryPageTest, BannerWordsFallBackToSamples)
{
    TovikSettings::setDictionary({u"one"_s, u"two"_s});
    EXPECT_NE(page()->bannerWords(), (QStringList{u"one"_s, u"two"_s}));
    EXPECT_EQ(page()->bannerWords().size(), 5);
    TovikSettings::setDictionary({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s});
    EXPECT_EQ(page()->bannerWords(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
}

TEST(WordProblem, Cases)
{
    const QList<Entry> entries = {{u"ACME"_s, false, {}, 0}, {u"Paris"_s, false, {}, 1}};
    const Entry acme = entries.first();
    struct Case {
        const char* name;
        WordDraft draft;
        std::optional<QString> problem;
    };
    const QList<Case> cases = {
        {"blank word", WordDraft{.word = u"   "_s}, QString()},
        {"taken ignoring case", WordDraft{.word = u" Acme"_s}, u"Already in your Dictionary."_s},
        {"fix with no heard form", WordDraft{.word = u"Zed"_s, .fix = true}, QString()},
        {"heard differs in case", WordDraft{.word = u"Paris2"_s, .fix = true, .heard = u"paris2"_s}, std::nullopt},
        {"same word", WordDraft{.word = u"Zed"_s, .fix = true, .heard = u"Zed,"_s}, u"That's the same word."_s},
        {"a new fix for a stored word", WordDraft{.word = u"Paris"_s, .fix = true, .heard = u"pari"_s}, std::nullopt},
        {"an entry never conflicts with itself", WordDraft{.original = acme, .word = u"Acme"_s}, std::nullopt},
        {"editing into another word", WordDraft{.original = acme, .word = u"paris"_s, .fix = true, .heard = u"x"_s},
         u"Already in your Dictionary."_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordProblem(c.draft, entries), c.problem) << c.name;
}

} // namespace
} // namespace tovik::test
