#include <QString>

#include "app/components/banner_glass.h"
#include "app/components/floating_piece.h"
#include "app/components/gallery_banner.h"
#include "app/components/hover_actions.h"
#include "app/components/import_card.h"
#include "app/components/ink_view.h"
#include "app/components/mini_pill.h"
#include "app/components/page_banners.h"
#include "app/components/row_app_icon.h"
#include "app/components/hover_menu.h"
#include "app/components/library_field.h"
#include "app/components/library_flow.h"
#include "app/components/library_list.h"
#include "app/components/library_tabs.h"
#include "app/components/modal_card.h"
#include "app/components/modal_presentation.h"
#include "app/components/page_scaffold.h"
#include "app/design/calm.h"
#include "app/scenario/render_scenario.h"
#include "app/render/design_sheet.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

namespace tovik::render {

using namespace tovik::ui;
using namespace tovik::components;
using design::SVGIcon;
namespace Calm = design::Calm;
namespace Fonts = design::Fonts;

namespace {

View onWindow(View v)
{
    return v.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).background(ColorView(Calm::window()));
}

View block(const QString& text, double height, const Color& fill)
{
    return Text(text)
        .font(Fonts::calmBody())
        .foregroundStyle(Calm::text2())
        .padding(16)
        .frame({.maxWidth = kInfinity, .minHeight = height, .alignment = Alignment::topLeading()})
        .background(Shape::roundedRect(12).fill(fill));
}

CalmPage samplePage(PageWidth width, bool side, bool pinned)
{
    CalmPage p;
    p.title = QStringLiteral("Dictionary");
    p.subtitle = QStringLiteral("128 words");
    p.width = width;
    p.titleGap = pinned ? 24 : 32;
    p.accessory = design::CalmButton({.title = QStringLiteral("Add word"),
                                      .icon = SVGIcon::plus(),
                                      .style = design::CalmButtonStyle::Primary,
                                      .compact = true,
                                      .action = [] {}});
    if (side)
        p.side = block(QStringLiteral("Side column, 300 wide"), 240, Calm::sideCard());
    if (pinned)
        p.pinned = block(QStringLiteral("Pinned area"), 56, Calm::well());
    p.content = VStack(HAlign::Leading, 16, {block(QStringLiteral("Content"), 200, Calm::raised()), block(QStringLiteral("More content"), 400, Calm::raised())});
    return p;
}

std::vector<HoverAction> rowActions()
{
    return {
        {SVGIcon::copy(), QStringLiteral("Copy"), std::nullopt, [] {}},
        HoverAction::withMenu(SVGIcon::more(), QStringLiteral("More"),
                              {HoverMenuItem::item(QStringLiteral("Show original"), SVGIcon::showOriginal(), false, [] {}),
                               HoverMenuItem::makeDivider(1),
                               HoverMenuItem::item(QStringLiteral("Delete"), SVGIcon::trash(), true, [] {})}),
    };
}

// `content` drawn with the controls `shown` names hovered, showing a tooltip or a menu.
View showing(View content, ShownState shown)
{
    return withScenario(std::move(content), std::make_shared<const RenderScenario>(RenderScenario{.shown = std::move(shown)}));
}

// The sample row, known as "row"; `lit` draws it hovered.
View hoverRow(bool selected, bool lit, ShownState shown = {})
{
    const View row = HoverRow(rowActions(), std::nullopt, selected, [] {},
                              VStack(HAlign::Leading, 4,
                                     {Text(QStringLiteral("Send the quarterly plan to the whole team by Friday.")).font(Fonts::calmBody()).foregroundStyle(Calm::text1()),
                                      Text(QStringLiteral("Mail · 10:42")).font(Fonts::calmCaption()).foregroundStyle(Calm::text3())}),
                              QStringLiteral("row"));
    if (lit)
        shown.hovered = {QStringLiteral("row")};
    return showing(onWindow(VStack(HAlign::Leading, 0, {row}).padding(EdgeInsets{60, 20, 180, 20}).frame({.maxHeight = kInfinity, .alignment = Alignment::top()})),
                   std::move(shown));
}

// The sample list; `lit` draws every row hovered.
View libraryList(bool lit)
{
    std::vector<View> rows;
    const QStringList words = {QStringLiteral("Tovik"), QStringLiteral("Oyelaran"), QStringLiteral("Kubernetes"), QStringLiteral("Quetzal")};
    for (int i = 0; i < words.size(); ++i) {
        LibraryRow r;
        r.first = i == 0;
        r.selected = i == 1;
        r.minHeight = 60;
        r.actions = {{SVGIcon::edit(), QStringLiteral("Edit"), std::nullopt, [] {}}, {SVGIcon::trash(), QStringLiteral("Delete"), std::nullopt, [] {}}};
        r.label = words[i];
        r.content = Text(words[i]).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1());
        rows.push_back(r.body().id(words[i]));
    }
    return showing(onWindow(LibraryList(rows).padding(24)), {.hovered = lit ? words : QStringList()});
}

