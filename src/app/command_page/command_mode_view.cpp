#include "app/command_page/command_mode_view.h"
#include "app/command_page/command_columns.h"

#include "app/command_page/command_controls.h"
#include "app/command_page/command_page_model.h"
#include "app/command_page/command_page_sections.h"
#include "app/command_page/saved_command_editor.h"
#include "app/components/gallery_banner.h"
#include "app/components/modal_presentation.h"
#include "app/components/page_banners.h"
#include "app/components/page_scaffold.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/typography.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using namespace tovik::components;
using CommandControls::Card;
using CommandControls::KeyCap;

namespace {

View keysLine()
{
    const auto words = [](const QString& text) { return Text(text).foregroundStyle(Calm::text3()).fixedSize(); };
    return HStack(VAlign::Center, 8,
                  {
                      words(QStringLiteral("Hold")),
                      KeyCap(CommandModePageModel::keyName()),
                      words(QStringLiteral("and")),
                      KeyCap(QStringLiteral("control")),
                      words(QStringLiteral("then say what to do")),
                  })
        .font(Fonts::calmLabel());
}

View heading(const QString& text)
{
    return Text(text).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()).accessibilityAddTraits(Trait::Header);
}

const QString& screenText()
{
    static const QString text = QStringLiteral(
        "With nothing selected, Tovik can read the window in front of you to answer or reply. Only when you ask, in "
        "Command Mode, never password fields, never while you dictate. Unless you share nothing, a copy with personal "
        "details replaced goes with its sample.");
    return text;
}

View screenCard(CommandModePageModel& page)
{
    const bool aware = CommandModePageModel::contextAwareness();
    const QString detail =
        aware ? screenText() : QStringLiteral("Needs Context awareness, in Settings \u203A Data and privacy. ") + screenText();
    return HStack(VAlign::Top, 24,
                  {
                      VStack(HAlign::Leading, 4,
                             {
                                 Text(QStringLiteral("Read the screen")).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()),
                                 Text(detail)
                                     .font(Fonts::calmLabel())
                                     .foregroundStyle(Calm::text3())
                                     .lineSpacing(3)
                                     .fixedSize(false, true),
                             }),
                      Spacer(),
                      CalmSwitch({[&page] { return page.readScreen(); }, [&page](const bool& on) { page.setReadScreen(on); }},
                                 QStringLiteral("Read the screen"))
                          .opacity(aware ? 1 : 0.5),
                  })
        .padding(EdgeInsets{20, 24, 20, 24})
        .modifier(Card{Calm::raised(), Calm::cardEdge()});
}

} // namespace

View CommandModeView(CommandModePageModel& page)
{
    const View content =
        VStack(HAlign::Leading, 0,
               {
                   PageBanners::commandMode(nullptr).body().padding(Edge::Bottom, 32),
                   CommandColumnsView(32,
                                      VStack(HAlign::Leading, 16, {CommandPageSections::playground(page)})
                                          .fixedSize(false, true),
                                      CommandPageSections::shapes(page)
                                          .padding(20)
                                          .modifier(Card{Calm::raised(), Calm::cardEdge()})
                                          .frame(300, std::nullopt)),
                   heading(QStringLiteral("Reading the screen")).padding(EdgeInsets{40, 0, 12, 0}),
                   screenCard(page),
                   HStack(VAlign::Bottom, 24, {CommandPageSections::savedHead(page)}).padding(EdgeInsets{40, 0, 12, 0}),
                   VStack(HAlign::Center, 0, {CommandPageSections::savedList(page)})
                       .padding(EdgeInsets{8, 24, 8, 24})
                       .modifier(Card{Calm::raised(), Calm::cardEdge()}),
               })
            .onAppear([&page] { page.reload(); });
    const View root = CalmPage{
        .title = QStringLiteral("Command Mode"),
        .width = PageWidth::full(),
        .titleGap = 32,
        .accessory = keysLine(),
        .content = content,
    }
                          .body();
    return premiumModal<SavedCommand>(
        root,
        Binding<std::optional<SavedCommand>>{[&page] { return page.editing(); },
                                             [&page](const std::optional<SavedCommand>& c) { page.setEditing(c); }},
        false, [&page](const SavedCommand& command) {
            return EnvironmentReader([&page, command](const Environment& env) {
                const ShowToastAction toast = env.get(showToastKey());
                return SavedCommandEditor{command, page.isNew(command),
                                          [&page, toast](const SavedCommand& saved) { toast(page.save(saved)); }}
                    .body();
            });
        });
}

} // namespace tovik
