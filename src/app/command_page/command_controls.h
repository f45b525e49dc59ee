#pragma once

#include "app/design/svg_icon.h"
#include "ui/draw/color.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The small controls only the Command Mode page uses.
namespace tovik::CommandControls {

// A key drawn as a key cap ("control", "esc", the trigger key).
ui::View KeyCap(const QString& key);

// The page's card background behind a section.
struct Card {
    ui::Color fill;
    ui::Color edge;
    ui::View body(ui::View content) const;
};

// A segmented picker over labelled choices; `selected` is the index of the bound value
// (none when it matches no choice). Picking a segment calls `pick` with its index.
ui::View SegmentsView(const std::vector<QString>& labels, std::optional<size_t> selected, double pad,
                      std::function<void(size_t)> pick);

template <typename T>
ui::View Segments(const std::vector<std::pair<T, QString>>& items, ui::Binding<T> selection, double pad)
{
    std::vector<QString> labels;
    std::optional<size_t> selected;
    const T current = selection();
    for (size_t i = 0; i < items.size(); ++i) {
        labels.push_back(items[i].second);
        if (!selected && items[i].first == current)
            selected = i;
    }
    std::vector<T> values;
    for (const auto& item : items)
        values.push_back(item.first);
    return SegmentsView(labels, selected, pad, [values, selection](size_t i) { selection.set(values[i]); });
}

// A pill-shaped choice; `dashed` is the smaller follow-up kind with a dashed outline.
struct PhraseChipSpec {
    QString title;
    bool on = false;
    bool dashed = false;
    std::function<void()> action;
};
ui::View PhraseChip(const PhraseChipSpec& spec);

// An icon button at the end of a saved-command row; the label is its tooltip and name.
struct RowActionSpec {
    design::SVGIcon icon;
    QString label;
    ui::Color color;
    std::function<void()> action;
};
ui::View RowAction(const RowActionSpec& spec);

// The multi-line "about me" editor; static text in renders.
ui::View AboutField(ui::Binding<QString> text);

// The placeholder of the about-me editor: the sign-off it shows is one the answers read.
const QString& aboutPlaceholder();

// The smile shown beside an answer written with emoji.
const design::SVGIcon& smileIcon();

} // namespace tovik::CommandControls
