#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "ui/view/view.h"

namespace tovik::components {

// Hook of the program's own tooling. (A render shows the format explanation open, or the
// drop zone lit, through the render scenario.)
namespace LibraryQA {
// The modal card on screen, for the click-through self-test ("import").
std::optional<QString>& modal();
} // namespace LibraryQA

// The three-step import card of the list pages. Step 1 offers a drop zone that opens a
// file chooser or takes a dropped file, and hands the file to the owner; the owner
// answers by making the card anew with another step, an error or its review content.
// The card reads no file itself.
struct ImportCard {
    QString title;
    QString hint;
    QString formats;
    int step = 1;
    std::optional<QString> error;
    std::function<void(const QUrl&)> onFile;
    ui::View review;

    ui::View body() const;

    // Runs the file chooser; the default is the desktop's open dialog, limited to text and
    // comma-separated files. Returns the chosen file or none.
    using Chooser = std::function<std::optional<QUrl>()>;
    static void setChooser(Chooser chooser);
    static std::optional<QUrl> choose();
};

// The review step of an import card: what the file brings (heading and line), a preview of
// its first entries when it brings any, "Choose another", and the button that adds them.
struct ImportReview {
    QString heading;
    ui::View line;                    // the text under the heading, in the page's look
    std::optional<ui::View> preview;  // none: nothing new
    QString addTitle;                 // the add button, shown with a preview
    std::function<void()> onAnother;
    std::function<void()> onAdd;

    ui::View body() const;
};

// The small page-and-arrow picture above the title.
ui::View ImportArt();

} // namespace tovik::components
