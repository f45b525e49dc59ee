#include "app/style_page/style_apps_modal.h"

#include "app/components/banner_glass.h"
#include "app/components/library_flow.h"
#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "app/style_page/style_samples.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

struct ModalTexts {
    QString title;
    QString message;
};

const ModalTexts& texts(const StyleTab& tab)
{
    static const QString recognised =
        QStringLiteral("Tovik sees which app you\u2019re in and picks this tone there. Their web versions count too.");
    // By tab, in StyleTab::all() order.
    static const QList<ModalTexts> table = {
        {QStringLiteral("Personal messages"), recognised},
        {QStringLiteral("Work messages"), recognised},
        {QStringLiteral("Email"), recognised},
        {QStringLiteral("Other"),
         QStringLiteral("And every app that isn't a chat or email app. Code editors keep your words exactly.")},
        {QStringLiteral("Cleanup, everywhere"), QStringLiteral("Cleanup works in every app, on top of the tone.")},
    };
    return table.at(tab.context ? int(*tab.context) : 4);
}

View chip(const QString& app)
{
    return HStack(VAlign::Center, 8,
                  {components::AppIconImage(app, 24),
                   Text(app).font(Fonts::calmBody()).foregroundStyle(Calm::text1())})
        .padding(Edge::Horizontal, 12)
        .frame(std::nullopt, 40)
        .background(Shape::roundedRect(10).fill(Calm::hover()));
}

} // namespace

View StyleAppsModal(const StyleTab& tab)
{
    std::vector<View> chips;
    for (const QString& app : StyleSamples::known(tab))
        chips.push_back(chip(app).id(app));
    const ModalTexts& t = texts(tab);
    return components::PremiumModal{
        .title = t.title,
        .message = t.message,
        .width = 560,
        .primary = ModalAction{.title = QStringLiteral("Done")},
        .content = components::Flow(12, 12, std::move(chips)),
    }
        .body();
}

} // namespace tovik
