#include "app/account/reports_admin_view.h"

#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/modal_actions.h"
#include "app/design/settings_buttons.h"
#include "app/design/svg_icon.h"
#include "core/error_text.h"
#include "ui/draw/shape.h"
#include "ui/layout/custom_layout.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QLocale>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View reportBodyLine(const QString& text, const Color& color)
{
    return Text(text).modifier(CalmBodyText{color});
}

View caption(const QString& text)
{
    return Text(text).font(Fonts::calmCaption()).foregroundStyle(Calm::text3());
}

} // namespace

ReportsAdminView::ReportsAdminView(Account& account, std::function<void()> onBack,
                                   std::optional<QList<AdminReport>> shown, QObject* parent)
    : QObject(parent)
    , m_account(account)
    , m_onBack(std::move(onBack))
    , m_reports(shown.value_or(QList<AdminReport>()))
    , m_loading(!shown)
    , m_shown(shown.has_value())
{
}

QString ReportsAdminView::meta(const AdminReport& report)
{
    QStringList parts;
    if (report.createdAt) {
        const QDateTime local = report.createdAt->toLocalTime();
        const QLocale locale;
        parts.append(locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral(", ")
                     + locale.toString(local.time(), QLocale::ShortFormat));
    }
    parts.append(report.kind == u"dictation" ? QStringLiteral("Dictation") : QStringLiteral("Feedback"));
    if (report.app)
        parts.append(*report.app);
    if (report.email)
        parts.append(*report.email);
    else
        parts.append(report.hasAccount ? QStringLiteral("Invite account") : QStringLiteral("Signed out"));
    return parts.join(QStringLiteral("  ·  "));
}

Task<void> ReportsAdminView::load(bool isSnapshot)
{
    Continuation<void> result;
    if (m_shown || isSnapshot) {
        result.resume();
        return result.task();
    }
    loading(result);
    return result.task();
}

MainTask ReportsAdminView::loading(Continuation<void> result)
{
    try {
        auto fetching = onMain(m_account.reports(), m_life);
        m_reports = co_await fetching;
    } catch (...) {
        m_error = QStringLiteral("Couldn't load the reports: ") + errorText(std::current_exception());
    }
    m_loading = false;
    Q_EMIT changed();
    result.resume();
}

Task<void> ReportsAdminView::mark(const AdminReport& report, const ShowToastAction& showToast)
{
    Continuation<void> result;
    m_busy = report.id;
    Q_EMIT changed();
    marking(result, report.id, showToast);
    return result.task();
}

MainTask ReportsAdminView::marking(Continuation<void> result, qint64 id, ShowToastAction showToast)
{
    std::optional<QString> failure;
    try {
        auto marking = onMain(m_account.markReportValid(id), m_life);
        co_await marking;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (failure)
        showToast(ToastMessage{QStringLiteral("Couldn't mark it: ") + *failure, SVGIcon::check()});
    else
        showToast(ToastMessage{QStringLiteral("Marked"), SVGIcon::check()});
    m_busy.reset();
    Q_EMIT changed();
    result.resume();
}

View ReportsAdminView::body()
{
    components::PremiumModal card;
    card.title = QStringLiteral("Reports");
    card.message = QStringLiteral("Mark the reports that helped.");
    card.width = 720;
    card.showsClose = true;
    const std::function<void()> back = m_onBack;
    card.content = VStack(HAlign::Leading, 24,
                          {
                              content(),
                              SettingsTextButton(QStringLiteral("Back"), false, false, std::nullopt, [back] {
                                  if (back)
                                      back();
                              }),
                          });
    const LifeToken life = m_life;
    return EnvironmentReader([this, life, card](const Environment& env) {
        const bool snapshot = env.isSnapshot;
        return card.body().onAppear([this, life, snapshot] {
            // Once per page instance.
            if (life.expired() || m_started)
                return;
            m_started = true;
            load(snapshot);
        });
    });
}

View ReportsAdminView::content()
{
    if (m_loading)
        return reportBodyLine(QStringLiteral("Loading"), Calm::text3());
    if (m_error)
        return reportBodyLine(*m_error, Calm::text2());
    if (m_reports.isEmpty())
        return reportBodyLine(QStringLiteral("No reports yet."), Calm::text3());
    std::vector<View> rows;
    for (qsizetype i = 0; i < m_reports.size(); ++i)
        rows.push_back(row(m_reports[i], m_reports[i].id == m_reports.last().id).id(QString::number(m_reports[i].id)));
    const View list = VStack(HAlign::Leading, 0, std::move(rows));
    return EnvironmentReader([list](const Environment& env) {
        if (env.isSnapshot)
            return list;
        return ScrollView(list, true).frame({.maxHeight = 480});
    });
}

View ReportsAdminView::row(const AdminReport& report, bool last)
{
    std::vector<View> left{
        caption(meta(report)).lineLimit(1),
        reportBodyLine(report.message, Calm::text1()).lineLimit(3).fixedSize(false, true),
    };
    if (report.said && report.wrote)
        left.push_back(caption(QStringLiteral("Said “") + *report.said + QStringLiteral("”  Wrote “") + *report.wrote
                               + QStringLiteral("”")));
    const View line = HStack(VAlign::Top, 24,
                             {
                                 VStack(HAlign::Leading, 4, std::move(left))
                                     .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                                 state(report).frame({.minWidth = 120, .maxWidth = 120, .alignment = Alignment::trailing()}),
                             })
                          .padding(Edge::Vertical, 16);
    if (last)
        return line;
    return VStack(HAlign::Leading, 0,
                  {line, ColorView(Calm::hairline()).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1})});
}

View ReportsAdminView::state(const AdminReport& report)
{
    if (!report.hasAccount)
        return Text(QStringLiteral("No account")).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::text3());
    const LifeToken life = m_life;
    const bool marking = m_busy == report.id;
    return EnvironmentReader([this, life, report, marking](const Environment& env) {
        const ShowToastAction toast = env.get(showToastKey());
        return CalmButton({.title = marking ? QStringLiteral("Marking") : QStringLiteral("Valid"),
                           .style = CalmButtonStyle::Secondary,
                           .enabled = !m_busy.has_value(),
                           .compact = true,
                           .action = [this, life, report, toast] {
                               if (!life.expired() && !m_busy)
                                   mark(report, toast);
                           }});
    });
}

} // namespace tovik
