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
        model.setCabinetTabRequest(QStringLiteral("Shelf"));
        model.setSection(MainSection::cabinet);
        break;
    case MomentKind::seals:
        model.showSeals();
        break;
    case MomentKind::wrapped:
        model.setCabinetTabRequest(QStringLiteral("Timeline"));
        model.setSection(MainSection::cabinet);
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
