#include "app/design/calm.h"
#include "app/onboarding/film_palette.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/onboarding_layouts.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/onboarding/sign_in_gallery.h"
#include "app/onboarding/sign_in_form.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/text/linux_reading.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::onboarding;
using Mode = SignInForm::Mode;

namespace {

const Color kIcon = design::Calm::icon();
const Color kText3 = design::Calm::text3();
const Color kDanger = design::Calm::danger();

// One line of serif markup: the pieces between asterisks italic.
StyledText serifLine(const QString& markup, double size)
{
    std::vector<TextRun> runs;
    const QStringList pieces = markup.split(u'*');
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (!pieces[i].isEmpty())
            runs.push_back(TextRun{pieces[i], garamond(size, i % 2 == 1)});
    return StyledText(std::move(runs));
}

View headline(const QString& markup)
{
    std::vector<View> lines;
    for (const QString& line : markup.split(u'\n'))
        lines.push_back(Text(serifLine(line, 60)).foregroundStyle(OB::text1()).lineLimit(1).fixedSize());
    const QString title = QString(markup).remove(u'*').replace(u'\n', u' ');
    return VStack(HAlign::Center, -10, std::move(lines))
        .accessibilityElement(AccessibilityChildren::Combine)
        .accessibilityLabel(title)
        .accessibilityAnnouncement(title)
        .accessibilityAddTraits(Trait::Header)
        .padding(Edge::Top, 44);
}

View lead(const QString& text)
{
    return Text(text)
        .font(design::Fonts::signInLead())
        .foregroundStyle(OB::text2())
        .multilineTextAlignment(HAlign::Center)
        .fixedSize(false, true)
        .padding(Edge::Top, 16);
}

View field(SignInForm& form, const QString& placeholder, Binding<QString> text, bool mono, bool focusTarget)
{
    SignInForm* f = &form;
    std::optional<Binding<bool>> focus;
    if (focusTarget)
        focus = Binding<bool>{[f] { return f->wantsFocus(); }, [f](const bool& v) { f->setWantsFocus(v); }};
    return TextField({.text = std::move(text), .placeholder = placeholder, .focused = focus, .placeholderColor = SignIn::placeholder()})
        .font(mono ? design::Fonts::codeField() : design::Fonts::calmBody())
        .foregroundStyle(OB::text1())
        .accessibilityLabel(placeholder)
        .padding(Edge::Horizontal, 16)
        .frame({.maxWidth = kInfinity, .minHeight = 52, .maxHeight = 52})
        .background(Shape::roundedRect(13).fill(SignIn::field()))
        .overlay(Shape::roundedRect(13).strokeBorder(SignIn::fieldEdge(), 1));
}

View mainButton(const QString& title, bool enabled, std::function<void()> action)
{
    return OBButton({.title = title, .style = OBButtonStyle::mint, .enabled = enabled, .height = 52, .width = kInfinity, .fontSize = 16, .action = std::move(action)})
        .clipShape(Shape::roundedRect(13));
}

View link(const QString& title, FontWeight weight, Color color, std::function<void()> action)
{
    return OBLink({.title = title, .size = 15, .weight = weight, .color = color, .action = std::move(action)});
}

View terms()
{
    const auto linked = [](const QString& text, const QUrl& url) {
        TextRun run{text, design::Fonts::calmFootnoteBold(), {}, false, OB::text2()};
        run.link = url.toString();
        return StyledText(run);
    };
    QUrl termsURL = Brand::privacyURL();
    termsURL.setPath(QStringLiteral("/terms"));
    const StyledText links = linked(QStringLiteral("Terms of Service"), termsURL) + StyledText(QStringLiteral(" and ")) +
                             linked(QStringLiteral("Privacy Policy"), Brand::privacyURL()) + StyledText(QStringLiteral("."));
    return VStack(HAlign::Center, 4,
                  {
                      Text(QStringLiteral("By signing in, you agree to our")),
                      Text(links),
                  })
        .font(design::Fonts::calmFootnote())
        .foregroundStyle(OB::text3())
        .accessibilityElement(AccessibilityChildren::Contain)
        .padding(Edge::Top, 40);
}

View emailFace(OnboardingModel& model, SignInForm& form)
{
    SignInForm* f = &form;
    OnboardingModel* m = &model;
    const Binding<QString> email{[f] { return f->email(); }, [f](const QString& v) { f->setEmail(v); }};
    return VStack(HAlign::Center, 0,
                  {
                      headline(QStringLiteral("Let\u2019s get you\n*talking.*")),
                      lead(LinuxReading::of(QStringLiteral("Accurate dictation in every app on your Mac."))),
                      VStack(HAlign::Center, 12,
                             {
                                 field(form, QStringLiteral("you@example.com"), email, false, true).onSubmit([f] { f->send(); }),
                                 mainButton(form.busy() ? QStringLiteral("Sending\u2026") : QStringLiteral("Email me a sign in link"), !form.busy(),
                                            [f] { f->send(); }),
                             })
                          .padding(Edge::Top, 36),
                      VStack(HAlign::Center, 12,
                             {
                                 link(QStringLiteral("Have an invite code?"), FontWeight::Bold, kIcon, [f] { f->setMode(Mode::invite); }),
                                 model.isFirstRun()
                                     ? link(LinuxReading::of(QStringLiteral("Skip for now: dictate free on this Mac")), FontWeight::Medium, kText3,
                                            [m] { m->next(); })
                                     : View(),
                             })
                          .padding(Edge::Top, 20),
                  });
}

View linkFace(SignInForm& form)
{
    SignInForm* f = &form;
    return VStack(HAlign::Center, 0,
                  {
                      headline(QStringLiteral("Check your\n*email.*")),
                      lead(QStringLiteral("We sent a sign in link to ") + form.email() +
                           LinuxReading::of(QStringLiteral(". Open it on this Mac and Tovik signs you in."))),
                      HStack(VAlign::Center, 10,
                             {
                                 Shape::circle().trim(0, 0.75).stroke(OB::text2(), StrokeStyle{.lineWidth = 2, .cap = Qt::RoundCap}).frame(14, 14),
                                 Text(QStringLiteral("Waiting for you to open the link\u2026")).font(design::Fonts::calmSubheadline()).foregroundStyle(OB::text2()),
                             })
                          .padding(Edge::Top, 28),
                      Text(QStringLiteral("Check spam if it isn\u2019t there in a minute."))
                          .font(design::Fonts::calmFootnote())
                          .foregroundStyle(OB::text3())
                          .padding(Edge::Top, 12),
                      HStack(VAlign::Center, 22,
                             {
                                 link(QStringLiteral("Use a different email"), FontWeight::Bold, kIcon, [f] { f->setMode(Mode::email); }),
                                 link(QStringLiteral("Send a new link"), FontWeight::Bold, kIcon, [f] { f->send(); }),
                             })
                          .padding(Edge::Top, 24),
                  });
}

View inviteFace(SignInForm& form)
{
    SignInForm* f = &form;
    const Binding<QString> code{[f] { return f->invite(); }, [f](const QString& v) { f->setInvite(v); }};
    const Binding<QString> email{[f] { return f->email(); }, [f](const QString& v) { f->setEmail(v); }};
    return VStack(HAlign::Center, 0,
                  {
                      headline(QStringLiteral("Use your\n*invite.*")),
                      lead(QStringLiteral("Type the code you were sent. Your email is optional.")),
                      VStack(HAlign::Center, 12,
                             {
                                 field(form, QStringLiteral("XXXX-XXXX-XXXX"), code, true, true).onSubmit([f] { f->redeem(); }),
                                 field(form, QStringLiteral("Your email (optional)"), email, false, false),
                                 mainButton(form.busy() ? QStringLiteral("Checking\u2026") : QStringLiteral("Continue"), form.inviteReady(),
                                            [f] { f->redeem(); }),
                             })
                          .padding(Edge::Top, 36),
                      link(QStringLiteral("Sign in with email instead"), FontWeight::Bold, kIcon, [f] { f->setMode(Mode::email); })
                          .padding(Edge::Top, 20),
                  });
}

} // namespace

