#include "app/onboarding/onboarding_kit.h"
#include "app/components/model_download_row.h"
#include "app/design/type_scale.h"
#include "app/onboarding/screen_palette.h"
#include "app/onboarding/onboarding_layouts.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/pipeline/settings_languages.h"
#include "core/settings/tovik_settings.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/observing.h"
#include "ui/view/popup.h"

#include <QLocale>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::onboarding;
using design::CalmIcon;
using design::SVGIcon;

namespace onboarding {

QStringList desktopLanguages(const QStringList& preferred)
{
    const QList<SettingsLanguages::Choice>& table = SettingsLanguages::choices();
    QStringList codes;
    for (QString id : preferred) {
        id.replace(u'_', u'-');
        std::optional<QString> code;
        for (const auto& row : table)
            if (row.code == id)
                code = row.code;
        if (!code)
            for (const auto& row : table)
                if (row.code.left(2) == id.left(2)) {
                    code = row.code;
                    break;
                }
        if (code && !codes.contains(*code))
            codes.append(*code);
    }
    return codes;
}

QStringList suggestedLanguages(const QStringList& preferred, const std::optional<QString>& stored)
{
    QStringList list = desktopLanguages(preferred);
    if (stored && !list.contains(*stored))
        list.prepend(*stored);
    for (const QString& fallback : {QStringLiteral("en-US"), QStringLiteral("es-ES")})
        if (list.size() < 2 && !list.contains(fallback))
            list.append(fallback);
    return list.mid(0, 3);
}

} // namespace onboarding

namespace {

QString nativeName(const QString& code)
{
    const std::optional<SettingsLanguages::Choice> row = SettingsLanguages::find(code);
    return row ? row->native : code;
}

struct LanguageState {
    QString chosen;
    QStringList shown;
    bool menuOpen = false;
    bool plusOpen = false;
};

View menuList(std::function<void(const QString&)> pick)
{
    std::vector<View> items;
    for (const SettingsLanguages::Choice& row : SettingsLanguages::choices())
        items.push_back(Button([pick, code = row.code] { pick(code); },
                               Text(row.native)
                                   .font(design::Fonts::calmLabelMedium())
                                   .foregroundStyle(OB::text1())
                                   .padding(EdgeInsets{7, 12, 7, 12})
                                   .frame({.minWidth = 200, .alignment = Alignment::leading()})
                                   .contentShape(Shape::rect()))
                            .accessibilityLabel(row.native));
    return VStack(HAlign::Leading, 0, std::move(items))
        .padding(6)
        .background(Shape::roundedRect(10).fill(OB::card()))
        .overlay(Shape::roundedRect(10).strokeBorder(OB::edge(), 1));
}

// The on-device model's download, offered with its size; the step goes on without it.
View modelOffer(const OnDeviceModelShown& shown, OnDeviceModelSource* source)
{
    const ModelDownloadRow row = modelDownloadRow(shown);
    std::vector<View> head{VStack(HAlign::Leading, 4,
                                  {
                                      Text(QStringLiteral("Speech model: ") + shown.chosen.name + QStringLiteral(", ")
                                           + megabytesText(shown.chosen.downloadBytes))
                                          .font(design::Fonts::calmLabelBold())
                                          .foregroundStyle(OB::text1())
                                          .fixedSize(false, true),
                                      Text(row.line)
                                          .font(design::Fonts::calmLabel())
                                          .foregroundStyle(row.failed ? OB::amber() : OB::text2())
                                          .fixedSize(false, true),
                                  })
                               .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                               .accessibilityElement(AccessibilityChildren::Combine)};
    if (row.action) {
        const ModelDownloadRow::Action action = *row.action;
        head.push_back(OBButton({.title = modelDownloadTitle(action),
                                 .style = OBButtonStyle::secondary,
                                 .action = [source, action] {
                                     if (!source)
                                         return;
                                     if (action == ModelDownloadRow::Action::cancel)
                                         source->cancelDownload();
                                     else
                                         source->startDownload();
                                 }}));
    }
    std::vector<View> rows{HStack(VAlign::Center, 16, std::move(head))};
    if (row.fraction)
        rows.push_back(ModelProgressBar(*row.fraction, OB::well(), OB::mint()));
    if (shown.state != OnDeviceModelShown::State::present)
        rows.push_back(Text(QStringLiteral("You can skip this: your first dictation works at once, and the model takes over when it is here."))
                           .font(design::Fonts::calmCaption())
                           .foregroundStyle(OB::text3())
                           .fixedSize(false, true));
    return VStack(HAlign::Leading, 10, std::move(rows)).padding(Edge::Top, 20);
}

// The offer as the model has it now (or as a render pins it); none without a model.
View modelOffer(OnboardingModel& model)
{
    if (const std::optional<OnDeviceModelShown>& pinned = model.scenario().onDeviceModel)
        return modelOffer(*pinned, model.onDeviceModels);
    OnDeviceModelSource* source = model.onDeviceModels;
    if (!source)
        return EmptyView();
    return Observing(source, &OnDeviceModelSource::changed, [source] { return modelOffer(source->shown(), source); });
}

} // namespace

