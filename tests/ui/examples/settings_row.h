#pragma once

// A settings card of two rows, built from the calm pieces: what the README shows.

#include "calm_style.h"

namespace example {

using namespace tovik::ui;

// A row: title and caption on the left, taking the width the control leaves; the
// control at its own size on the right.
inline View settingsRow(const QString& title, const QString& caption, View control, bool last = false)
{
    return HStack(VAlign::Center, 24,
                  {
                      VStack(HAlign::Leading, 4,
                             {
                                 Text(title).modifier(RowTitle{}),
                                 Text(caption).modifier(Caption{}).id(QStringLiteral("caption")),
                             })
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                          .accessibilityElement(AccessibilityChildren::Combine),
                      control,
                  })
        .modifier(SettingsRowChrome{.last = last});
}

inline View generalCard(Binding<bool> launchAtLogin, std::function<void()> chooseMicrophone)
{
    return VStack(HAlign::Leading, 0,
                  {
                      settingsRow(QStringLiteral("Launch at login"), QStringLiteral("Start Tovik when you log in."),
                                  CalmSwitch(launchAtLogin, QStringLiteral("Launch at login")).id(QStringLiteral("switch")))
                          .id(QStringLiteral("first")),
                      settingsRow(QStringLiteral("Microphone"), QStringLiteral("Used for every dictation."),
                                  Button(chooseMicrophone, Text(QStringLiteral("Change"))
                                                               .modifier(RowTitle{})
                                                               .padding(Edge::Horizontal, 14)
                                                               .padding(Edge::Vertical, 8)
                                                               .background(Shape::roundedRect(10).fill(Color::white(0.08))))
                                      .buttonStyle(PressStyle{})
                                      .accessibilityLabel(QStringLiteral("Change microphone"))
                                      .id(QStringLiteral("change")),
                                  true)
                          .id(QStringLiteral("last")),
                  })
        .padding(Edge::Horizontal, 20)
        .modifier(CalmCard{});
}

} // namespace example
