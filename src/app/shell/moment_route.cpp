#include "app/shell/moment_route.h"

#include "app/main_window/main_model.h"

namespace tovik::MomentRoute {

namespace {

void go(MainModel& model, const Moment& moment)
{
    switch (moment.kind()) {
    case MomentKind::profileMoved:
        model.setSection(MainSection::home);
        break;
    case MomentKind::book:
        model.go({MainSection::cabinet, PageTab{QStringLiteral("Shelf")}});
        break;
    case MomentKind::seals:
        model.showSeals();
        break;
    case MomentKind::wrapped:
        model.go({MainSection::cabinet, PageTab{QStringLiteral("Timeline")}});
        break;
    case MomentKind::profileReady:
        model.openProfileReveal();
        break;
    case MomentKind::update:
        break; // the updater's restart, not a page
    }
}

} // namespace

void afterLoad(MainModel& model, const Moment& moment)
{
    model.whenLoaded([moment](MainModel& loaded) { go(loaded, moment); });
}

} // namespace tovik::MomentRoute