View LanguagesScreen(OnboardingModel& model)
{
    const std::optional<QString> stored = TovikSettings::localLanguage();
    const QStringList preferred = QLocale::system().uiLanguages();
    const QStringList mac = desktopLanguages(preferred);
    const LanguageState initial{stored ? *stored : mac.value(0, QStringLiteral("en-US")), suggestedLanguages(preferred, stored)};
    OnboardingModel* m = &model;
    return WithState<LanguageState>(initial, [m](Binding<LanguageState> state) {
        const LanguageState s = state.get();
        const auto pick = [m, state](const QString& code) {
            LanguageState now = state.get();
            now.chosen = code;
            if (!now.shown.contains(code))
                now.shown.append(code);
            now.menuOpen = now.plusOpen = false;
            state.set(now);
            TovikSettings::localLanguage.write(code);
        };
        std::vector<View> languageChips;
        for (const QString& code : s.shown)
            languageChips.push_back(OBChip({.title = nativeName(code), .chosen = code == s.chosen, .dashed = true, .action = [pick, code] { pick(code); }}).id(code));
        // The languages are one choice: a single Tab stop, the arrows move between them.
        std::vector<View> chipsRow;
        chipsRow.push_back(HStack(VAlign::Center, 10, std::move(languageChips)).focusGroup(FocusGroupKind::Horizontal));
        const auto setOpen = [state](bool plus, bool open) {
            LanguageState now = state.get();
            (plus ? now.plusOpen : now.menuOpen) = open;
            state.set(now);
        };
        chipsRow.push_back(Button([setOpen] { setOpen(true, true); },
                                  CalmIcon(SVGIcon::plus(), 14, 1.6)
                                      .foregroundStyle(OB::text2())
                                      .frame(34, 34)
                                      .overlay(Shape::roundedRect(9).strokeBorder(ScreenShade::chipEdge(), 1))
                                      .contentShape(Shape::roundedRect(9)))
                               .accessibilityLabel(QStringLiteral("Add a language"))
                               .modifier(Popup::menu(s.plusOpen, menuList(pick), [setOpen] { setOpen(true, false); })));
        View change = Button([setOpen] { setOpen(false, true); },
                             Text(QStringLiteral("Change language"))
                                 .font(design::Fonts::calmLabelBold())
                                 .foregroundStyle(OB::text1())
                                 .padding(Edge::Horizontal, 14)
                                 .frame(std::nullopt, 34)
                                 .background(Shape::roundedRect(8).fill(ScreenShade::chipFill())))
                          .accessibilityLabel(QStringLiteral("Change language"))
                          .modifier(Popup::menu(s.menuOpen, menuList(pick), [setOpen] { setOpen(false, false); }));
        View card = OBCard(VStack(HAlign::Leading, 0,
                                  {
                                      Text(QStringLiteral("Your languages")).font(design::Fonts::setupQuestion()).foregroundStyle(OB::text1()),
                                      OBWell(HStack(VAlign::Center, 10, std::move(chipsRow)), 84).padding(Edge::Top, 20),
                                      modelOffer(*m),
                                      HStack(VAlign::Center, 10,
                                             {
                                                 Spacer(),
                                                 change,
                                                 OBButton({.title = QStringLiteral("Continue"),
                                                           .action =
                                                               [m, state] {
                                                                   // What the screen shows as chosen is what is stored.
                                                                   const QString chosen = state.get().chosen;
                                                                   if (TovikSettings::localLanguage() != chosen)
                                                                       TovikSettings::localLanguage.write(chosen);
                                                                   m->next();
                                                               }}),
                                             })
                                          .padding(Edge::Top, 20),
                                  })
                               .frame({.minWidth = 492, .maxWidth = 492}),
                           24);
        return CentredScreen(*m, {.title = QStringLiteral("Set the languages you speak"),
                                  .subtitle = Subtitle(QStringLiteral("Tovik mixes English and Spanish in one sentence.")),
                                  .background = MarkLoops(),
                                  .content = card});
    });
}

} // namespace tovik
