#include "app/account/invite_view.h"

#include "app/account/reports_admin_view.h"
#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/modal_actions.h"
#include "app/design/settings_buttons.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "core/account/invite_code.h"
#include "core/concurrency/main_thread.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/view/lazy.h"
#include "ui/text/text_view.h"

#include <QLocale>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View bodyLine(const QString& text, const Color& color)
{
    return Text(text).modifier(CalmBodyText{color});
}

// A figure with its label under it, read as one element.
View stat(qint64 value, const QString& label)
{
    return VStack(HAlign::Leading, 4,
                  {
                      Text(QLocale().toString(value))
                          .modifier(StatStyle{.size = TypeScale::inviteCount, .big = FontWeight::Bold, .tracking = -1.08})
                          .foregroundStyle(Calm::text1()),
                      Text(label).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()),
                  })
        .accessibilityElement(AccessibilityChildren::Combine);
}

} // namespace

InviteView::InviteView(Account& account, std::function<void()> onSignIn, platform::Clipboard* clipboard,
                       std::shared_ptr<const InviteScenario> scenario, QObject* parent)
    : QObject(parent)
    , m_account(account)
    , m_onSignIn(std::move(onSignIn))
    , m_clipboard(clipboard)
    , m_scenario(scenario ? std::move(scenario) : std::make_shared<const InviteScenario>())
    , m_load(m_scenario->load.value_or(Load::loading()))
    , m_page(m_scenario->page.value_or(Page::invite))
{
    connect(&m_account, &Account::changed, this, &InviteView::changed);
}

InviteView::~InviteView() = default;

void InviteView::setPage(Page page)
{
    m_page = page;
    if (page == Page::invite)
        m_reports.reset();
    Q_EMIT changed();
}

Task<void> InviteView::refresh(bool force, bool isSnapshot)
{
    Continuation<void> result;
    if (m_scenario->load || isSnapshot) {
        result.resume();
        return result.task();
    }
    refreshing(result, force);
    return result.task();
}

MainTask InviteView::refreshing(Continuation<void> result, bool force)
{
    if (!m_account.isSignedIn()) {
        m_load = Load::signedOut();
        Q_EMIT changed();
        result.resume();
        co_return;
    }
    if (force) {
        m_load = Load::loading();
        Q_EMIT changed();
    }
    std::optional<ReferralInfo> info;
    std::exception_ptr error;
    try {
        auto fetching = onMain(m_account.referralInfo(), m_life);
        info = co_await fetching;
    } catch (...) {
        error = std::current_exception();
    }
    if (info) {
        m_load = Load::loaded(*info);
    } else {
        Log::error(QStringLiteral("Invite link: ") + errorText(error));
        // A page that already shows a link keeps it.
        if (m_load.kind != Load::Kind::loaded)
            m_load = Load::failed();
    }
    Q_EMIT changed();
    result.resume();
}

void InviteView::copy(const ShowToastAction& showToast)
{
    if (m_load.kind != Load::Kind::loaded || !m_load.info)
        return;
    const QString link = m_load.info->link.toString(QUrl::FullyEncoded);
    if (m_clipboard) {
        m_clipboard->clear();
        m_clipboard->write({{{platform::ClipboardTypes::plainTextUtf8, link.toUtf8()},
                             {platform::ClipboardTypes::plainText, link.toUtf8()}}});
    }
    showToast(ToastMessage{QStringLiteral("Link copied"), SVGIcon::copy()});
}

View InviteView::body()
{
    if (m_page == Page::reports) {
        if (!m_reports) {
            m_reports = std::make_unique<ReportsAdminView>(m_account, [this] { setPage(Page::invite); },
                                                           m_scenario->adminReports);
            // The list redraws the sheet as it loads and marks, through the page's own signal.
            connect(m_reports.get(), &ReportsAdminView::changed, this, &InviteView::changed);
        }
        return m_reports->body();
    }
    return face();
}

View InviteView::face()
{
    const LifeToken life = m_life;
    components::PremiumModal card;
    card.title = QStringLiteral("Invite a friend");
    card.width = 560;
    card.showsClose = true;
    if (m_load.kind == Load::Kind::signedOut)
        card.primary = ModalAction{QStringLiteral("Sign in"), std::nullopt, true, true, m_onSignIn};
    const bool admin = m_account.isAdmin() || m_scenario->admin;
    card.content = VStack(HAlign::Leading, 32,
                          {
                              mainBlock(),
                              admin ? SettingsTextButton(QStringLiteral("Problem reports"), false, false,
                                                         SVGIcon::arrowRight(),
                                                         [this, life] {
                                                             if (!life.expired())
                                                                 setPage(Page::reports);
                                                         })
                                    : EmptyView(),
                          });
    // Each time the card is shown it fetches (renders never do).
    return EnvironmentReader([this, life, card](const Environment& env) {
        const bool snapshot = env.isSnapshot;
        return card.body().onAppear([this, life, snapshot] {
            if (!life.expired())
                refresh(false, snapshot);
        });
    });
}

