#pragma once

#include <QFont>
#include <QString>
#include <vector>

#include "ui/text/styled_text.h"
#include "ui/view/view.h"

namespace tovik::components {

struct SerifRun {
    QString text;
    bool italic = false;
    bool operator==(const SerifRun&) const = default;
};

// The serif face of the banner headlines: EB Garamond when installed, else the
// system's serif design.
namespace Serif {

// "EBGaramond-Regular" can be made; worked out once.
bool available();
// The face for measuring line heights: EB Garamond, else Georgia, else the system font.
QFont measuringFont(double size);
// A headline cut into runs: asterisks mark italics ("Get the *whole* thing."); without
// them the last word is italic and the punctuation after it upright.
std::vector<SerifRun> split(const QString& text);
// The runs of split() in the serif face at exactly `size` points.
ui::StyledText text(const QString& text, double size);

} // namespace Serif

// Line spacing of a serif headline as a multiple of its size, with no space added
// above or below.
struct SerifLineHeight {
    double multiple;
    double size;
    double spacing() const;
    ui::View body(ui::View text) const;
};

} // namespace tovik::components
