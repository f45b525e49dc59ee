#pragma once

#include <QDir>
#include <QStringList>

namespace tovik::render {

// "--render-insights": the main window on its Insights section over two sample histories,
// a full one with a revealed talker profile and a short one whose profile is not revealed:
// both tabs at each range, tall, scrolled, in depth, narrow, two open tips and a hovered
// calendar day, 21 images each. TOVIK_RENDER_ONLY keeps the names starting with its value.
void renderInsights(const QDir& folder);
// The file names (without ".png") of one model, in the order drawn.
QStringList insightsRenderNames(const QString& model);

} // namespace tovik::render
