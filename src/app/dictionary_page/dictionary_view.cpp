#include "app/dictionary_page/dictionary_view.h"

#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/dictionary_page/dictionary_banner.h"
#include "app/dictionary_page/dictionary_import_view.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/dictionary_page/word_editor.h"
#include "app/library_pages/library_page_view.h"
#include "app/library_pages/library_texts.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using Entry = DictionaryBook::Entry;

namespace {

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

View content(DictionaryPageModel& page)
{
    std::vector<View> parts{LibraryPageView::tabs(page, QStringLiteral("Search dictionary"))};
    if (page.bannerShown())
        parts.push_back(DictionaryBanner(page).fixedSize(false, true).padding(Edge::Top, 32));
    parts.push_back(LibraryPageView::list(page, page.emptyLine(), 60, rowContent).padding(Edge::Top, 32));
    if (!page.entries().isEmpty())
        parts.push_back(
            Text(page.countLine()).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).padding(Edge::Top, 16));
    return VStack(HAlign::Leading, 0, std::move(parts));
}

} // namespace

View DictionaryView(DictionaryPageModel& page)
{
    return LibraryPageView::body(
        page, {
                  .title = QStringLiteral("Dictionary"),
                  .accessory = LibraryPageView::titleButtons([&page] { page.openImport(); }, QStringLiteral("Add word"),
                                                             [&page] { page.addWord(); }),
                  .content = content(page),
                  .editor = [&page](const WordDraft&) {
                      return WordEditor{
                          .draft = Binding<WordDraft>{[&page] { return page.editor().value_or(WordDraft{}); },
                                                      [&page](const WordDraft& d) { page.setEditor(d); }},
                          .entries = page.entries(),
                          .onSave = [&page](const WordDraft& d) { page.save(d); },
                      }
                          .body();
                  },
                  .importCard = [&page] { return DictionaryImportCard(page); },
              });
}

} // namespace tovik
