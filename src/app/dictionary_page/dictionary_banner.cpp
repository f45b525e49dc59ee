#include "app/dictionary_page/dictionary_banner.h"

#include "app/components/banner_glass.h"
#include "app/components/floating_piece.h"
#include "app/components/gallery_banner.h"
#include "app/components/library_flow.h"
#include "app/components/library_tabs.h"
#include "app/components/page_banners.h"
#include "app/design/buttons.h"
#include "app/components/on_art_palette.h"
#include "app/design/calm.h"
#include "app/design/text_marks.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/library_pages/library_texts.h"
#include "app/main_window/main_model.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

constexpr int kChips = 4;
// The banner's text column.
constexpr double kFlowWidth = 400;

// The chip's look follows the pointer through the button's own hover state.
struct SuggestionChipStyle {
    QString word;
    View body(const ButtonConfiguration& button) const
    {
        const bool hover = button.isHovered;
        const Shape shape = Shape::roundedRect(10);
        return HStack(VAlign::Center, 8,
                      {
                          Text(word).font(Fonts::calmBodyMedium()),
                          Text(QStringLiteral("+")).font(Fonts::calmBody()).opacity(hover ? 1.0 : 0.6),
                      })
            .foregroundStyle(components::OnArt::text)
            .padding(EdgeInsets{10, 16, 10, 16})
            .background(shape.fill(hover ? components::OnArt::chipLit : components::OnArt::chip))
            .contentShape(shape)
            .scaleEffect(button.isPressed ? 0.97 : 1)
            .opacity(button.isPressed ? 0.85 : 1)
            .animation(Calm::quick(), hover);
    }
};

} // namespace

View SuggestionChip(const QString& word, std::function<void()> action)
{
    const QString label = QStringLiteral("Add ") + LibraryTexts::quoted(word) + QStringLiteral(" to your Dictionary");
    return Button(std::move(action), EmptyView())
        .buttonStyle(SuggestionChipStyle{word})
        .help(label)
        .accessibilityLabel(label);
}

View LearnedBadge()
{
    return Text(QStringLiteral("Learned"))
        .font(Fonts::calmCaptionMedium())
        .foregroundStyle(Calm::mintText())
        .padding(EdgeInsets{2, 8, 2, 8})
        .background(Shape::roundedRect(6).fill(design::TextMarks::tag));
}

View DictionaryBanner(DictionaryPageModel& page)
{
    std::vector<View> buttons{components::BannerButton(QStringLiteral("Add a word"), [&page] { page.addWord(); })};
    const QList<DictionarySuggestions::Suggestion>& suggestions = page.main().suggestions();
    for (qsizetype i = 0; i < std::min<qsizetype>(kChips, suggestions.size()); ++i) {
        const DictionarySuggestions::Suggestion s = suggestions.at(i);
        buttons.push_back(SuggestionChip(s.word, [&page, s] { page.addSuggestion(s); }).id(s.id()));
    }
    if (const std::optional<QString> line = page.suggestLine())
        buttons.push_back(Text(*line)
                              .font(Fonts::calmCaption())
                              .foregroundStyle(components::OnArt::quiet)
                              .padding(Edge::Leading, 8)
                              .frame(std::nullopt, 44));
    // A fixed width: the flow then measures the same lines it places.
    const ui::View flow = components::Flow(8, 8, std::move(buttons))
                              .frame({.minWidth = kFlowWidth, .maxWidth = kFlowWidth, .alignment = Alignment::leading()})
                              .fixedSize(false, true);
    return components::PageBanners::dictionary(page.bannerWords(), flow,
                                               [&page] { page.closeBanner(); })
        .body();
}

} // namespace tovik
