#pragma once

#include <QDir>
#include <QString>
#include <functional>
#include <vector>

namespace tovik {
class Account;
class MainModel;
} // namespace tovik

namespace tovik::render {

// "--render-main": the whole main window once per state, over the user's history (or the
// sample history with TOVIK_SAMPLE=1); one PNG per state, then one line.
void renderMain(const QDir& folder);

// What TOVIK_RENDER_ONLY asks of the run; only the exact values count.
enum class MainRenderOnly { everything, cabinet, collection };
MainRenderOnly mainRenderOnly(const QString& value);
// Whether TOVIK_SAMPLE asks for the sample history: exactly "1".
bool mainRenderUsesSample(const QString& value);

// One state of the window: the file's stem and the change made before it is drawn.
// A stem beginning with "tall-" is drawn 2500 points high, any other 900.
struct MainRenderRun;
struct MainRender {
    QString name;
    std::function<void(MainRenderRun&)> setup;
};
const std::vector<MainRender>& mainRenders();
double mainRenderHeight(const QString& name);

} // namespace tovik::render
