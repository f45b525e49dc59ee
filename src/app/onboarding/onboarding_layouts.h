#pragma once

#include "ui/view/view.h"

#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace tovik {
class OnboardingModel;
}

namespace tovik::onboarding {

// The two-pane screen: a 620-wide left pane with the Back link, the screen's column, its
// forward button (a PaneButton, or none) and the help button, read in that order as they
// stand on the screen, and a right pane filling the rest.
ui::View SplitScreen(OnboardingModel& model, bool showsBack, ui::View left, ui::View right, ui::View forward = {});

struct CentredScreenSpec {
    QString title;                                  // heading markup
    ui::View subtitle;                              // empty: none
    std::optional<double> contentTop;               // from the window's top edge
    std::optional<std::pair<QString, std::function<void()>>> bottomButton;
    ui::View background;
    ui::View content;
    // The content gives the keyboard to its own box a moment after the step comes (a practice
    // lesson): the step's focus is left to it.
    bool contentPlacesFocus = false;
};
// The centred screen: a heading, the content, Back and Skip links and an optional wide
// button at the bottom.
ui::View CentredScreen(OnboardingModel& model, CentredScreenSpec spec);

ui::View PaneTitle(const QString& markup);

// A picture laid out for an area of `area` points about its centre line (a right pane of the
// ideal window), shown in the room its pane gives: centred across, from the top, and drawn
// smaller where the room is narrower or lower than `needs`, the part of the area it uses.
ui::View FittedScene(ui::View scene, QSizeF area, QSizeF needs);

// When a step appears the focus goes to the first control of its screen's own content, else
// to its forward button: the keyboard goes on from there and a screen reader hears where it
// is. This marks a part of a screen the step's focus goes into (the first such part in the
// screen that holds a control takes it).
ui::View takesStepFocus(OnboardingModel& model, ui::View view);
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
