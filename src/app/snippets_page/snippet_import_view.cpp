#include "app/snippets_page/snippet_import_view.h"

#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/library_pages/library_page_view.h"
#include "app/library_pages/library_texts.h"
#include "app/snippets_page/snippet_line.h"
#include "app/snippets_page/snippets_page_model.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using LibraryTexts::count;

namespace {

constexpr qsizetype kShown = 5;

View review(SnippetsPageModel& page, const SnippetImport::Plan& plan)
{
    const qsizetype n = plan.snippets.size();
    std::optional<View> preview;
    if (n > 0) {
        std::vector<View> rows;
        for (const Snippet& snippet : plan.snippets.first(std::min(kShown, n)))
            rows.push_back(HStack(VAlign::Center, 12, SnippetLine(snippet)).id(snippet.id.toString()));
        if (n > kShown)
            rows.push_back(LibraryPageView::moreLine(n - kShown));
        preview = VStack(HAlign::Leading, 8, std::move(rows))
                      .padding(16)
                      .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                      .background(Shape::roundedRect(16).fill(Calm::well()));
    }
    return components::ImportReview{
        .heading = n == 0 ? QStringLiteral("Nothing new here") : count(n, QStringLiteral("new snippet"), QStringLiteral("new snippets")),
        .line = Text(page.reviewLine(plan))
                    .font(Fonts::calmBody())
                    .foregroundStyle(Calm::text2())
                    .multilineTextAlignment(HAlign::Center)
                    .fixedSize(false, true),
        .preview = preview,
        .addTitle = QStringLiteral("Add ") + count(n, QStringLiteral("snippet"), QStringLiteral("snippets")),
        .onAnother = [&page] { page.chooseAnother(); },
        .onAdd = [&page, plan] { page.applyImport(plan); },
    }
        .body();
}

} // namespace

View SnippetImportCard(SnippetsPageModel& page)
{
    return LibraryPageView::importCard(
        page,
        {.title = QStringLiteral("Import snippets"),
         .hint = QStringLiteral("or drop it here. One snippet per line: what you say, a comma, what Tovik types."),
         .formats = QStringLiteral("A .csv file: what you say in the first column, what Tovik types in the second.\n"
                                   "A .txt file: one per line, the two parts split by a tab or a comma.")},
        [&page](const SnippetImport::Plan& plan) { return review(page, plan); });
}

} // namespace tovik