View tabs(bool searching)
{
    std::vector<View> tools;
    if (searching)
        tools.push_back(LibrarySearch(QStringLiteral("Search words"), Binding<QString>::constant(QStringLiteral("mar")), [] {}));
    else
        tools.push_back(LibraryTool(SVGIcon::search(), QStringLiteral("Search"), std::nullopt, [] {}));
    tools.push_back(LibraryTool(SVGIcon::sort(), QStringLiteral("Sort"), QStringLiteral("Newest first"), [] {}));
    tools.push_back(DeleteSelected(3, [] {}));
    // The sort tool under the pointer, its tooltip in place.
    return showing(onWindow(LibraryTabs({QStringLiteral("Words"), QStringLiteral("Suggestions")}, Binding<QString>::constant(QStringLiteral("Words")), tools)
                                .padding(EdgeInsets{20, 24, 70, 24})
                                .frame({.maxHeight = kInfinity, .alignment = Alignment::top()})),
                   {.hovered = {QStringLiteral("Sort")}, .tooltip = QStringLiteral("Sort")});
}

PremiumModal card(bool hero, bool withPrimary)
{
    PremiumModal c;
    c.title = hero ? QStringLiteral("Dictate anywhere") : QStringLiteral("Delete this word?");
    c.message = hero ? QStringLiteral("Hold the key, speak, let go. Tovik types it where your cursor is.")
                     : QStringLiteral("It goes from your dictionary. Dictations keep what they say.");
    c.width = 460;
    if (withPrimary)
        c.primary = design::ModalAction{hero ? QStringLiteral("Try it") : QStringLiteral("Delete"),
                                        hero ? std::nullopt : std::optional(design::CalmButtonStyle::Destructive), true, true, {}};
    c.secondary = design::ModalAction{QStringLiteral("Not now"), std::nullopt, true, true, {}};
    if (hero)
        c.hero = design::CalmIcon(SVGIcon::mic(), 64, 1.6).foregroundStyle(Color::white());
    c.content = EmptyView();
    return c;
}

View appIcons()
{
    // Web apps in browsers, an app by name, and the neutral sign of an unknown one.
    struct Row {
        std::optional<QString> bundle, name, title;
        QString caption;
    };
    const std::vector<Row> rows{
        {QStringLiteral("Google-chrome"), std::nullopt, QStringLiteral("Inbox - Gmail"), QStringLiteral("Chrome · Gmail")},
        {QStringLiteral("firefox"), std::nullopt, QStringLiteral("general | Slack"), QStringLiteral("Firefox · Slack")},
        {std::nullopt, QStringLiteral("Mail"), std::nullopt, QStringLiteral("Mail")},
        {QStringLiteral("org.example.Unknown"), std::nullopt, std::nullopt, QStringLiteral("Not known")},
    };
    std::vector<View> items;
    for (const Row& r : rows)
        items.push_back(HStack(VAlign::Center, 12,
                               {RowAppIcon{r.bundle, r.name, r.title, 24}.body(),
                                Text(r.caption).font(Fonts::calmBody()).foregroundStyle(Calm::text1())}));
    return onWindow(VStack(HAlign::Leading, 14, std::move(items)).padding(20));
}

