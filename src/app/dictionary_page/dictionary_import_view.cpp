#include "app/dictionary_page/dictionary_import_view.h"

#include "app/components/library_flow.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/library_pages/library_page_view.h"
#include "app/library_pages/library_texts.h"
#include "core/text/unicode_text.h"
#include "ui/text/text_view.h"

#include <QHash>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using LibraryTexts::count;

namespace {

constexpr qsizetype kShown = 12;

View chip(const std::optional<QString>& heard, const QString& word)
{
    std::vector<View> parts;
    if (heard) {
        parts.push_back(Text(*heard).foregroundStyle(Calm::text3()));
        parts.push_back(CalmIcon(SVGIcon::arrowRight(), 12, 1.8).foregroundStyle(Calm::mintBright()));
    }
    parts.push_back(Text(word).foregroundStyle(Calm::text1()));
    return HStack(VAlign::Center, 6, std::move(parts))
        .font(Fonts::calmBody())
        .padding(EdgeInsets{6, 10, 6, 10})
        .background(Shape::roundedRect(8).fill(Calm::secondary()));
}

QString title(const DictionaryImport::Plan& plan)
{
    if (plan.isEmpty())
        return QStringLiteral("Nothing new here");
    if (!plan.words.isEmpty())
        return count(plan.words.size(), QStringLiteral("new word"), QStringLiteral("new words"));
    return count(plan.rules.size(), QStringLiteral("fix"), QStringLiteral("fixes"));
}

View review(DictionaryPageModel& page, const DictionaryImport::Plan& plan)
{
    const QString what = !plan.words.isEmpty() ? count(plan.words.size(), QStringLiteral("word"), QStringLiteral("words"))
                                               : count(plan.rules.size(), QStringLiteral("fix"), QStringLiteral("fixes"));
    return components::ImportReview{
        .heading = title(plan),
        .line = Text(page.reviewLine(plan))
                    .font(Fonts::calmBody())
                    .foregroundStyle(Calm::text2())
                    .multilineTextAlignment(HAlign::Center)
                    .modifier(CalmLineHeight{1.5, 16})
                    .fixedSize(false, true)
                    .frame({.maxWidth = 520}),
        .preview = plan.isEmpty() ? std::nullopt : std::optional<View>(ImportPreview(plan)),
        .addTitle = QStringLiteral("Add ") + what,
        .onAnother = [&page] { page.chooseAnother(); },
        .onAdd = [&page, plan] { page.applyImport(plan); },
    }
        .body();
}

} // namespace

View ImportPreview(const DictionaryImport::Plan& plan)
{
    QHash<QString, QString> heardFor;
    for (const FixRule& rule : plan.rules) {
        const QString key = unicode::lower(rule.write);
        if (!heardFor.contains(key))
            heardFor.insert(key, rule.heard);
    }
    std::vector<View> chips;
    for (const QString& word : plan.words.first(std::min(kShown, plan.words.size()))) {
        const QString key = unicode::lower(word);
        chips.push_back(chip(heardFor.contains(key) ? std::optional<QString>(heardFor.value(key)) : std::nullopt, word)
                            .id(QStringLiteral("w:") + word));
    }
    qsizetype hidden = std::max<qsizetype>(0, plan.words.size() - kShown);
    if (plan.words.isEmpty()) {
        for (const FixRule& rule : plan.rules.first(std::min(kShown, plan.rules.size())))
            chips.push_back(chip(rule.heard, rule.write).id(QStringLiteral("r:") + rule.heard));
        hidden += std::max<qsizetype>(0, plan.rules.size() - kShown);
    }
    std::vector<View> stack{components::Flow(8, 8, std::move(chips))};
    if (hidden >= 1)
        stack.push_back(LibraryPageView::moreLine(hidden));
    return VStack(HAlign::Center, 12, std::move(stack))
        .padding(16)
        .frame({.maxWidth = kInfinity})
        .background(Shape::roundedRect(16).fill(Calm::well()));
}

View DictionaryImportCard(DictionaryPageModel& page)
{
    return LibraryPageView::importCard(
        page,
        {.title = QStringLiteral("Import a Dictionary"),
         .hint = QStringLiteral("or drop it here. One word or name per line, up to 3 MB."),
         .formats = QStringLiteral("A .txt file: one word or name per line.\nA .csv file: the word in the first column. A "
                                   "second column fixes a word Tovik mishears: what it hears first, then how to write it.")},
        [&page](const DictionaryImport::Plan& plan) { return review(page, plan); });
}

} // namespace tovik
