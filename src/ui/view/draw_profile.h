#pragma once

#include <map>
#include <string>

namespace tovik::ui {

class DrawContext;
struct Placed;

// What a slow frame's paint is made of: while a profile is taken, every node's draw is
// timed on the thread that paints and its self time (its children's taken out) is added up
// under the node's kind and frame. A tool for benchmarks; off, it costs one test per node.
namespace draw_profile {

// Node kind and frame ("CanvasNode 184x184 at 570,500") -> thread milliseconds.
using Tally = std::map<std::string, double>;

void start();
Tally stop();
bool on();
// Draws the node as DrawContext::draw does, timed.
void drawTimed(DrawContext& dc, const Placed& node);

} // namespace draw_profile

} // namespace tovik::ui
