#include "app/snippets_page/snippets_view.h"

#include "app/components/gallery_banner.h"
#include "app/components/page_banners.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/library_pages/library_page_view.h"
#include "app/snippets_page/snippet_editor.h"
#include "app/snippets_page/snippet_import_view.h"
#include "app/snippets_page/snippet_line.h"
#include "app/snippets_page/snippets_page_model.h"
#include "ui/text/text_view.h"

#include <QLocale>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using namespace tovik::components;

namespace {

QString usesText(qint64 uses)
{
    if (uses == 0)
        return QStringLiteral("new");
    if (uses == 1)
        return QStringLiteral("used once");
    return QStringLiteral("used ") + QLocale().toString(uses) + QStringLiteral(" times");
}

View rowContent(const Snippet& snippet)
{
    std::vector<View> parts = SnippetLine(snippet);
    parts.back() = parts.back().truncationMode(TruncationMode::Tail).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    parts.push_back(Text(usesText(snippet.uses))
                        .font(Fonts::calmCaption())
                        .foregroundStyle(Calm::text3())
                        .fixedSize()
                        .padding(Edge::Leading, 16));
    return HStack(VAlign::Center, 12, std::move(parts));
}

View banner(SnippetsPageModel& page)
{
    GalleryBanner b = PageBanners::snippets(
        page.bannerExamples(),
        BannerButtonSpec{QStringLiteral("Add a snippet"), [&page] { page.setEditor(SnippetsPageModel::fresh()); }},
        [&page] { page.closeBanner(); });
    return b.body();
}

View content(SnippetsPageModel& page)
{
    std::vector<View> parts{LibraryPageView::tabs(page, QStringLiteral("Search snippets"))};
    if (!page.bannerClosed())
        parts.push_back(banner(page).fixedSize(false, true).padding(Edge::Top, 32));
    parts.push_back(LibraryPageView::list(page, page.emptyLine(), 64, rowContent).padding(Edge::Top, 32));
    return VStack(HAlign::Leading, 0, std::move(parts));
}

View editor(SnippetsPageModel& page, const Snippet& editing)
{
    QList<Snippet> others;
    bool stored = false;
    for (const Snippet& s : page.entries()) {
        if (s.id == editing.id)
            stored = true;
        else
            others.append(s);
    }
    return SnippetEditor{
        .snippet = Binding<Snippet>{[&page] { return page.editor().value_or(Snippet{}); },
                                    [&page](const Snippet& s) { page.setEditor(s); }},
        .others = others,
        .isNew = !stored,
        .onSave = [&page](const Snippet& s) { page.save(s); },
    }
        .body();
}

} // namespace

View SnippetsView(SnippetsPageModel& page)
{
    return LibraryPageView::body(page, {
                                           .title = QStringLiteral("Snippets"),
                                           .accessory = LibraryPageView::titleButtons(
                                               [&page] { page.openImport(); }, QStringLiteral("Add snippet"),
                                               [&page] { page.setEditor(SnippetsPageModel::fresh()); }),
                                           .content = content(page),
                                           .editor = [&page](const Snippet& editing) { return editor(page, editing); },
                                           .importCard = [&page] { return SnippetImportCard(page); },
                                       });
}

} // namespace tovik
