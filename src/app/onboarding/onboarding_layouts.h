#pragma once

#include "ui/view/view.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace tovik {
class OnboardingModel;
}

namespace tovik::onboarding {

// The two-pane screen: a 620-wide left pane with the Back link, the screen's column and
// the help button, and a right pane filling the rest.
ui::View SplitScreen(OnboardingModel& model, bool showsBack, ui::View left, ui::View right);

struct CentredScreenSpec {
    QString title;                                  // heading markup
    ui::View subtitle;                              // empty: none
    std::optional<double> contentTop;               // from the window's top edge
    std::optional<std::pair<QString, std::function<void()>>> bottomButton;
    ui::View background;
    ui::View content;
};
// The centred screen: a heading, the content, Back and Skip links and an optional wide
// button at the bottom.
ui::View CentredScreen(OnboardingModel& model, CentredScreenSpec spec);

ui::View PaneTitle(const QString& markup);
// The pane's forward button, placed in the bottom-leading corner of the space given.
ui::View PaneButton(const QString& title, bool enabled, std::function<void()> action);
ui::View Subtitle(const QString& text);

// The support mail's link: the address and the subject, percent-encoded.
QUrl helpMailURL(const QString& address);
// "Help": opens a new mail to support; when nothing opens it, shows the address to copy.
ui::View HelpButton(std::function<bool(const QUrl&)> openURL);

// The band over every screen: the five phases and the progress line.
ui::View StepBar(OnboardingModel& model);
QString stepBarLabel(OnboardingModel& model);

} // namespace tovik::onboarding
