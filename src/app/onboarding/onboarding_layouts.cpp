#include "app/onboarding/onboarding_layouts.h"

#include "app/design/calm.h"
#include "app/onboarding/screen_palette.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/onboarding_model.h"
#include "core/brand/brand.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/time/transition.h"
#include "ui/time/animation.h"
#include "ui/view/lazy.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>

namespace tovik::onboarding {

using namespace tovik::ui;
using design::CalmIcon;

namespace {

bool showsBackLink(const OnboardingModel& model)
{
    return model.steps().indexOf(model.step()) >= 1;
}

View backLink(OnboardingModel& model)
{
    OnboardingModel* m = &model;
    return OBLink({.title = QStringLiteral("Back"), .icon = OBIcons::backArrow(), .action = [m] { m->back(); }});
}

} // namespace

View takesStepFocus(OnboardingModel& model, View view)
{
    if (view.isEmpty())
        return view;
    // The claim stays on the view once served, so that the identities inside (and the focus
    // on one) stay.
    std::function<void()> served;
    if (model.stepFocusPending())
        served = [m = QPointer<OnboardingModel>(&model)] {
            if (m)
                m->stepFocusPlaced();
        };
    // Where the pointer led here the focus is ringless, and a ringless focus takes no keys;
    // a screen reader's user hears the control focused and presses Space on it: with one
    // listening, the focus shows and acts.
    return view.claimFocus(std::move(served), QAccessible::isActive() ? ClaimRing::Shown : ClaimRing::AsBefore);
}

// Heading markup over several lines: the italic run carries on across a line break.
View headingLines(const QString& markup, double size, HAlign alignment)
{
    std::vector<View> lines;
    bool italic = false;
    for (const QString& line : markup.split(u'\n')) {
        lines.push_back(Text(obHeading(italic ? u'*' + line : line, size)).fixedSize(false, true));
        if (line.count(u'*') % 2 == 1)
            italic = !italic;
    }
    return lines.size() == 1 ? lines.front() : VStack(alignment, 0, std::move(lines));
}

View PaneTitle(const QString& markup)
{
    const QString title = QString(markup).remove(u'*').replace(u'\n', u' ');
    // Said as the screen comes: a screen reader hears which step it is on.
    return headingLines(markup, 34, HAlign::Leading)
        .accessibilityElement(AccessibilityChildren::Combine)
        .accessibilityLabel(title)
        .foregroundStyle(OB::text1())
        .fixedSize(false, true)
        .frame({.minWidth = 420, .maxWidth = 420, .alignment = Alignment::leading()})
        .accessibilityAddTraits(Trait::Header)
        .accessibilityAnnouncement(title);
}

View FittedScene(View scene, QSizeF area, QSizeF needs)
{
    return GeometryReader([scene, area, needs](const GeometryProxy& room) {
        const QSizeF r = room.size;
        const double scale = r.isEmpty() ? 1 : std::min({1.0, r.width() / needs.width(), r.height() / needs.height()});
        View placed = scene.frame(area.width(), area.height(), Alignment::topLeading())
                          .frame(r.width() / scale, r.height() / scale, Alignment::top());
        if (scale >= 1)
            return placed;
        return placed.scaleEffect(scale, UnitPoint::topLeading()).frame(r.width(), r.height(), Alignment::topLeading());
    })
        // Read as one element the size of the pane: the scene's own frame is its laid-out area,
        // larger than what shows.
        .accessibilityElement(AccessibilityChildren::Combine);
}

View PaneButton(const QString& title, bool enabled, std::function<void()> action)
{
    return OBButton({.title = title, .enabled = enabled, .height = 44, .width = 400, .fontSize = 15, .action = std::move(action)})
        .padding(EdgeInsets{0, 110, 40, 0})
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomLeading()});
}

View Subtitle(const QString& text)
{
    return Text(text).font(design::Fonts::calmBody()).foregroundStyle(OB::text2());
}

View SplitScreen(OnboardingModel& model, bool showsBack, View left, View right, View forward)
{
    View back = showsBack && showsBackLink(model) ? backLink(model).frame(std::nullopt, 20).padding(Edge::Bottom, 30) : View();
    // On a short screen the column scrolls, in a view that ends above the forward button's band
    // (its 44 points, the 40 under it and a gap), so that nothing runs under the pinned button.
    View column = ScrollView(VStack(HAlign::Leading, 0, {back, takesStepFocus(model, left)})
                                 .padding(EdgeInsets{42, 130, 0, 0})
                                 .frame({.minWidth = 620, .maxWidth = 620, .alignment = Alignment::topLeading()}))
                      .padding(Edge::Bottom, 100)
                      .frame({.minWidth = 620, .maxWidth = 620, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    View pane = ZStack(Alignment::topLeading(),
                       {
                           ColorView(OB::pane()),
                           column,
                           // Over the column's end, above Help: read after the column, before Help.
                           takesStepFocus(model, forward),
                           HelpButton(model.openURL)
                               .padding(20)
                               .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomLeading()}),
                       })
                    .frame({.minWidth = 620, .maxWidth = 620, .maxHeight = kInfinity});
    View rightPane = ZStack(Alignment::center(),
                            {
                                right,
                                Shape::rect()
                                    .fill(ScreenShade::tileFill())
                                    .frame({.minWidth = 1, .maxWidth = 1, .maxHeight = kInfinity})
                                    .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::leading()}),
                            })
                         // The pane takes the room the window leaves it, no more: a picture
                         // wider than that (the settings guide in a laptop's window) is cut at
                         // both sides instead of pushing the whole screen aside.
                         .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity})
                         .clipped(false);
    return HStack(VAlign::Center, 0, {pane, rightPane});
}

