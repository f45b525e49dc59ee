#include "library_fixture.h"

#include "app/design/svg_icon.h"
#include "app/snippets_page/snippet_editor.h"
#include "app/snippets_page/snippets_page_model.h"
#include "core/text/text_settings.h"

namespace tovik::test {
namespace {

using design::SVGIcon;

Snippet snippet(const QString& cue, const QString& text, qint64 uses = 0, int daysAgo = 0)
{
    return Snippet{QUuid::createUuid(), cue, text, QDateTime::currentDateTimeUtc().addDays(-daysAgo), uses};
}

class SnippetsPageTest : public LibraryTest {
protected:
    std::unique_ptr<SnippetsPageModel> page(SnippetsScenario scenario = {})
    {
        return std::make_unique<SnippetsPageModel>(*model, std::move(scenario));
    }
    QStringList cues(const SnippetsPageModel& p)
    {
        QStringList out;
        for (const Snippet& s : p.shown())
            out.append(s.trigger);
        return out;
    }
};

TEST_F(SnippetsPageTest, TabsSearchAndSort)
{
    TovikSettings::setSnippets({snippet(u"beta"_s, u"see the link"_s, 0, 0), snippet(u"Café"_s, u"x"_s, 5, 2),
                                snippet(u"Alpha"_s, u"y"_s, 5, 1)});
    auto p = page();
    EXPECT_EQ(cues(*p), (QStringList{u"beta"_s, u"Café"_s, u"Alpha"_s}));
    p->toggleAlphabetical();
    EXPECT_EQ(cues(*p), (QStringList{u"Alpha"_s, u"beta"_s, u"Café"_s}));
    // Most used: equal counts put the newer first, a never-used one last.
    p->setTab(u"Most used"_s);
    EXPECT_EQ(cues(*p), (QStringList{u"Alpha"_s, u"Café"_s, u"beta"_s}));
    p->setQuery(u" cafe "_s);
    EXPECT_EQ(cues(*p), QStringList{u"Café"_s});
    p->setQuery(u"LINK"_s);
    EXPECT_EQ(cues(*p), QStringList{u"beta"_s});
    p->setQuery(u"zz"_s);
    EXPECT_EQ(p->emptyLine(), u"No snippets match \u201Czz\u201D."_s);
}

TEST_F(SnippetsPageTest, SaveEditRemoveAndTheCap)
{
    auto p = page();
    const Snippet a = snippet(u"sign off"_s, u"Best"_s);
    p->save(a);
    EXPECT_EQ(TovikSettings::snippets().size(), 1);
    EXPECT_EQ(model->toast()->text, u"Say \u201Csign off\u201D and Tovik types it"_s);
    Snippet edited = a;
    edited.text = u"Cheers"_s;
    p->save(edited);
    EXPECT_EQ(TovikSettings::snippets().first().text, u"Cheers"_s);
    EXPECT_EQ(model->toast()->text, u"Saved \u201Csign off\u201D"_s);

    QList<Snippet> full;
    for (int i = 0; i < 500; ++i)
        full.append(snippet(u"cue %1"_s.arg(i), u"t"_s));
    TovikSettings::setSnippets(full);
    p->reload();
    p->save(snippet(u"one more"_s, u"t"_s));
    EXPECT_EQ(TovikSettings::snippets().size(), 500);
    EXPECT_EQ(model->toast()->text, SnippetImport::fullLine());
    EXPECT_NE(model->toast()->icon, SVGIcon::check());
    // Editing still works at the cap.
    Snippet first = full.first();
    first.text = u"changed"_s;
    p->save(first);
    EXPECT_EQ(TovikSettings::snippets().first().text, u"changed"_s);

    p->toggle(full.at(1));
    p->toggle(full.at(2));
    p->toggle(full.at(3));
    p->removeSelected();
    EXPECT_EQ(TovikSettings::snippets().size(), 497);
    EXPECT_EQ(model->toast()->text, u"Removed 3 snippets"_s);
    EXPECT_EQ(model->toast()->icon, SVGIcon::trash());
    EXPECT_TRUE(p->selected().isEmpty());
}

// The search reads what each row was when it was taken: a save or a removal takes the rows
// again, also on a pinned page that keeps its list in memory alone.
TEST_F(SnippetsPageTest, SearchFollowsSavesAndRemovals)
{
    for (const bool pinned : {false, true}) {
        auto p = page(SnippetsScenario{.pinned = pinned});
        const Snippet added = snippet(u"address"_s, u"Calle Ribera 14"_s);
        p->save(added);
        p->setQuery(u"ribera"_s);
        EXPECT_EQ(cues(*p), QStringList{u"address"_s}) << pinned;
        Snippet edited = added;
        edited.text = u"Rua Nova 3"_s;
        p->save(edited);
        EXPECT_TRUE(cues(*p).isEmpty()) << pinned;
        p->setQuery(u"nova"_s);
        EXPECT_EQ(cues(*p), QStringList{u"address"_s}) << pinned;
        p->remove({edited});
        EXPECT_TRUE(cues(*p).isEmpty()) << pinned;
        TovikSettings::setSnippets({});
    }
}

TEST_F(SnippetsPageTest, PresetsStoreNothing)
{
    auto p = page(SnippetsScenario{.pinned = true});
    p->closeBanner();
    p->save(snippet(u"cue"_s, u"t"_s));
    EXPECT_FALSE(TovikSettings::defaults().boolean(u"snippetsBannerClosed"_s));
    EXPECT_TRUE(TovikSettings::snippets().isEmpty());
    EXPECT_EQ(p->entries().size(), 1);
}

TEST_F(SnippetsPageTest, ImportGoesInFrontAndRechecksWhatIsStoredThen)
{
    const QList<Snippet> older = {snippet(u"old one"_s, u"a"_s), snippet(u"old two"_s, u"b"_s)};
    TovikSettings::setSnippets(older);
    auto p = page();
    p->load(file(u"snips.csv"_s, "standup,No blockers\naddress,Calle Ribera 14\nold one,again\n"));
    ASSERT_TRUE(waitUntil([&] { return p->importPlan() || p->importError(); }));
    ASSERT_TRUE(p->importPlan());
    EXPECT_EQ(p->importPlan()->already, 1);
    EXPECT_EQ(p->reviewLine(*p->importPlan()), u"From snips.csv: 1 with a cue you have already."_s);
    // Meanwhile "address" was added by hand.
    TovikSettings::setSnippets(QList<Snippet>{snippet(u"Address"_s, u"mine"_s)} + older);
    p->applyImport(*p->importPlan());
    QStringList stored;
    for (const Snippet& s : TovikSettings::snippets())
        stored.append(s.trigger);
    EXPECT_EQ(stored, (QStringList{u"standup"_s, u"Address"_s, u"old one"_s, u"old two"_s}));
    EXPECT_EQ(model->toast()->text, u"Added 2 snippets"_s);
}

TEST_F(SnippetsPageTest, AfterImportKeepsTheCap)
{
    QList<Snippet> stored;
    for (int i = 0; i < 498; ++i)
        stored.append(snippet(u"cue %1"_s.arg(i), u"t"_s));
    SnippetImport::Plan plan;
    for (int i = 0; i < 5; ++i)
        plan.snippets.append(snippet(u"new %1"_s.arg(i), u"t"_s));
    const QList<Snippet> after = snippetsAfterImport(plan, stored);
    EXPECT_EQ(after.size(), 500);
    EXPECT_EQ(after.first().trigger, u"new 0"_s);
    EXPECT_EQ(after.at(2).trigger, u"cue 0"_s);
}

TEST(SnippetEditorRules, Cases)
{
    const QList<Snippet> others = {snippet(u"calendar link"_s, u"x"_s)};
    struct Case {
        const char* name;
        QString cue;
        QString text;
        bool taken;
        bool valid;
    };
    const QList<Case> cases = {
        {"spaced and cased duplicate", u"  Calendar   Link "_s, u"t"_s, true, false},
        {"punctuation only", u"?!"_s, u"t"_s, false, false},
        {"blank text", u"new cue"_s, u" \n "_s, false, false},
        {"fine", u"new cue"_s, u"t"_s, false, true},
    };
    for (const Case& c : cases) {
        const Snippet s = snippet(c.cue, c.text);
        EXPECT_EQ(snippetCueTaken(s.trigger, others), c.taken) << c.name;
        EXPECT_EQ(snippetValid(s, others), c.valid) << c.name;
    }
    EXPECT_EQ(snippetToSave(snippet(u" cue "_s, u" text "_s)).trigger, u"cue"_s);
    EXPECT_EQ(snippetToSave(snippet(u" cue "_s, u" text "_s)).text, u" text "_s);
}

} // namespace
} // namespace tovik::test
