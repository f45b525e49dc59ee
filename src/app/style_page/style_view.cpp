#include "app/style_page/style_view.h"

#include "app/components/banner_glass.h"
#include "app/components/gallery_banner.h"
#include "app/components/library_tabs.h"
#include "app/components/modal_presentation.h"
#include "app/components/on_art_palette.h"
#include "app/components/page_scaffold.h"
#include "app/components/serif.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/style_page/style_apps_modal.h"
#include "app/style_page/style_page_model.h"
#include "app/style_page/style_samples.h"
#include "app/style_page/tone_card.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using namespace tovik::components;

namespace {

struct BannerTexts {
    QString headline;
    QString line;
    double panX;
    double panY;
};

const BannerTexts& bannerTexts(const StyleTab& tab)
{
    static const QString seen = QStringLiteral("Tovik sees which app you\u2019re in and writes the way you would there.");
    // By tab, in StyleTab::all() order.
    static const QList<BannerTexts> table = {
        {QStringLiteral("This style applies in *personal* messages"), seen, 0, 0},
        {QStringLiteral("This style applies in *work* messages"), seen, -0.17, -0.08},
        {QStringLiteral("This style applies in *every* email app"), seen, -0.33, 0.06},
        {QStringLiteral("This style applies in *all* other apps"), seen, -0.48, -0.14},
        {QStringLiteral("Cleanup applies to *everything* you say"),
         QStringLiteral("In every app, on top of your tone. Your original words stay one click away on Home."), -0.24, -0.22},
    };
    return table.at(tab.context ? int(*tab.context) : 4);
}

View youSaid(const StyleTab& tab)
{
    return HStack(VAlign::FirstTextBaseline, 12,
                  {
                      Text(QStringLiteral("You said")).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::text3()).fixedSize(),
                      Text(QStringLiteral("\u201C") + StyleSamples::raw(tab) + QStringLiteral("\u201D"))
                          .font(Fonts::calmLabel().italic())
                          .foregroundStyle(Calm::text2())
                          .lineLimit(1)
                          .truncationMode(TruncationMode::Tail),
                      Spacer(12),
                      Text(QStringLiteral("Hover a tone to see what Tovik changes"))
                          .font(Fonts::calmCaption())
                          .foregroundStyle(Calm::text3())
                          .fixedSize(),
                  });
}

View cards(StylePageModel& page)
{
    std::vector<View> row;
    const StyleSamples::Kind kind = StyleSamples::kind(page.tab());
    for (const StyleSamples::Option& option : StyleSamples::options(page.tab())) {
        const QString id = option.id;
        row.push_back(Lazy([&page, option, kind, id](const LayoutContext&) {
                          return ToneCard{
                              .option = option,
                              .kind = kind,
                              .chosen = page.isChosen(id),
                              .pick = animated([&page, id] { page.choose(id); }, Calm::quick()),
                          }
                              .body();
                      }).id(id));
    }
    // The tones are one choice: a single Tab stop, the arrows move between the cards.
    return HStack(VAlign::Top, 16, std::move(row)).focusGroup(FocusGroupKind::Horizontal);
}

std::vector<QString> tabLabels()
{
    std::vector<QString> labels;
    for (const StyleTab& tab : StyleTab::all())
        labels.push_back(tab.label());
    return labels;
}

} // namespace

View StyleBanner(const StyleTab& tab, std::function<void()> onAdd)
{
    const BannerTexts& t = bannerTexts(tab);
    std::vector<View> apps;
    for (const QString& app : StyleSamples::apps(tab))
        apps.push_back(GlassApp(app, 52).id(app));
    apps.push_back(GlassPlus(52, std::move(onAdd)));
    const View texts = VStack(HAlign::Leading, 10,
                              {
                                  Text(Serif::text(t.headline, 38))
                                      .foregroundStyle(components::OnArt::text)
                                      .modifier(SerifLineHeight{1.08, 38})
                                      .fixedSize(false, true),
                                  Text(t.line)
                                      .font(Fonts::calmSubheadline())
                                      .foregroundStyle(components::OnArt::line)
                                      .modifier(CalmLineHeight{1.5, 15})
                                      .fixedSize(false, true)
                                      .frame({.maxWidth = 470, .alignment = Alignment::leading()}),
                              })
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    const UnitPoint focus{std::clamp(0.5 - t.panX, 0.0, 1.0), std::clamp(0.5 - t.panY, 0.0, 1.0)};
    return HStack(VAlign::Center, 32, {texts, HStack(VAlign::Center, -12, std::move(apps)).fixedSize()})
        .padding(EdgeInsets{28, 40, 28, 36})
        .frame({.maxWidth = kInfinity, .minHeight = 184})
        .background(GalleryWash(BannerArt{QStringLiteral("orvane"), focus}, 1, {0.8, 0.52, 0.18}, 20))
        .clipShape(Shape::roundedRect(20))
        .animation(Animation::timingCurve(0.22, 1, 0.36, 1, 1.6), QVariant(tab.label()));
}

View StyleView(StylePageModel& page)
{
    const StyleTab tab = page.tab();
    const View content =
        VStack(HAlign::Leading, 0,
               {
                   LibraryTabs(tabLabels(),
                               Binding<QString>{[&page] { return page.tab().label(); },
                                                [&page](const QString& label) {
                                                    for (const StyleTab& t : StyleTab::all())
                                                        if (t.label() == label)
                                                            page.setTab(t);
                                                }},
                               {}),
                   StyleBanner(tab, animated([&page] { page.setAppsOpen(true); }, Calm::present())).padding(Edge::Top, 24),
                   youSaid(tab).padding(Edge::Top, 20),
                   cards(page).padding(Edge::Top, 16),
                   Text(tab.isCleanup() ? QStringLiteral("Changed your mind about one dictation? Show original is in its menu on Home.")
                                        : QStringLiteral("This is for dictation. Command Mode keeps its own tones, in its own section."))
                       .font(Fonts::calmLabel())
                       .foregroundStyle(Calm::text3())
                       .padding(Edge::Top, 20),
               });
    const View root = CalmPage{
        .title = QStringLiteral("Style"),
        .width = PageWidth::centered(920),
        .titleGap = 32,
        .content = content,
    }
                          .body();
    return premiumModal(root,
                        Binding<bool>{[&page] { return page.appsOpen(); }, [&page](const bool& on) { page.setAppsOpen(on); }},
                        false, [&page] { return StyleAppsModal(page.tab()); });
}

} // namespace tovik