namespace {

// The centred screen's content at its top, over the wide button pinned to the bottom: where
// the window is too short for both (a lesson's card in a laptop's window), the content moves
// up, no higher than `highest`, so that the button never covers it and it never runs past the
// window's bottom.
class ContentOverButton final : public Layout {
public:
    ContentOverButton(double top, double highest) : m_top(top), m_highest(highest) {}
    QSizeF sizeThatFits(const ProposedSize& proposal, std::vector<LayoutSubview>& subviews) const override
    {
        const QSizeF content = subviews.empty() ? QSizeF() : subviews[0].sizeThatFits({proposal.width, std::nullopt});
        return {proposal.width.value_or(content.width()), proposal.height.value_or(m_top + content.height())};
    }
    void placeSubviews(const QRectF& bounds, const ProposedSize&, std::vector<LayoutSubview>& subviews) const override
    {
        if (subviews.empty())
            return;
        const ProposedSize across{bounds.width(), std::nullopt};
        // Without a button the content still ends above the window's edge.
        double end = bounds.bottom() - kGap;
        if (subviews.size() > 1) {
            const double button = subviews[1].sizeThatFits(across).height();
            const double buttonTop = bounds.bottom() - kButtonBelow - button;
            subviews[1].place(QPointF(bounds.left(), buttonTop), UnitPoint::topLeading(), across);
            end = buttonTop - kGap;
        }
        const double content = subviews[0].sizeThatFits(across).height();
        const double top = std::clamp(end - content - bounds.top(), std::min(m_highest, m_top), m_top);
        subviews[0].place(QPointF(bounds.left(), bounds.top() + top), UnitPoint::topLeading(), across);
    }

private:
    static constexpr double kButtonBelow = 42;
    static constexpr double kGap = 16;
    double m_top;
    double m_highest;
};

} // namespace

View CentredScreen(OnboardingModel& model, CentredScreenSpec spec)
{
    const bool hasSubtitle = !spec.subtitle.isEmpty();
    const double top = spec.contentTop.value_or(hasSubtitle ? 320 : 240);
    View titleBlock = VStack(HAlign::Center, 0,
                             {
                                 Text(obHeading(spec.title, design::TypeScale::stepHeading))
                                     .foregroundStyle(OB::text1())
                                     .multilineTextAlignment(HAlign::Center)
                                     .lineLimit(1)
                                     .frame(std::nullopt, 42)
                                     .accessibilityAddTraits(Trait::Header)
                                     .accessibilityAnnouncement(QString(spec.title).remove(u'*')),
                                 hasSubtitle ? spec.subtitle.frame(std::nullopt, 24).padding(Edge::Top, 12) : View(),
                             })
                          .frame({.maxWidth = kInfinity})
                          .padding(Edge::Top, 96);
    OnboardingModel* m = &model;
    const bool skip = OnboardingSteps::isLearn(model.step()) && model.isFirstRun();
    View links = HStack(VAlign::Center, 0,
                        {
                            showsBackLink(model) ? backLink(model) : View(),
                            Spacer(),
                            skip ? OBLink({.title = QStringLiteral("Skip"), .action = [m] { m->next(); }}) : View(),
                        })
                     .frame(std::nullopt, 20)
                     .padding(EdgeInsets{42, 120, 0, 120});
    std::vector<View> body{spec.content.frame({.maxWidth = kInfinity})};
    if (spec.bottomButton)
        body.push_back(OBButton({.title = spec.bottomButton->first,
                                 .height = 44,
                                 .width = 320,
                                 .fontSize = 15,
                                 .action = spec.bottomButton->second})
                           .frame({.maxWidth = kInfinity})
                           .transition(Transition::opacity()));
    if (!spec.contentPlacesFocus)
        for (View& part : body)
            part = takesStepFocus(model, part);
    // No higher than just below the heading (and its subtitle).
    const double highest = 96 + 42 + (hasSubtitle ? 36 : 0) + 24;
    View placed = CustomLayout(std::make_shared<ContentOverButton>(top - 56, highest), std::move(body))
                      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    // Read as they stand, top to bottom: the links above the heading come first.
    return ZStack(Alignment::top(),
                  {
                      spec.background.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                      links,
                      titleBlock,
                      placed,
                  })
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()});
}

