#include "library_fixture.h"

#include "app/components/modal_presentation.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/dictionary_page/dictionary_view.h"
#include "app/render/library_snapshots.h"
#include "app/snippets_page/snippets_page_model.h"
#include "app/snippets_page/snippets_view.h"
#include "app/style_page/style_page_model.h"
#include "app/style_page/style_view.h"
#include "ui/access/accessibility.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/view_host.h"
#include "core/text/text_settings.h"

#include <QDir>

namespace tovik::test {
namespace {

using namespace tovik::ui;

// One page hosted as the window shows it, found and clicked by its accessible names.
class LibraryViewTest : public LibraryTest {
protected:
    void host(std::function<View()> root)
    {
        m_host = std::make_unique<ViewHost>(std::move(root));
        m_host->resize(1100, 1400);
        m_host->renderNow();
    }
    void TearDown() override
    {
        m_host.reset();
        LibraryTest::TearDown();
    }
    const AccessibilityNode* find(const QString& label)
    {
        m_host->invalidate();
        m_host->renderNow();
        return findAccessible(m_host->accessibilityTree(), label);
    }
    void click(const QString& label)
    {
        const AccessibilityNode* node = find(label);
        ASSERT_TRUE(node) << label.toStdString();
        const QPointF p = node->frame.center();
        m_host->pointerMove(p);
        m_host->pointerPress(p);
        m_host->pointerRelease(p);
        m_host->renderNow();
    }
    static const AccessibilityNode* textNamed(const AccessibilityNode& node, const QString& label)
    {
        if (node.role == u"text"_s && node.label == label)
            return &node;
        for (const AccessibilityNode& child : node.children)
            if (const AccessibilityNode* found = textNamed(child, label))
                return found;
        return nullptr;
    }
    std::unique_ptr<ViewHost> m_host;
};

TEST_F(LibraryViewTest, SelectingAWordAndDeletingItChangesTheStore)
{
    TovikSettings::setDictionary({u"Kanvos"_s, u"Vallebruna"_s});
    DictionaryPageModel page(*model);
    host([&page] { return DictionaryView(page); });
    m_host->watch(&page, &DictionaryPageModel::changed);
    click(u"Kanvos"_s);
    EXPECT_TRUE(find(u"Delete 1"_s));
    click(u"Delete 1"_s);
    EXPECT_EQ(TovikSettings::dictionary(), QStringList{u"Vallebruna"_s});
    EXPECT_FALSE(find(u"Kanvos"_s));
}

TEST_F(LibraryViewTest, AddSnippetOpensTheEditor)
{
    SnippetsPageModel page(*model);
    host([&page] { return SnippetsView(page); });
    m_host->watch(&page, &SnippetsPageModel::changed);
    EXPECT_TRUE(find(u"No snippets yet. Pick a cue you wouldn't say otherwise, like \u201Cmy calendar link\u201D, so Tovik "
                     "only swaps it when you mean it."_s));
    click(u"Add snippet"_s);
    ASSERT_TRUE(page.editor());
    EXPECT_TRUE(find(u"Add a snippet"_s));
}

TEST_F(LibraryViewTest, PickingAToneCardStoresIt)
{
    StylePageModel page;
    host([&page] { return StyleView(page); });
    m_host->watch(&page, &StylePageModel::changed);
    click(u"Formal, Capitals and full punctuation"_s);
    EXPECT_EQ(TovikSettings::defaults().string(u"style.tone.personal"_s), u"formal"_s);
    const AccessibilityNode* card = find(u"Formal, Capitals and full punctuation"_s);
    ASSERT_TRUE(card);
    EXPECT_TRUE(hasTrait(card->traits, Trait::Selected));
}

// The tip stands in the host's panel while the pointer is on the icon: the card keeps its
// size, so the icon stays under the pointer.
TEST_F(LibraryViewTest, TheFixTipOpensOnTheIconAloneAndLeavesTheCardItsSize)
{
    DictionaryPageModel page(*model);
    host([&page] { return components::modalHost(DictionaryView(page)); });
    m_host->watch(&page, &DictionaryPageModel::changed);
    m_host->show(); // the panel shows over a window on screen
    page.setEditor(WordDraft{.fix = true});
    const auto frameOf = [this](const QString& label) {
        find(label);
        const AccessibilityNode* text = textNamed(m_host->accessibilityTree(), label);
        return text ? text->frame : QRectF();
    };
    const QRectF title = frameOf(u"Fix a word Tovik mishears"_s);
    const QRectF field = frameOf(u"Tovik hears"_s);
    ASSERT_FALSE(title.isEmpty() || field.isEmpty());
    const QPointF onTitle = title.center();
    // The icon is drawn 8 points after the title, 15 points wide.
    const QPointF onIcon(title.right() + 8 + 7.5, title.center().y());

    m_host->pointerMove(onTitle);
    m_host->renderNow();
    EXPECT_EQ(m_host->popups().panel(), nullptr) << "the title is not the icon";
    m_host->pointerMove(onIcon);
    m_host->renderNow();
    EXPECT_NE(m_host->popups().panel(), nullptr);
    EXPECT_EQ(frameOf(u"Tovik hears"_s), field);
    EXPECT_EQ(frameOf(u"Fix a word Tovik mishears"_s), title);
    m_host->pointerMove({4, 4});
    m_host->renderNow();
    EXPECT_EQ(m_host->popups().panel(), nullptr);
}

TEST_F(LibraryViewTest, TheRenderSetWritesItsFilesAndLeavesTheSettingsAlone)
{
    TovikSettings::setDictionary({u"Mine"_s});
    QTemporaryDir out;
    render::renderLibrary(QDir(out.path()));
    QStringList written = QDir(out.path()).entryList({u"*.png"_s}, QDir::Files, QDir::Name);
    QStringList expected;
    for (const QString& name : render::libraryRenderNames())
        expected.append(name + u".png"_s);
    std::sort(expected.begin(), expected.end());
    // Dictionary 13, Snippets 8, Style 7 and History 10.
    EXPECT_EQ(expected.size(), 38);
    EXPECT_TRUE(expected.contains(u"history-command.png"_s));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(TovikSettings::dictionary(), QStringList{u"Mine"_s});
    EXPECT_TRUE(TovikSettings::snippets().isEmpty());
}

} // namespace
} // namespace tovik::test