ImportCard importCard(int step, std::optional<QString> error)
{
    return ImportCard{QStringLiteral("Import your words"),
                      QStringLiteral("One word or phrase per line, or a column of a spreadsheet."),
                      QStringLiteral("A .txt file with one entry per line, or a .csv file whose first column holds the words. "
                                     "A header row is skipped; empty lines and repeats are left out."),
                      step,
                      std::move(error),
                      {},
                      VStack(HAlign::Leading, 12,
                             {Text(QStringLiteral("128 new words")).font(Fonts::calmTitle()).foregroundStyle(Calm::text1()),
                              Text(QStringLiteral("3 were already in your dictionary.")).font(Fonts::calmBody()).foregroundStyle(Calm::text2())})
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})};
}

View glassPieces()
{
    return ZStack(Alignment::topLeading(),
                  {ColorView(Color::rgb(60, 44, 34)),
                   Floating(20, 20, 0, true, GlassChip(StyledText(QStringLiteral("“brb”")), true, 15, 40, std::nullopt)),
                   Floating(140, 20, 0, true, GlassChip(StyledText(QStringLiteral("Spark")), false, 14, 36, bannerSpark())),
                   Floating(20, 80, 0, true, GlassKeycap(QStringLiteral("control"), 110, 17)),
                   Floating(150, 76, 0, true, GlassApp(QStringLiteral("Mail"), 52)),
                   Floating(220, 80, 0, true, GlassApp(QStringLiteral("NoIcon"), 46)),
                   Floating(290, 80, 0, true, GlassPlus(46, [] {})),
                   Floating(20, 160, 0, false, MiniPill{true, std::nullopt}.body()),
                   Floating(130, 160, 0, false, MiniPill{false, QStringLiteral("Send it to Maya")}.body())});
}

} // namespace