QUrl helpMailURL(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    url.setQuery(QStringLiteral("subject=Help%20setting%20up%20") + QString::fromUtf8(QUrl::toPercentEncoding(Brand::name())),
                 QUrl::StrictMode);
    return url;
}

namespace {

struct HelpLook {
    View body(const ButtonConfiguration& b) const
    {
        return b.label.foregroundStyle(b.isHovered ? OB::text1() : OB::text2())
            .background(Shape::capsule().fill(b.isHovered ? ScreenShade::pillHover() : ScreenShade::pill()))
            .overlay(Shape::capsule().strokeBorder(ScreenShade::pillEdge(), 1));
    }
};

View addressCard(const QString& address, std::function<void()> close)
{
    return VStack(HAlign::Leading, 8,
                  {
                      Text(QStringLiteral("No mail program opened. Write to us at:"))
                          .font(design::Fonts::calmFootnote())
                          .foregroundStyle(OB::text2()),
                      HStack(VAlign::Center, 10,
                             {
                                 Text(address).font(design::Fonts::calmLabelBold()).foregroundStyle(OB::text1()).fixedSize(),
                                 OBButton({.title = QStringLiteral("Copy"),
                                           .style = OBButtonStyle::secondary,
                                           .height = 28,
                                           .fontSize = 13,
                                           .action =
                                               [address] {
                                                   if (QClipboard* c = QGuiApplication::clipboard())
                                                       c->setText(address);
                                               }}),
                                 OBLink({.title = QStringLiteral("Close"), .size = 13, .action = std::move(close)}),
                             }),
                  })
        .padding(14)
        .background(Shape::roundedRect(12).fill(OB::card()))
        .overlay(Shape::roundedRect(12).strokeBorder(OB::edge(), 1));
}

} // namespace

View HelpButton(std::function<bool(const QUrl&)> openURL)
{
    return WithState<bool>(false, [openURL](Binding<bool> failed) {
        const QString address = Brand::contactEmail();
        View button = Button(
                          [openURL, failed, address] {
                              const QUrl url = helpMailURL(address);
                              const bool opened = url.isValid() && openURL && openURL(url);
                              if (!opened)
                                  failed.set(true);
                          },
                          HStack(VAlign::Center, 6,
                                 {
                                     CalmIcon(OBIcons::help(), 16, 1.5),
                                     Text(QStringLiteral("Help")).font(design::Fonts::calmFootnoteMedium()),
                                 })
                              .padding(EdgeInsets{6, 8, 6, 12}))
                          .buttonStyle(HelpLook{})
                          .accessibilityLabel(QStringLiteral("Help"))
                          .fixedSize();
        if (!failed.get())
            return button;
        return VStack(HAlign::Leading, 10, {addressCard(address, [failed] { failed.set(false); }), button});
    });
}

QString stepBarLabel(OnboardingModel& model)
{
    return QStringLiteral("Step: ") + OnboardingSteps::label(OnboardingSteps::phase(model.step()));
}

View StepBar(OnboardingModel& model)
{
    const int reached = static_cast<int>(OnboardingSteps::phase(model.step()));
    std::vector<View> row;
    for (OnboardingPhase phase : OnboardingSteps::phases()) {
        const int index = static_cast<int>(phase);
        if (index >= 1)
            row.push_back(Shape::svg(QStringLiteral("M3.5 2 L6.5 5 L3.5 8"), QRectF(0, 0, 10, 10))
                              .stroke(ScreenShade::arrow(), StrokeStyle{.lineWidth = 1.7, .cap = Qt::RoundCap, .join = Qt::RoundJoin})
                              .frame(12, 12));
        row.push_back(Text(OnboardingSteps::label(phase).toUpper())
                          .font(design::Fonts::calmCaptionBold())
                          .tracking(1.44)
                          .foregroundStyle(index <= reached ? OB::text1() : OB::text3())
                          .lineLimit(1)
                          .fixedSize());
    }
    const double first = model.isFirstRun() ? 1 : 0;
    const double progress = model.progress();
    return ZStack(Alignment::bottomLeading(),
                  {
                      ColorView(OB::window()),
                      HStack(VAlign::Center, 48, std::move(row))
                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                          .opacity(first),
                      Shape::rect().fill(OB::hairline()).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1}),
                      GeometryReader([progress](const GeometryProxy& geometry) {
                          return Shape::rect()
                              .fill(OB::mint())
                              .frame(geometry.size.width() * progress, 2)
                              .animation(Animation::easeInOut(0.5), progress)
                              .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomLeading()});
                      }).opacity(first),
                  })
        .frame({.maxWidth = kInfinity, .minHeight = 56, .maxHeight = 56})
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(stepBarLabel(model));
}

} // namespace tovik::onboarding