View InviteView::mainBlock()
{
    if (m_load.kind == Load::Kind::signedOut)
        return bodyLine(QStringLiteral("Sign in to get your own link."), Calm::text2());
    std::vector<View> parts{linkRow(), lineUnder()};
    if (m_load.kind != Load::Kind::failed)
        parts.push_back(progress());
    return VStack(HAlign::Leading, 12, std::move(parts));
}

View InviteView::linkRow()
{
    const bool loaded = m_load.kind == Load::Kind::loaded && m_load.info;
    const QString display = loaded ? InviteCode::displayLink(m_load.info->link) : QString();
    View text = loaded ? Text(display).font(Fonts::calmBody()).foregroundStyle(Calm::text1()).lineLimit(1).truncationMode(TruncationMode::Middle)
                       : Text(m_load.kind == Load::Kind::failed ? QStringLiteral("No link yet") : QStringLiteral("Making your link"))
                             .font(Fonts::calmBody())
                             .foregroundStyle(Calm::text3());
    const Shape shape = Shape::roundedRect(12);
    const View field = HStack(VAlign::Center, 12, {CalmIcon(SVGIcon::link(), 18, 1.7).foregroundStyle(Calm::text3()), text})
                           .padding(Edge::Horizontal, 16)
                           .frame({.maxWidth = kInfinity, .minHeight = 42, .maxHeight = 42, .alignment = Alignment::leading()})
                           .background(shape.fill(Calm::field()))
                           .overlay(shape.strokeBorder(Calm::fieldEdge(), 1))
                           .accessibilityElement(AccessibilityChildren::Ignore)
                           .accessibilityLabel(loaded ? QStringLiteral("Your invite link, ") + display
                                                      : QStringLiteral("Your invite link"));
    const LifeToken life = m_life;
    const View copyButton = EnvironmentReader([this, life, loaded](const Environment& env) {
        const ShowToastAction toast = env.get(showToastKey());
        return CalmButton({.title = QStringLiteral("Copy"),
                           .icon = SVGIcon::copy(),
                           .enabled = loaded,
                           .action = [this, life, toast] {
                               if (!life.expired())
                                   copy(toast);
                           }});
    });
    return HStack(VAlign::Center, 12, {field, copyButton});
}

View InviteView::lineUnder()
{
    if (m_load.kind == Load::Kind::failed) {
        const LifeToken life = m_life;
        return HStack(VAlign::Center, 16,
                      {
                          Text(QStringLiteral("Couldn't load your link. Check your connection."))
                              .font(Fonts::calmCaption())
                              .foregroundStyle(Calm::text2()),
                          Button([this, life] {
                              if (!life.expired())
                                  MainThread::post([this, life] {
                                      if (!life.expired())
                                          refresh(true);
                                  });
                          },
                                 Text(QStringLiteral("Try again")).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::text1()))
                              .accessibilityLabel(QStringLiteral("Try again")),
                      });
    }
    if (m_load.kind == Load::Kind::loaded && m_load.info) {
        TextRun lead{QStringLiteral("Or share your code ")};
        lead.color = Paint(Calm::text3());
        TextRun code{InviteCode::pretty(m_load.info->code)};
        code.font = Fonts::calmCaptionMedium();
        code.color = Paint(Calm::text2());
        return Text(StyledText(std::vector<TextRun>{lead, code})).font(Fonts::calmCaption());
    }
    return Text(QStringLiteral(" ")).font(Fonts::calmCaption());
}

View InviteView::progress()
{
    if (m_load.kind != Load::Kind::loaded || !m_load.info)
        return bodyLine(QStringLiteral(" "), Calm::text3());
    const ReferralInfo& info = *m_load.info;
    return VStack(HAlign::Leading, 16,
                  {
                      HStack(VAlign::Top, 48, {stat(info.joined, info.joinedLabel())}),
                      info.note() ? bodyLine(*info.note(), Calm::text3()).fixedSize(false, true) : EmptyView(),
                  });
}

} // namespace tovik
