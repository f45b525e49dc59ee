#include "app/snippets_page/snippets_view.h"

#include "app/components/gallery_banner.h"
#include "app/components/library_entries.h"
#include "app/components/library_tabs.h"
#include "app/components/modal_presentation.h"
#include "app/components/page_banners.h"
#include "app/components/page_scaffold.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/snippets_page/snippet_editor.h"
#include "app/snippets_page/snippet_import_view.h"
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

View titleButtons(SnippetsPageModel& page)
{
    return HStack(VAlign::Center, 12,
                  {
                      CalmButton({.title = QStringLiteral("Import"),
                                  .style = CalmButtonStyle::Secondary,
                                  .action = [&page] { page.openImport(); }}),
                      CalmButton({.title = QStringLiteral("Add snippet"),
                                  .action = [&page] { page.setEditing(SnippetsPageModel::fresh()); }}),
                  });
}

std::vector<View> tools(SnippetsPageModel& page)
{
    return LibraryTools{
        .selectedCount = int(page.selected().size()),
        .removeSelected = [&page] { page.removeSelected(); },
        .searchLabel = QStringLiteral("Search snippets"),
        .searching = [&page] { return page.searching(); },
        .query = {[&page] { return page.query(); }, [&page](const QString& q) { page.setQuery(q); }},
        .setSearching = [&page](bool on) { page.setSearching(on); },
        .alphabetical = [&page] { return page.alphabetical(); },
        .toggleOrder = [&page] { page.toggleAlphabetical(); },
    }
        .body();
}

View rowContent(const Snippet& snippet)
{
    return HStack(VAlign::Center, 12,
                  {
                      Text(snippet.trigger).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()).lineLimit(1).fixedSize(),
                      CalmIcon(SVGIcon::arrowRight(), 14, 1.8).foregroundStyle(Calm::text3()),
                      Text(QString(snippet.text).replace(u'\n', u' '))
                          .font(Fonts::calmBody())
                          .foregroundStyle(Calm::text2())
                          .lineLimit(1)
                          .truncationMode(TruncationMode::Tail)
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                      Text(usesText(snippet.uses))
                          .font(Fonts::calmCaption())
                          .foregroundStyle(Calm::text3())
                          .fixedSize()
                          .padding(Edge::Leading, 16),
                  });
}

View list(SnippetsPageModel& page)
{
    const QList<Snippet> shown = page.shown();
    std::vector<QString> ids;
    ids.reserve(size_t(shown.size()));
    for (const Snippet& snippet : shown)
        ids.push_back(snippet.id.toString());
    return LibraryEntries{
        .emptyLine = page.emptyLine(),
        .rowHeight = 64,
        .ids = ids,
        .entry = [&page, shown](int index) {
            const Snippet& snippet = shown.at(index);
            return LibraryEntry{.id = snippet.id.toString(),
                                .label = snippet.trigger,
                                .selected = page.selected().contains(snippet.id),
                                .content = rowContent(snippet),
                                .edit = [&page, snippet] { page.setEditing(snippet); },
                                .remove = [&page, snippet] { page.remove({snippet}); },
                                .toggle = [&page, snippet] { page.toggle(snippet); }};
        },
    }
        .body();
}

View banner(SnippetsPageModel& page)
{
    GalleryBanner b = PageBanners::snippets(
        page.bannerExamples(),
        BannerButtonSpec{QStringLiteral("Add a snippet"), [&page] { page.setEditing(SnippetsPageModel::fresh()); }},
        [&page] { page.closeBanner(); });
    return b.body();
}

View content(SnippetsPageModel& page)
{
    std::vector<View> parts{LibraryTabs(std::vector<QString>(SnippetsPageModel::tabs().begin(), SnippetsPageModel::tabs().end()),
                                        Binding<QString>{[&page] { return page.tab(); },
                                                         [&page](const QString& tab) { page.setTab(tab); }},
                                        tools(page))};
    if (!page.bannerClosed())
        parts.push_back(banner(page).fixedSize(false, true).padding(Edge::Top, 32));
    parts.push_back(list(page).padding(Edge::Top, 32));
    return VStack(HAlign::Leading, 0, std::move(parts));
}

} // namespace

View SnippetsView(SnippetsPageModel& page)
{
    View root = CalmPage{
        .title = QStringLiteral("Snippets"),
        .width = PageWidth::centered(920),
        .titleGap = 32,
        .accessory = titleButtons(page),
        .content = content(page),
    }
                    .body()
                    .onAppear([&page] { page.appear(); });
    root = premiumModal<Snippet>(
        root,
        Binding<std::optional<Snippet>>{[&page] { return page.editing(); },
                                        [&page](const std::optional<Snippet>& s) { page.setEditing(s); }},
        false, [&page](const Snippet& editing) {
            QList<Snippet> others;
            bool stored = false;
            for (const Snippet& s : page.snippets()) {
                if (s.id == editing.id)
                    stored = true;
                else
                    others.append(s);
            }
            return SnippetEditor{
                .snippet = Binding<Snippet>{[&page] { return page.editing().value_or(Snippet{}); },
                                            [&page](const Snippet& s) { page.setEditing(s); }},
                .others = others,
                .isNew = !stored,
                .onSave = [&page](const Snippet& s) { page.save(s); },
            }
                .body();
        });
    return premiumModal(root,
                        Binding<bool>{[&page] { return page.importing(); }, [&page](const bool& on) { page.setImporting(on); }},
                        false, [&page] { return SnippetImportCard(page); });
}

} // namespace tovik
