#include "app/render/scaffold_demo.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/modal_card.h"
#include "app/design/svg_icon.h"
#include "app/design/toast.h"
#include "app/main_window/sidebar.h"
#include "core/insights/profile_schedule.h"
#include "ui/draw/shape.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QLocale>

namespace tovik::render {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

struct RowAction {
    const SVGIcon& icon;
    QString label;
};

const std::vector<RowAction>& rowActions()
{
    static const std::vector<RowAction> actions = {
        {SVGIcon::play(), QStringLiteral("Play audio")},
        {SVGIcon::copy(), QStringLiteral("Copy text")},
        {SVGIcon::flag(), QStringLiteral("Report a problem")},
        {SVGIcon::more(), QStringLiteral("More options")},
    };
    return actions;
}

View tooltip(const QString& text)
{
    return Text(text)
        .font(Fonts::ui(12, FontWeight::Medium))
        .foregroundStyle(Calm::text1())
        .padding(EdgeInsets{6, 10, 6, 10})
        .background(Shape::roundedRect(8).fill(Calm::menu()))
        .shadow(Color::black(0.45), 12, 0, 8)
        .fixedSize();
}

View menu()
{
    struct Item {
        const SVGIcon& icon;
        QString title;
        bool destructive;
    };
    const Item items[] = {{SVGIcon::showOriginal(), QStringLiteral("Show original"), false},
                          {SVGIcon::saveAudio(), QStringLiteral("Save audio"), false},
                          {SVGIcon::trash(), QStringLiteral("Delete"), true}};
    std::vector<View> rows;
    for (const Item& item : items)
        rows.push_back(HStack(VAlign::Center, 10,
                              {CalmIcon(item.icon, 16, 1.6), Text(item.title).font(Fonts::ui(14, FontWeight::Regular)).layoutPriority(1),
                               Spacer(0)})
                           .foregroundStyle(item.destructive ? Calm::danger() : Calm::text1())
                           .padding(EdgeInsets{8, 10, 8, 10}));
    return VStack(HAlign::Leading, 0, std::move(rows))
        .padding(6)
        .frame(230, std::nullopt)
        .background(Shape::roundedRect(12).fill(Calm::menu()))
        .shadow(Color::black(0.45), 20, 0, 16);
}

// The row's buttons; on a lit row they show, and the named one carries its tooltip or menu.
View actionButtons(bool showMenu)
{
    std::vector<View> buttons;
    for (const RowAction& action : rowActions()) {
        const bool copy = action.label == QStringLiteral("Copy text");
        const bool more = action.label == QStringLiteral("More options");
        View button = CalmIcon(action.icon, 16, 1.6)
                          .foregroundStyle(Calm::text1())
                          .frame(32, 32)
                          .background(Shape::roundedRect(8).fill(more && showMenu ? Calm::actionOpen()
                                                                 : copy && !showMenu ? Calm::actionHover()
                                                                                     : Color::clear()));
        if (copy && !showMenu)
            button = button.overlay(tooltip(action.label).offset(0, -36), Alignment::top());
        if (more && showMenu)
            button = button.overlay(menu().offset(-99, 136), Alignment::bottom()).zIndex(1);
        buttons.push_back(button);
    }
    return HStack(VAlign::Center, 8, std::move(buttons)).frame(152, std::nullopt, Alignment::trailing());
}

View row(const DictationRecord& record, bool lit, bool showMenu)
{
    const View content =
        HStack(VAlign::Top, 24,
               {
                   VStack(HAlign::Leading, 4,
                          {
                              Text(record.createdAt.toLocalTime().time().toString(QStringLiteral("HH:mm")))
                                  .font(Fonts::calmMono())
                                  .foregroundStyle(Calm::text3()),
                              Text(record.appName.value_or(QString())).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()),
                          })
                       .padding(Edge::Top, 3)
                       .frame(72, std::nullopt, Alignment::topLeading()),
                   Text(record.insertedText.value_or(QString()))
                       .font(Fonts::calmBody())
                       .foregroundStyle(Calm::text1())
                       .modifier(CalmLineHeight{1.5, 16})
                       .lineLimit(2)
                       .frame({.maxWidth = 680, .alignment = Alignment::leading()})
                       .layoutPriority(1),
                   Spacer(0),
               })
            .padding(EdgeInsets{14, 16, 14, 16 + 152}); // room for the row's action buttons
    if (!lit)
        return content;
    return content.overlay(actionButtons(showMenu).padding(Edge::Trailing, 12), Alignment::trailing())
        .background(Shape::roundedRect(12).fill(Calm::hover()))
        .zIndex(1);
}

View card(View content)
{
    const Shape shape = Shape::roundedRect(16);
    return content.padding(24)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(shape.fill(Calm::raised()))
        .overlay(shape.strokeBorder(Calm::cardEdge(), 1));
}

