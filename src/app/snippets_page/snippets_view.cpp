#include "app/snippets_page/snippets_view.h"

#include "app/components/gallery_banner.h"
#include "app/components/hover_actions.h"
#include "app/components/library_list.h"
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
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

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
    if (!page.selected().isEmpty())
        return {DeleteSelected(int(page.selected().size()), [&page] { page.removeSelected(); })};
    return {
        Lazy([&page](const LayoutContext&) {
            if (page.searching())
                return LibrarySearch(QStringLiteral("Search snippets"),
                                     Binding<QString>{[&page] { return page.query(); },
                                                      [&page](const QString& q) { page.setQuery(q); }},
                                     animated([&page] { page.setSearching(false); }, Calm::quick()));
            return LibraryTool(SVGIcon::search(), QStringLiteral("Search snippets"), std::nullopt, false,
                               animated([&page] { page.setSearching(true); }, Calm::quick()));
        }),
        Lazy([&page](const LayoutContext&) {
            return LibraryTool(SVGIcon::sort(), QStringLiteral("Sort"),
                               page.alphabetical() ? QStringLiteral("A to Z") : QStringLiteral("Newest first"), false,
                               animated([&page] { page.toggleAlphabetical(); }, Calm::quick()));
        }),
    };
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

View row(SnippetsPageModel& page, const Snippet& snippet, bool first)
{
    View view = LibraryRow{
        .first = first,
        .selected = page.selected().contains(snippet.id),
        .minHeight = 64,
        .actions = {HoverAction{SVGIcon::edit(), QStringLiteral("Edit"), std::nullopt,
                                [&page, snippet] { page.setEditing(snippet); }},
                    HoverAction{SVGIcon::trash(), QStringLiteral("Delete"), std::nullopt,
                                [&page, snippet] { page.remove({snippet}); }}},
        .onToggle = [&page, snippet] { page.toggle(snippet); },
        .label = snippet.trigger,
        .content = rowContent(snippet),
    }
                    .body();
    if (page.qa() && page.qa()->hover == snippet.id)
        view = view.environment(hoverQAKey(), std::optional<HoverQA>(HoverQA{.tooltip = QStringLiteral("Edit")}));
    return view;
}

View list(SnippetsPageModel& page)
{
    const QList<Snippet> shown = page.shown();
    if (shown.isEmpty())
        return Text(page.emptyLine())
            .modifier(CalmBodyText{Calm::text3()})
            .fixedSize(false, true)
            .padding(Edge::Horizontal, 20)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    std::vector<QString> ids;
    ids.reserve(size_t(shown.size()));
    for (const Snippet& snippet : shown)
        ids.push_back(snippet.id.toString());
    return LibraryList(std::move(ids), [&page, shown](int index) { return row(page, shown.at(index), index == 0); });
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