std::vector<Sheet> componentSheets()
{
    std::vector<Sheet> s;
    auto add = [&s](QString name, std::function<View()> build, QSizeF size, Pointer pointer = Pointer::None) {
        s.push_back({std::move(name), std::move(build), size, pointer});
    };
    add(QStringLiteral("page-full-side"), [] { return onWindow(samplePage(PageWidth::full(), true, false).body()); }, {1100, 640});
    add(QStringLiteral("page-pinned"), [] { return onWindow(samplePage(PageWidth::full(), false, true).body()); }, {1100, 640});
    add(QStringLiteral("page-centered"), [] { return onWindow(samplePage(PageWidth::centered(920), false, false).body()); }, {1300, 640});
    add(QStringLiteral("page-reading-side"), [] { return onWindow(samplePage(PageWidth::reading(), true, false).body()); }, {1300, 640});

    add(QStringLiteral("modal-card"), [] { return onWindow(card(false, true).body()); }, {560, 320});
    add(QStringLiteral("modal-card-secondary"), [] { return onWindow(card(false, false).body()); }, {560, 320});
    add(QStringLiteral("modal-card-hero"), [] { return onWindow(card(true, true).body()); }, {560, 560});
    add(QStringLiteral("modal-host"), [] {
        const View page = onWindow(samplePage(PageWidth::full(), false, false).body());
        return modalHost(premiumModal(page, Binding<bool>::constant(true), true, [] { return card(false, true).body(); }));
    }, {1100, 640});

    add(QStringLiteral("hover-menu"), [] {
        return onWindow(HoverMenu({HoverMenuItem::item(QStringLiteral("Copy"), SVGIcon::copy(), false, [] {}),
                                   HoverMenuItem::item(QStringLiteral("Show original"), SVGIcon::showOriginal(), false, [] {}),
                                   HoverMenuItem::makeDivider(1),
                                   HoverMenuItem::item(QStringLiteral("Delete"), SVGIcon::trash(), true, [] {})},
                                  {}));
    }, {320, 240});
    add(QStringLiteral("tooltip"), [] { return onWindow(CalmTooltip(QStringLiteral("Copy to clipboard"))); }, {220, 80});

    add(QStringLiteral("hover-row"), [] { return hoverRow(false, false); }, {720, 340});
    add(QStringLiteral("hover-row-lit"), [] { return hoverRow(false, true); }, {720, 340});
    add(QStringLiteral("hover-row-selected"), [] { return hoverRow(true, true); }, {720, 340});
    add(QStringLiteral("hover-row-tooltip"), [] { return hoverRow(false, true, {.tooltip = QStringLiteral("Copy")}); }, {720, 340});
    add(QStringLiteral("hover-row-menu"), [] { return hoverRow(false, true, {.menuOpen = QStringLiteral("More")}); }, {720, 340});

    add(QStringLiteral("library-tabs"), [] { return tabs(false); }, {720, 140});
    add(QStringLiteral("library-tabs-search"), [] { return tabs(true); }, {720, 140});
    add(QStringLiteral("library-list"), [] { return libraryList(false); }, {600, 300});
    add(QStringLiteral("library-list-live"), [] { return libraryList(true); }, {600, 300});
    add(QStringLiteral("select-circle"), [] { return onWindow(HStack(VAlign::Center, 16, {SelectCircle(false), SelectCircle(true)})); }, {120, 60});

    auto field = [](std::optional<QString> label, QString text, bool focused) {
        LibraryField f;
        f.label = std::move(label);
        f.placeholder = QStringLiteral("A word or a name");
        f.text = Binding<QString>::constant(std::move(text));
        f.qaFocused = focused;
        return onWindow(f.body().frame(320, std::nullopt));
    };
    add(QStringLiteral("library-field"), [=] { return field(QStringLiteral("Word"), QString(), false); }, {380, 110});
    add(QStringLiteral("library-field-focused"), [=] { return field(QStringLiteral("Word"), QStringLiteral("Oyelaran"), true); }, {380, 110});
    add(QStringLiteral("library-field-bare"), [=] { return field(std::nullopt, QStringLiteral("Kubernetes"), false); }, {380, 90});
    add(QStringLiteral("library-flow"), [] {
        std::vector<View> chips;
        for (const QString& w : {QStringLiteral("Tovik"), QStringLiteral("Oyelaran"), QStringLiteral("Kubernetes"), QStringLiteral("Quetzal"),
                                 QStringLiteral("Mbappé"), QStringLiteral("Zurich"), QStringLiteral("PostgreSQL"), QStringLiteral("Nguyen")})
            chips.push_back(Text(w).font(Fonts::calmBody()).foregroundStyle(Calm::text1()).padding(EdgeInsets{6, 12, 6, 12}).background(Shape::capsule().fill(Calm::secondary())));
        return onWindow(Flow(8, 8, std::move(chips)).frame(300, std::nullopt).padding(20));
    }, {360, 180});
    add(QStringLiteral("banner-button"), [] { return onWindow(BannerButton(QStringLiteral("Add all"), [] {})); }, {200, 80});
    add(QStringLiteral("banner-button-hover"), [] { return onWindow(BannerButton(QStringLiteral("Add all"), [] {})); }, {200, 80}, Pointer::Hover);

    add(QStringLiteral("row-app-icon"), [] { return appIcons(); }, {300, 200});

    add(QStringLiteral("import-card"), [] { return onWindow(importCard(1, std::nullopt).body().padding(40)); }, {760, 720});
    add(QStringLiteral("import-card-error"), [] { return onWindow(importCard(1, QStringLiteral("Line 3 has no word in it.")).body().padding(40)); }, {760, 720});
    const auto under = [](RenderScenario scenario, View view) {
        return withScenario(std::move(view), std::make_shared<const RenderScenario>(std::move(scenario)));
    };
    add(QStringLiteral("import-card-formats"),
        [under] { return under({.controls = {.importFormatsOpen = true}}, onWindow(importCard(1, std::nullopt).body().padding(40))); }, {760, 800});
    add(QStringLiteral("import-card-drop"),
        [under] { return under({.controls = {.importDropping = true}}, onWindow(importCard(1, std::nullopt).body().padding(40))); }, {760, 720});
    add(QStringLiteral("import-card-review"), [] { return onWindow(importCard(2, std::nullopt).body().padding(40)); }, {760, 300});
    add(QStringLiteral("import-card-done"), [] { return onWindow(importCard(3, std::nullopt).body().padding(40)); }, {760, 300});

    const std::vector<std::pair<QString, const InkPalette*>> inks{{QStringLiteral("tovik"), &InkPalettes::tovik()},
                                                                 {QStringLiteral("storyteller"), &InkPalettes::storyteller()},
                                                                 {QStringLiteral("sprinter"), &InkPalettes::sprinter()},
                                                                 {QStringLiteral("architect"), &InkPalettes::architect()},
                                                                 {QStringLiteral("diplomat"), &InkPalettes::diplomat()}};
    for (const auto& [name, palette] : inks)
        add(QStringLiteral("ink-") + name, [palette] { return InkView{*palette, 0.3f, 1, 0.5, 30, false, {}, InkView::defaultStyle()}.body(); }, {360, 200});
    add(QStringLiteral("ink-gradient"),
        [under] { return under({.controls = {.inkStill = true}}, InkView{InkPalettes::storyteller(), 0.3f, 1, 0.5, 30, false, {}, 0}.body()); }, {360, 200});

    add(QStringLiteral("glass-pieces"), [] { return glassPieces(); }, {400, 220});
    add(QStringLiteral("glass-plus-hover"), [] { return onWindow(GlassPlus(46, [] {}).padding(20)); }, {86, 86}, Pointer::Hover);
    const std::vector<std::pair<QString, QString>> snippetPairs{{QStringLiteral("my address"), QStringLiteral("14 Harbour Lane, Leith")},
                                                                {QStringLiteral("sign off"), QStringLiteral("Warm wishes, Ada")}};
    const QStringList words{QStringLiteral("Oyelaran"), QStringLiteral("Kubernetes"), QStringLiteral("Quetzal"), QStringLiteral("Mbappé"), QStringLiteral("PostgreSQL")};
    add(QStringLiteral("banner-command"), [] { return onWindow(PageBanners::commandMode([] {}).body().padding(24)); }, {1100, 260});
    add(QStringLiteral("banner-snippets"), [=] {
        return onWindow(PageBanners::snippets(snippetPairs, BannerButtonSpec{QStringLiteral("Add a snippet"), [] {}}, [] {}).body().padding(24));
    }, {1100, 300});
    add(QStringLiteral("banner-dictionary"), [=] {
        const View buttons = HStack(VAlign::Center, 12, {BannerButton(QStringLiteral("Add all"), [] {})});
        return onWindow(PageBanners::dictionary(words, buttons, [] {}).body().padding(24));
    }, {1100, 300});
    add(QStringLiteral("banner-narrow"), [=] { return onWindow(PageBanners::dictionary(words, std::nullopt, [] {}).body().padding(24)); }, {800, 260});
    add(QStringLiteral("banner-no-photo"), [] {
        GalleryBanner b = PageBanners::commandMode({});
        b.art.name = QStringLiteral("missing");
        return onWindow(b.body().padding(24));
    }, {1100, 260});
    return s;
}

} // namespace tovik::render
