#pragma once

#include "ui/text/font.h"
#include "ui/view/view.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

namespace tovik::onboarding {

// The mock applications of the sign-in film: still pictures of 600 x 340 points with
// their own fixed colours, the system face and our own drawn icons, never a product's
// logo. A dictated text is either absent or whole; only a caret moves, by the scene time t.
ui::View TeamChatVignette(const std::optional<QString>& draft, double t);
ui::View MailVignette(const std::optional<QString>& body, const QString& name, double t);
ui::View MessengerVignette(const std::optional<QString>& reply, double t);
ui::View AIChatVignette(const std::optional<QString>& prompt, const std::optional<QString>& name, double t);
// The command scene's chat: `selection` (0 to 1) of the unsent message's width is shown selected.
// `messageFrame` is told where the unsent message lies (the whole selection's rectangle) at
// each layout.
ui::View MessagesVignette(const QString& text, double selection, std::function<void(const QRectF&)> messageFrame = {});

// The vignettes set their texts in the system face, as the applications they imitate do.
inline ui::Font vignetteFont(double size, ui::FontWeight weight = ui::FontWeight::Regular)
{
    return ui::Font::system(size, weight);
}

} // namespace tovik::onboarding
