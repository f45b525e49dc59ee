#include "app/command_page/command_page_model.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/library_pages/library_pages.h"
#include "app/main_window/main_model_fixture.h"
#include "app/main_window/main_view.h"
#include "app/render/command_renders.h"
#include "app/snippets_page/snippets_page_model.h"
#include "app/style_page/style_page_model.h"
#include "core/command/command_settings.h"
#include "core/settings/tovik_settings.h"
#include "core/text/dictation_style.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using namespace tovik::ui;

// The window on the Command Mode section, found and clicked by accessible names.
class CommandPageViewTest : public MainModelTest {
protected:
    void SetUp() override
    {
        MainModelTest::SetUp();
        makeModel();
        ASSERT_TRUE(waitLoaded());
        model->setSection(MainSection::commandMode);
        pages = std::make_unique<LibraryPages>(*model);
        m_host = std::make_unique<ViewHost>([this] {
            MainViewActions actions;
            actions.library = pages.get();
            return MainView(*model, account, actions);
        });
        m_host->watch(model.get(), &MainModel::changed);
        m_host->watch(pages->commandMode.get(), &CommandModePageModel::changed);
        m_host->resize(1440, 2200);
        m_host->renderNow();
    }
    void TearDown() override
    {
        m_host.reset();
        pages.reset();
        MainModelTest::TearDown();
    }
    CommandModePageModel& page() { return *pages->commandMode; }
    const AccessibilityNode* find(const QString& label)
    {
        m_host->invalidate();
        m_host->renderNow();
        return findAccessible(m_host->accessibilityTree(), label);
    }
    // The first element of a role with that label, depth first.
    static const AccessibilityNode* withRole(const AccessibilityNode& node, const QString& label, const QString& role)
    {
        if (node.label == label && node.role == role)
            return &node;
        for (const AccessibilityNode& child : node.children)
            if (const AccessibilityNode* found = withRole(child, label, role))
                return found;
        return nullptr;
    }
    // The pointer rests on the element, as a user's would before clicking what it shows.
    void hover(const QString& label)
    {
        const AccessibilityNode* node = find(label);
        ASSERT_TRUE(node) << label.toStdString();
        m_host->pointerMove(node->frame.center());
        m_host->renderNow();
    }
    void click(const QString& label, const QString& role = QString())
    {
        find(label);
        const AccessibilityNode* node = role.isEmpty() ? find(label) : withRole(m_host->accessibilityTree(), label, role);
        ASSERT_TRUE(node) << label.toStdString();
        const QPointF p = node->frame.center();
        m_host->pointerMove(p);
        m_host->pointerPress(p);
        m_host->pointerRelease(p);
        m_host->renderNow();
    }
    std::unique_ptr<LibraryPages> pages;
    std::unique_ptr<ViewHost> m_host;
};

TEST_F(CommandPageViewTest, PhrasesAndReworkChangeTheAnswer)
{
    EXPECT_TRUE(find(u"Read the email on screen, wrote at your cursor"_s));
    click(u"\u201CSummarize this\u201D"_s);
    EXPECT_EQ(page().phrase(), Phrase::summary);
    EXPECT_TRUE(find(u"Medium, in English. Tone and sign off don\u2019t apply to a summary."_s));
    click(u"\u201CIn Spanish\u201D"_s);
    EXPECT_EQ(TovikSettings::commandPersonalization().replyLanguage, u"Spanish"_s);
    EXPECT_TRUE(find(u"Medium, in Spanish. Tone and sign off don\u2019t apply to a summary."_s));
    click(u"Text selected"_s);
    EXPECT_EQ(page().mode(), TryMode::selected);
}

// In a laptop's window the personalization card goes under the playground, never past the
// page's edge: the playground's key hints and phrase chips do not shrink below their width.
TEST_F(CommandPageViewTest, TheCardStaysInsideTheWindowAtEveryWidth)
{
    for (const double width : {1440.0, 1280.0, 1152.0, 940.0}) {
        m_host->resize(int(width), 2400);
        const AccessibilityNode* card = find(u"Shapes every answer"_s);
        const AccessibilityNode* playground = find(u"Text selected"_s);
        ASSERT_TRUE(card && playground) << width;
        EXPECT_LE(card->frame.right(), width - 40) << width << ": inside the page's margin";
        EXPECT_LE(playground->frame.right(), card->frame.left() > playground->frame.right() ? card->frame.left() : width)
            << width;
        if (width == 1440.0) {
            EXPECT_GT(card->frame.left(), playground->frame.right()) << "beside the playground where there is room";
        }
    }
}

