#include "app/insights_page/insights_view.h"

#include "app/components/page_scaffold.h"
#include "app/design/calm.h"
#include "app/insights_page/insights_scenario.h"
#include "app/insights_page/activity_tab.h"
#include "app/insights_page/insights_layouts.h"
#include "app/insights_page/insights_toolbar.h"
#include "app/insights_page/insights_ui.h"
#include "app/insights_page/style_tab.h"
#include "app/main_window/main_model.h"
#include "ui/draw/shape.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"

#include <QPointer>
#include <QVariant>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

void takeTabRequest(MainModel& model, InsightsUI& ui)
{
    if (model.section() != MainSection::insights)
        return;
    const std::optional<QString> request = model.route().tab();
    if (!request)
        return;
    ui.setTab(InsightsUI::tab(request));
    model.clearTarget();
}

View body(MainModel& model, InsightsUI& ui)
{
    if (!model.loaded())
        return InsightsLoading();
    const InsightsRange range = ui.range();
    const bool depth = ui.inDepth();
    View page = ui.tab() == InsightsUI::Tab::activity
                    ? (depth ? ActivityDepth(model.snapshot(), range) : ActivitySimple(model.snapshot(), range, ui.paceCard()))
                    : (depth ? StyleDepth(model, range) : StyleSimple(model, range));
    return page.transition(Transition::opacity());
}

} // namespace

View InsightsLoading()
{
    const auto block = [](double height) {
        return Shape::roundedRect(16).fill(Calm::raised().opacity(0.6)).frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = height});
    };
    return VStack(HAlign::Center, 24,
                  {
                      CardRow({block(280), block(280), block(280)}),
                      CardRow({block(380), block(380)}),
                  })
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(QStringLiteral("Insights are loading"));
}

View InsightsView(MainModel& model, InsightsUI& ui)
{
    const InsightsSnapshot& s = model.snapshot();
    // A render may show the page scrolled: the content moves under the pinned header, as
    // a scroll moves it.
    const View content = EnvironmentReader([page = body(model, ui).fixedSize(false, true)](const Environment& env) {
        return page.offset(0, env.isSnapshot ? -insightsScenario(env).scroll : 0);
    });
    const components::CalmPage page{
        .title = QStringLiteral("Insights"),
        .subtitle = InsightsUI::rangeLine(ui.range(), insightsNow(s), insightsCalendar(s)),
        .width = components::PageWidth::full(),
        .titleGap = 24,
        .pinned = InsightsTabsBar({[&ui] { return ui.tab(); }, [&ui](const InsightsUI::Tab& t) { ui.setTab(t); }}),
        .scrolls = true,
        .content = content,
    };
    const QPointer<MainModel> weak(&model);
    const QString request = model.route().tab().value_or(QString());
    return ZStack(Alignment::center(), {page.body()})
        .onAppear([weak, &ui] {
            if (weak)
                takeTabRequest(*weak, ui);
        })
        .onChange(QVariant(request), [weak, &ui](const QVariant&) {
            if (weak)
                takeTabRequest(*weak, ui);
        });
}

} // namespace tovik
