#include "app/components/row_app_icon.h"

#include <QHash>
#include <QSet>
#include <array>
#include <memory>

#include "app/components/app_icon_workspace.h"
#include "app/components/bundled_image.h"
#include "app/design/calm.h"
#include "ui/draw/canvas.h"
#include "ui/draw/image_view.h"
#include "ui/draw/shape.h"
#include "ui/view/lazy.h"

namespace tovik::components {

using namespace tovik::ui;
namespace Calm = design::Calm;

namespace {

struct WebApp {
    const char* fragment; // looked for in the lower-cased window title
    const char* icon;
};

constexpr std::array<WebApp, 14> webApps{{
    {"gmail", "Gmail"},
    {"whatsapp", "WhatsApp"},
    {"outlook", "Outlook"},
    {"correo:", "Outlook"},
    {"linkedin", "LinkedIn"},
    {"notion", "Notion"},
    {"chatgpt", "ChatGPT"},
    {"claude", "Claude"},
    {"slack", "Slack"},
    {"microsoft teams", "Teams"},
    {"discord", "Discord"},
    {"telegram", "Telegram"},
    {"instagram", "Instagram"},
    {"zoom", "Zoom"},
}};

// The browsers by their macOS identifiers, and beside them the WM_CLASS classes of the
// same browsers on Linux (what a record made here holds).
const QSet<QString>& browsers()
{
    static const QSet<QString> ids{
        QStringLiteral("com.google.Chrome"),        QStringLiteral("com.apple.Safari"),
        QStringLiteral("company.thebrowser.Browser"), QStringLiteral("com.microsoft.edgemac"),
        QStringLiteral("org.mozilla.firefox"),      QStringLiteral("com.brave.Browser"),
        QStringLiteral("com.operasoftware.Opera"),  QStringLiteral("com.vivaldi.Vivaldi"),
        QStringLiteral("Google-chrome"),            QStringLiteral("Chromium"),
        QStringLiteral("Chromium-browser"),         QStringLiteral("Microsoft-edge"),
        QStringLiteral("firefox"),                  QStringLiteral("firefox-esr"),
        QStringLiteral("Brave-browser"),            QStringLiteral("Opera"),
        QStringLiteral("Vivaldi-stable"),
    };
    return ids;
}

struct IconBook {
    std::unique_ptr<AppIconWorkspace> own = std::make_unique<DesktopFileIcons>();
    AppIconWorkspace* workspace = nullptr;
    QHash<QString, QImage> cache; // workspace icons by application id; only grows
    AppIconWorkspace& current() { return workspace ? *workspace : *own; }
};

IconBook& book()
{
    static IconBook b;
    return b;
}

std::optional<QImage> bundled(const QString& name)
{
    return BundledImage::load(name, QStringLiteral("png"), QStringLiteral("AppIcons"));
}

// What stands in for an application with no icon (not installed, or none in the theme): the
// faint tile every row's icon has, with four small squares on it, the desktop's sign of "an
// application" that names none.
View neutralIcon(double size)
{
    return Shape::roundedRect(size / 4)
        .fill(Calm::iconStandIn())
        // It draws from its size and the environment alone: nothing to compare but those.
        .overlay(Canvas(CanvasInputs(0), [](GraphicsContext& g, QSizeF box) {
            const double unit = box.width() / 24;
            const double side = 5 * unit, gap = 2 * unit;
            const double from = (box.width() - 2 * side - gap) / 2;
            QPainterPath squares;
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 2; ++column)
                    squares.addRoundedRect(QRectF(from + column * (side + gap), from + row * (side + gap), side, side), unit, unit);
            g.fill(squares, Calm::text3().opacity(0.7));
        }));
}

} // namespace

bool RowAppIcon::isBrowser(const QString& bundleID)
{
    return browsers().contains(bundleID);
}

std::optional<QString> RowAppIcon::webApp(const std::optional<QString>& bundleID, const std::optional<QString>& windowTitle)
{
    if (!bundleID || !isBrowser(*bundleID) || !windowTitle)
        return std::nullopt;
    const QString title = windowTitle->toLower();
    for (const WebApp& w : webApps)
        if (title.contains(QLatin1String(w.fragment)))
            return QString::fromLatin1(w.icon);
    return std::nullopt;
}

std::optional<QImage> RowAppIcon::image(const std::optional<QString>& bundleID, const std::optional<QString>& appName,
                                        const std::optional<QString>& windowTitle, bool snapshot)
{
    if (const std::optional<QString> web = webApp(bundleID, windowTitle))
        return bundled(*web);
    if (!snapshot && bundleID) {
        IconBook& b = book();
        if (const auto found = b.cache.constFind(*bundleID); found != b.cache.constEnd())
            return *found;
        const std::optional<QString> location = b.current().applicationLocation(*bundleID);
        if (!location)
            return std::nullopt;
        const QImage icon = b.current().icon(*location);
        if (icon.isNull())
            return std::nullopt; // no icon in the theme: the square, and asked again next time
        b.cache.insert(*bundleID, icon);
        return icon;
    }
    if (appName)
        return bundled(*appName);
    return std::nullopt;
}

void RowAppIcon::setWorkspace(AppIconWorkspace* workspace)
{
    book().workspace = workspace;
    book().cache.clear();
}

View RowAppIcon::body() const
{
    const RowAppIcon icon = *this;
    return EnvironmentReader([icon](const Environment& env) {
        const std::optional<QImage> found = image(icon.bundleID, icon.appName, icon.windowTitle, env.isSnapshot);
        const View face = found ? ImageView(*found, {.highQuality = true}) : neutralIcon(icon.size);
        return face.frame(icon.size, icon.size).accessibilityHidden();
    });
}

} // namespace tovik::components