TEST_F(CommandPageViewTest, ReadTheScreenSwitchStoresAndBlocks)
{
    click(u"Read the screen"_s, u"switch"_s);
    EXPECT_FALSE(TovikSettings::readScreen());
    EXPECT_TRUE(find(u"Nothing to work with"_s));
    EXPECT_FALSE(find(u"\u201CShorter\u201D"_s)) << "no follow-ups without an answer";
    TovikSettings::defaults().setBool(u"contextAwareness"_s, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(find(u"Nothing is selected and Context awareness is off, so Tovik can\u2019t read the screen. Select the "
                     "email, or turn Context awareness on in Settings."_s));
}

TEST_F(CommandPageViewTest, AddEditAndDeleteSavedCommands)
{
    click(u"Add command"_s);
    ASSERT_TRUE(page().editing());
    EXPECT_TRUE(find(u"New command"_s));
    click(u"Cancel"_s);
    EXPECT_FALSE(page().editing());
    EXPECT_EQ(page().saved(), SavedCommand::starters());

    hover(u"edit:starter.politeNo"_s);
    click(u"edit:starter.politeNo"_s);
    ASSERT_TRUE(page().editing());
    EXPECT_EQ(page().editing()->id, u"starter.politeNo"_s);
    EXPECT_TRUE(find(u"Edit command"_s));
    click(u"Save"_s);
    EXPECT_FALSE(TovikSettings::savedCommands().at(2).starter);
    EXPECT_EQ(model->toast()->text, u"Saved"_s);

    hover(u"delete:starter.politeNo"_s);
    click(u"delete:starter.politeNo"_s);
    EXPECT_EQ(TovikSettings::savedCommands().size(), 5);
    EXPECT_EQ(model->toast()->text, u"Deleted Polite no"_s);
}

TEST(CommandRenders, WritesThePageFilesInAScratchStore)
{
    TovikSettings::defaults().removePersistentDomain();
    TovikSettings::setReadScreen(true);
    QTemporaryDir dir;
    const QDir folder(dir.filePath(u"a/b"_s));
    QDir().mkpath(folder.absolutePath());
    ASSERT_TRUE(CommandSnapshots::page(folder));
    for (const char* name : {"command", "command-hover", "command-selected-summary", "command-add", "command-edit",
                             "command-screen-off"})
        EXPECT_TRUE(QFileInfo(folder.filePath(QString::fromLatin1(name) + u".png"_s)).size() > 0) << name;
    EXPECT_TRUE(TovikSettings::readScreen()) << "the user's own choice stays";
    EXPECT_FALSE(TovikSettings::defaults().data(u"commandPersonalization"_s));
    TovikSettings::defaults().removePersistentDomain();
}

// The running window's new scenario reaches the library's models: each takes its own part,
// and one that names none of them leaves what the user set.
TEST_F(CommandPageViewTest, TheWindowsScenarioReachesTheLibraryModels)
{
    page().setMode(TryMode::selected);
    RenderScenario other = model->scenario();
    other.history.original = true;
    model->setScenario(other);
    EXPECT_EQ(page().mode(), TryMode::selected);

    RenderScenario shot = other;
    shot.command = {.phrase = Phrase::translate};
    shot.dictionary = {.pinned = true, .tab = u"Learned"_s};
    shot.snippets = {.pinned = true, .tab = u"Most used"_s};
    shot.style = {.pinned = true, .tab = StyleTab::cleanup(), .apps = true};
    model->setScenario(shot);
    EXPECT_EQ(page().mode(), TryMode::nothing);
    EXPECT_EQ(page().phrase(), Phrase::translate);
    EXPECT_EQ(pages->dictionary->tab(), u"Learned"_s);
    EXPECT_EQ(pages->snippets->tab(), u"Most used"_s);
    EXPECT_TRUE(pages->style->appsOpen());
    // A pinned page stores nothing.
    pages->style->choose(u"light"_s);
    EXPECT_FALSE(TovikSettings::defaults().string(DictationStyle::cleanupKey()).has_value());
}

} // namespace
} // namespace tovik::test
