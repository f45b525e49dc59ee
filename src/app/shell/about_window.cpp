#include "app/shell/about_window.h"

#include "app/design/calm.h"
#include "app/design/calm_mark.h"
#include "core/brand/brand.h"
#include "core/update/running_copy.h"
#include "core/update/test_overrides.h"
#include "ui/host/panels.h"
#include "ui/text/text_view.h"

#include <QPointer>

#include <vector>

namespace tovik::AboutWindow {

using namespace tovik::ui;
using namespace tovik::design;

QString versionLine()
{
    return QStringLiteral("Version %1 (%2)").arg(QStringLiteral(TOVIK_VERSION), QStringLiteral(TOVIK_BUILD_NUMBER));
}

QString packageLine()
{
    return QStringLiteral("Installed by your package manager, which updates it.");
}

View AboutView()
{
    return AboutView(AppUpdate::isPackageManaged(RunningCopy::bundlePath()));
}

View AboutView(bool packageManaged)
{
    std::vector<View> lines{
        CalmMark(Calm::mint(), Calm::mintBright()).frame(68, 40),
        Text(Brand::name()).font(Fonts::calmTitle()).foregroundStyle(Calm::text1()).padding(Edge::Top, 18),
        Text(versionLine()).font(Fonts::calmCaption()).foregroundStyle(Calm::text2()).padding(Edge::Top, 6),
    };
    if (packageManaged)
        lines.push_back(Text(packageLine())
                            .font(Fonts::calmCaption())
                            .foregroundStyle(Calm::text2())
                            .multilineTextAlignment(HAlign::Center)
                            .padding(Edge::Top, 6));
    return ZStack(Alignment::center(),
                  {
                      ColorView(Calm::window()),
                      VStack(HAlign::Center, 0, std::move(lines))
                          .padding(32)
                          .accessibilityElement(AccessibilityChildren::Combine),
                  });
}

void show()
{
    static QPointer<HostWindow> open;
    if (!open) {
        // Wide enough for its title on any window manager; closing it deletes it.
        open = new HostWindow(QStringLiteral("About ") + Brand::name(), [] { return AboutView(); });
        open->setAttribute(Qt::WA_DeleteOnClose);
        open->setFixedSize(360, 240);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

} // namespace tovik::AboutWindow