View SignInFormView(OnboardingModel& model)
{
    SignInForm& form = model.signInForm();
    View face = form.mode() == Mode::email ? emailFace(model, form) : form.mode() == Mode::link ? linkFace(form) : inviteFace(form);
    const std::optional<QString> message = form.message();
    return VStack(HAlign::Center, 0,
                  {
                      HStack(VAlign::Center, 11,
                             {
                                 MintMark().frame(36, 20),
                                 Text(QStringLiteral("Tovik")).font(design::Fonts::signInWordmark()).tracking(-0.84).foregroundStyle(OB::text1()),
                             }),
                      face,
                      message ? Text(*message)
                                    .font(design::Fonts::calmLabel())
                                    .foregroundStyle(kDanger)
                                    .multilineTextAlignment(HAlign::Center)
                                    .fixedSize(false, true)
                                    .padding(Edge::Top, 16)
                              : View(),
                      terms(),
                  });
}

View SignInScreen(OnboardingModel& model)
{
    SignInForm* form = &model.signInForm();
    // Each time the step comes, the cursor is in the form's main field (coming back included).
    return HStack(VAlign::Center, 0,
                  {
                      ZStack({
                          ColorView(OB::window()),
                          SignInFormView(model).frame({.minWidth = 420, .maxWidth = 420}).offset(0, -20),
                          HelpButton(model.openURL)
                              .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomLeading()})
                              .padding(20),
                      })
                          .frame({.minWidth = 640, .maxWidth = 640, .maxHeight = kInfinity}),
                      ZStack(Alignment::leading(),
                             {
                                 SignInGallery(model.scenario().renderTime, &model.galleryStart, [m = &model] { Q_EMIT m->changed(); }, &model.filmAhead()),
                                 Shape::rect().fill(SignIn::divider()).frame({.minWidth = 1, .maxWidth = 1, .maxHeight = kInfinity}),
                             })
                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                          .clipped(false),
                  })
        .onAppear([form] { form->setWantsFocus(true); });
}

} // namespace tovik
