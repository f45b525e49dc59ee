#include "app/onboarding/step_screen.h"
#include "app/design/type_scale.h"
#include "app/onboarding/screen_palette.h"
#include "app/onboarding/mic_watch.h"
#include "app/onboarding/onboarding_screens.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

using namespace step_screen;

namespace {

View miniLevel(float level)
{
    std::vector<View> bars;
    for (int i = 3; i >= 0; --i)
        bars.push_back(Shape::roundedRect(2).fill(level * 5 > i ? OB::mint() : ScreenShade::meterOff()).frame(16, 3));
    return VStack(HAlign::Center, 2, std::move(bars)).accessibilityHidden();
}

bool isChosen(const AudioInputDevice& d, const std::optional<QString>& savedUID)
{
    return savedUID ? *savedUID == d.uid : d.isBuiltIn;
}

void choose(OnboardingModel& model, const AudioInputDevice& d)
{
    if (d.isBuiltIn) {
        TovikSettings::micPreference.write(MicPreference::builtIn);
        TovikSettings::micDeviceUID.write(std::nullopt);
    } else {
        TovikSettings::micDeviceUID.write(d.uid);
    }
    model.next();
}

View deviceRow(OnboardingModel& model, const AudioInputDevice& d, bool chosen, float level)
{
    std::vector<View> nameLine;
    if (d.isBuiltIn)
        nameLine.push_back(Text(StyledText(TextRun{QStringLiteral("Built in mic "), design::Fonts::calmSubheadlineBold(), {}, false, OB::text1()}) +
                                StyledText(TextRun{QStringLiteral("(recommended)"), design::Fonts::calmSubheadlineMedium(), {}, false, OB::text3()})));
    else
        nameLine.push_back(Text(d.name).font(design::Fonts::calmSubheadlineBold()).foregroundStyle(OB::text1()).lineLimit(1));
    if (d.isBluetooth)
        nameLine.push_back(CalmIcon(SVGIcon::obWarning(), 15, 1.6).foregroundStyle(OB::amber()));
    std::vector<View> column{HStack(VAlign::Center, 7, std::move(nameLine))};
    if (d.isBluetooth)
        column.push_back(Text(d.name + QStringLiteral(" may miss your first word. The built in mic is more reliable."))
                             .font(design::Fonts::calmLabel())
                             .foregroundStyle(OB::text3())
                             .fixedSize(false, true));
    View label = HStack(VAlign::Center, 0,
                        {
                            VStack(HAlign::Leading, 6, std::move(column)),
                            Spacer(12),
                            chosen ? miniLevel(level) : View(),
                        })
                     .padding(EdgeInsets{18, 20, 18, 20})
                     .background(Shape::roundedRect(10).fill(chosen ? OB::mint().opacity(0.05) : ScreenShade::rowFill()))
                     .overlay(Shape::roundedRect(10).strokeBorder(chosen ? OB::mint() : Color::clear(), 1))
                     .contentShape(Shape::roundedRect(10));
    OnboardingModel* m = &model;
    View button = Button([m, d] { choose(*m, d); }, label)
                      .accessibilityLabel(d.isBuiltIn ? QStringLiteral("Built in mic, recommended") : d.name);
    return button.accessibilityAddTraits(chosen ? Trait::Selected : Trait::None).id(d.uid);
}

} // namespace

View MicDeviceScreen(OnboardingModel& model)
{
    MicWatch& mic = model.mic();
    const std::optional<QString> saved = TovikSettings::micDeviceUID();
    std::vector<View> rows;
    for (const AudioInputDevice& d : MicWatch::rows(mic.devices()))
        rows.push_back(deviceRow(model, d, isChosen(d, saved), mic.level()));
    if (rows.empty())
        rows.push_back(Text(QStringLiteral("No microphone found. Plug one in and it shows up here."))
                           .font(design::Fonts::calmLabel())
                           .foregroundStyle(OB::text3())
                           .padding(18));
    // The microphones are a list: one Tab stop, the arrows move between them.
    View card = VStack(HAlign::Center, 8, std::move(rows))
                    .focusGroup(FocusGroupKind::Vertical)
                    .padding(16)
                    .frame({.minWidth = 540, .maxWidth = 540})
                    .background(Shape::roundedRect(12).fill(OB::card()))
                    .overlay(Shape::roundedRect(12).strokeBorder(OB::hairline(), 1))
                    .shadow(ScreenShade::panelShadow(), 30, 0, 24);
    MicWatch* w = &mic;
    return CentredScreen(model, {.title = QStringLiteral("Test your microphone"), .background = MarkLoops(), .content = card})
        .onAppear([w, saved] {
            if (!w->isStarted())
                w->start(saved, !saved);
        });
}

View MicTestScreen(OnboardingModel& model)
{
    MicWatch& mic = model.mic();
    const float level = mic.level();
    std::vector<View> bars;
    for (int i = 0; i < 13; ++i)
        bars.push_back(Shape::roundedRect(7).fill(level * 16 > i ? OB::mint() : ScreenShade::levelOff()).frame(14, 46));
    OnboardingModel* m = &model;
    std::vector<View> column{
        Text(QStringLiteral("Do you see green bars while you speak?")).font(design::Fonts::setupQuestion()).foregroundStyle(OB::text1()),
        OBWell(HStack(VAlign::Center, 10, std::move(bars)).padding(Edge::Horizontal, 24).animation(Animation::easeOut(0.08), double(level)),
               100, Alignment::leading())
            .accessibilityElement(AccessibilityChildren::Ignore)
            .accessibilityLabel(QStringLiteral("Microphone level"))
            .accessibilityRole(AccessibilityRole::Meter)
            .accessibilityValue(QString::number(int(level * 100)) + u'%')
            .accessibilityRange(int(level * 100), 0, 100, 1)
            .padding(Edge::Top, 20),
    };
    if (!mic.allowed())
        column.push_back(Text(QStringLiteral("The bars show once Tovik can use the microphone."))
                             .font(design::Fonts::calmFootnote())
                             .foregroundStyle(OB::text3())
                             .padding(Edge::Top, 12));
    column.push_back(HStack(VAlign::Center, 10,
                            {
                                Spacer(),
                                OBButton({.title = QStringLiteral("Change microphone"), .style = OBButtonStyle::secondary, .action = [m] { m->back(); }}),
                                OBButton({.title = QStringLiteral("Yes"), .action = [m] { m->next(); }}),
                            })
                         .padding(Edge::Top, 20));
    View card = OBCard(VStack(HAlign::Leading, 0, std::move(column)).frame({.minWidth = 492, .maxWidth = 492}), 24);
    MicWatch* w = &mic;
    return CentredScreen(model, {.title = QStringLiteral("Test your microphone"),
                                 .subtitle = Subtitle(QStringLiteral("Built in or wired microphones work best.")),
                                 .background = MarkLoops(),
                                 .content = card})
        .onAppear([w] {
            const std::optional<QString> uid = TovikSettings::micDeviceUID();
            w->start(uid, !uid);
        });
}

} // namespace tovik
