#include "app/dictionary_page/dictionary_view.h"

#include "app/components/hover_actions.h"
#include "app/components/library_list.h"
#include "app/components/library_tabs.h"
#include "app/components/modal_presentation.h"
#include "app/components/page_scaffold.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/dictionary_page/dictionary_banner.h"
#include "app/dictionary_page/dictionary_import_view.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/dictionary_page/word_editor.h"
#include "app/library_pages/library_texts.h"
#include "core/text/unicode_text.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using namespace tovik::components;
using Entry = DictionaryBook::Entry;

namespace {

View titleButtons(DictionaryPageModel& page)
{
    return HStack(VAlign::Center, 12,
                  {
                      CalmButton({.title = QStringLiteral("Import"),
                                  .style = CalmButtonStyle::Secondary,
                                  .action = [&page] { page.openImport(); }}),
                      CalmButton({.title = QStringLiteral("Add word"), .action = [&page] { page.addWord(); }}),
                  });
}

std::vector<View> tools(DictionaryPageModel& page)
{
    if (!page.selected().isEmpty())
        return {DeleteSelected(int(page.selected().size()), [&page] { page.removeSelected(); })};
    const bool sortLit = page.qa() && page.qa()->hover == QStringLiteral("sort");
    return {
        Lazy([&page](const LayoutContext&) {
            if (page.searching())
                return LibrarySearch(QStringLiteral("Search dictionary"),
                                     Binding<QString>{[&page] { return page.query(); },
                                                      [&page](const QString& q) { page.setQuery(q); }},
                                     animated([&page] { page.setSearching(false); }, Calm::quick()));
            return LibraryTool(SVGIcon::search(), QStringLiteral("Search dictionary"), std::nullopt, false,
                               animated([&page] { page.setSearching(true); }, Calm::quick()));
        }),
        Lazy([&page, sortLit](const LayoutContext&) {
            return LibraryTool(SVGIcon::sort(), QStringLiteral("Sort"),
                               page.alphabetical() ? QStringLiteral("A to Z") : QStringLiteral("Newest first"), sortLit,
                               animated([&page] { page.toggleAlphabetical(); }, Calm::quick()));
        }),
    };
}

QString fixesText(const QStringList& fixes)
{
    QStringList quoted;
    for (const QString& fix : fixes.first(std::min<qsizetype>(3, fixes.size())))
        quoted.append(LibraryTexts::quoted(fix));
    return QStringLiteral("fixes ") + quoted.join(QStringLiteral(", ")) + (fixes.size() > 3 ? QStringLiteral("…") : QString());
}

View rowContent(const Entry& entry)
{
    std::vector<View> parts{Text(entry.word).font(Fonts::calmBody()).foregroundStyle(Calm::text1()).lineLimit(1)};
    if (!entry.fixes.isEmpty())
        parts.push_back(Text(fixesText(entry.fixes)).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).lineLimit(1));
    if (entry.learned)
        parts.push_back(LearnedBadge());
    return HStack(VAlign::Center, 12, std::move(parts));
}

View row(DictionaryPageModel& page, const Entry& entry, bool first)
{
    const QString key = unicode::lower(entry.word);
    View view = LibraryRow{
        .first = first,
        .selected = page.selected().contains(key),
        .minHeight = 60,
        .actions = {HoverAction{SVGIcon::edit(), QStringLiteral("Edit"), std::nullopt, [&page, entry] { page.edit(entry); }},
                    HoverAction{SVGIcon::trash(), QStringLiteral("Delete"), std::nullopt,
                                [&page, entry] { page.remove({entry}); }}},
        .onToggle = [&page, entry] { page.toggle(entry); },
        .label = entry.word,
        .content = rowContent(entry),
    }
                    .body();
    if (page.qa() && page.qa()->hover == key)
        view = view.environment(hoverQAKey(), std::optional<HoverQA>(HoverQA{.tooltip = QStringLiteral("Edit")}));
    return view;
}

View list(DictionaryPageModel& page)
{
    const QList<Entry> shown = page.shown();
    if (shown.isEmpty())
        return Text(page.emptyLine())
            .modifier(CalmBodyText{Calm::text3()})
            .fixedSize(false, true)
            .padding(Edge::Horizontal, 20)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    std::vector<QString> ids;
    ids.reserve(size_t(shown.size()));
    for (const Entry& entry : shown)
        ids.push_back(unicode::lower(entry.word));
    return LibraryList(std::move(ids), [&page, shown](int index) { return row(page, shown.at(index), index == 0); });
}

View content(DictionaryPageModel& page)
{
    std::vector<View> parts{LibraryTabs(std::vector<QString>(DictionaryPageModel::tabs().begin(), DictionaryPageModel::tabs().end()),
                                        Binding<QString>{[&page] { return page.tab(); },
                                                         [&page](const QString& tab) { page.setTab(tab); }},
                                        tools(page))};
    if (page.bannerShown())
        parts.push_back(DictionaryBanner(page).fixedSize(false, true).padding(Edge::Top, 32));
    parts.push_back(list(page).padding(Edge::Top, 32));
    if (!page.entries().isEmpty())
        parts.push_back(
            Text(page.countLine()).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).padding(Edge::Top, 16));
    return VStack(HAlign::Leading, 0, std::move(parts));
}

} // namespace

View DictionaryView(DictionaryPageModel& page)
{
    View root = CalmPage{
        .title = QStringLiteral("Dictionary"),
        .width = PageWidth::centered(920),
        .titleGap = 32,
        .accessory = titleButtons(page),
        .content = content(page),
    }
                    .body()
                    .onAppear([&page] { page.appear(); });
    const bool tipPreset = page.qa() && page.qa()->hover == QStringLiteral("fix");
    root = premiumModal<WordDraft>(
        root,
        Binding<std::optional<WordDraft>>{[&page] { return page.editor(); },
                                          [&page](const std::optional<WordDraft>& d) { page.setEditor(d); }},
        false, [&page, tipPreset](const WordDraft&) {
            return WordEditor{
                .draft = Binding<WordDraft>{[&page] { return page.editor().value_or(WordDraft{}); },
                                            [&page](const WordDraft& d) { page.setEditor(d); }},
                .entries = page.entries(),
                .onSave = [&page](const WordDraft& d) { page.save(d); },
                .tip = Binding<bool>{[&page] { return page.tip(); }, [&page](const bool& on) { page.setTip(on); }},
                .showTip = tipPreset,
            }
                .body();
        });
    return premiumModal(root,
                        Binding<bool>{[&page] { return page.importing(); }, [&page](const bool& on) { page.setImporting(on); }},
                        false, [&page] { return DictionaryImportCard(page); });
}

} // namespace tovik