View side()
{
    const std::pair<QString, QString> numbers[] = {{QStringLiteral("690"), QStringLiteral("words")},
                                                   {QStringLiteral("116"), QStringLiteral("wpm")},
                                                   {QStringLiteral("41 min"), QStringLiteral("saved")},
                                                   {QStringLiteral("7"), QStringLiteral("day streak")}};
    std::vector<View> lines;
    for (const auto& [value, label] : numbers)
        lines.push_back(HStack(VAlign::Center, 8,
                               {
                                   Text(value).font(Fonts::ui(28, FontWeight::Bold)).tracking(-0.56).foregroundStyle(Calm::text1()),
                                   Text(label).font(Fonts::calmBody()).foregroundStyle(Calm::text2()),
                               }));
    constexpr qint64 words = 690;
    const qint64 left = ProfileSchedule::threshold(ProfileSchedule::edition(words) + 1) - words;
    const double share = ProfileSchedule::progress(words);
    const View bar = GeometryReader([share](const GeometryProxy& proxy) {
                         return ZStack(Alignment::leading(),
                                       {
                                           Shape::capsule().fill(Calm::track()),
                                           Shape::capsule().fill(Calm::mint()).frame(proxy.size.width() * share, 6),
                                       });
                     }).frame(std::nullopt, 6);
    return VStack(HAlign::Leading, 16,
                  {
                      card(VStack(HAlign::Leading, 16, std::move(lines))),
                      card(VStack(HAlign::Leading, 12,
                                  {
                                      Text(QStringLiteral("Your talker profile")).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()),
                                      Text(QStringLiteral("Ready at 2,000 words. Tovik is learning how you talk."))
                                          .font(Fonts::calmBody())
                                          .foregroundStyle(Calm::text2())
                                          .modifier(CalmLineHeight{1.5, 16})
                                          .fixedSize(false, true),
                                      VStack(HAlign::Leading, 8,
                                             {
                                                 bar,
                                                 Text(QStringLiteral("Next update in ") + QLocale().toString(left)
                                                      + QStringLiteral(" words"))
                                                     .font(Fonts::calmCaption())
                                                     .foregroundStyle(Calm::text3()),
                                             })
                                          .padding(Edge::Top, 4),
                                  })),
                  })
        .padding(Edge::Top, 4)
        .frame(300, std::nullopt, Alignment::top());
}

} // namespace

View ScaffoldDemo(MainModel& model, Account& account, const QList<DictationRecord>& records, bool showMenu)
{
    std::vector<View> rows;
    for (qsizetype i = 0; i < std::min<qsizetype>(6, records.size()); ++i)
        rows.push_back(row(records.at(i), i == 1, showMenu));
    const View content = VStack(HAlign::Leading, 0,
                                {
                                    HStack(VAlign::Center, std::nullopt,
                                           {
                                               Text(QStringLiteral("Yesterday")).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::text3()),
                                               Spacer(),
                                               Text(QStringLiteral("See all in History")).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::text2()),
                                           })
                                        .padding(Edge::Horizontal, 16),
                                    VStack(HAlign::Leading, 0, std::move(rows)).padding(Edge::Top, 8),
                                });
    // The page: a title over the content, the side column to its right.
    const View pageBody = VStack(HAlign::Leading, 32,
                                 {
                                     Text(QStringLiteral("Good evening, Tamsel")).font(Fonts::calmTitle()).tracking(-0.56).foregroundStyle(Calm::text1()),
                                     HStack(VAlign::Top, 40, {content.frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()}), side()}),
                                 })
                              .padding(EdgeInsets{24, 56, 48, 40})
                              .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    const View pageColumn = VStack(HAlign::Center, 0,
                                   {
                                       HStack(VAlign::Center, std::nullopt, {Spacer(), CalmAvatar(QStringLiteral("T"))})
                                           .padding(Edge::Horizontal, 16)
                                           .frame(std::nullopt, 52),
                                       pageBody,
                                   })
                                .background(ColorView(Calm::window()));
    return ZStack(Alignment::center(),
                  {
                      HStack(VAlign::Center, 0, {SidebarView(model, account, {}).layoutPriority(1), pageColumn}),
                      ToastHost(showMenu ? std::nullopt
                                         : std::optional<ToastMessage>(ToastMessage{QStringLiteral("Copied"), SVGIcon::check()})),
                  });
}

View AddWordExample()
{
    return WithState<bool>(false, [](Binding<bool> fix) {
        return WithState<QString>(QString(), [fix](Binding<QString> word) {
            PremiumModal card;
            card.title = QStringLiteral("Add to Dictionary");
            card.width = 520;
            card.showsClose = true;
            card.primary = ModalAction{QStringLiteral("Add word"), std::nullopt, false, true, {}};
            card.secondary = ModalAction{QStringLiteral("Cancel"), std::nullopt, true, true, {}};
            card.content = VStack(HAlign::Leading, 20,
                                  {
                                      HStack(VAlign::Center, 8,
                                             {
                                                 Text(QStringLiteral("Fix a word Tovik mishears")).font(Fonts::calmBody()).foregroundStyle(Calm::text1()),
                                                 CalmIcon(SVGIcon::info(), 15, 1.5).foregroundStyle(Calm::text3()),
                                                 Spacer(),
                                                 CalmSwitch(fix, QStringLiteral("Fix a word Tovik mishears")),
                                             }),
                                      CalmTextField(QStringLiteral("Word or name"), QStringLiteral("Add a word"), word),
                                  });
            return card.body();
        });
    });
}

} // namespace tovik::render
