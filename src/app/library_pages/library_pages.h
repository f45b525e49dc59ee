#pragma once

#include "ui/view/view.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class CommandModePageModel;
class DictionaryPageModel;
class MainModel;
class SnippetsPageModel;
class StylePageModel;
enum class MainSection;

// The page models of the Dictionary, Snippets, Style and Command Mode sections, made once
// for a window over its main model and kept as long as the window. Each is made with its
// part of the window's scenario and takes the new part whenever the window takes a new one.
struct LibraryPages {
    explicit LibraryPages(MainModel& model);
    // Over models made elsewhere (a bench's), which take no later scenario.
    LibraryPages(std::unique_ptr<DictionaryPageModel> dictionary, std::unique_ptr<SnippetsPageModel> snippets,
                 std::unique_ptr<StylePageModel> style);
    ~LibraryPages();

    std::unique_ptr<DictionaryPageModel> dictionary;
    std::unique_ptr<SnippetsPageModel> snippets;
    std::unique_ptr<StylePageModel> style;
    // The Command Mode page, the other "Writing" section beside Style.
    std::unique_ptr<CommandModePageModel> commandMode;

    // The page of a section these models draw; none for the other sections.
    std::optional<ui::View> page(MainSection section) const;
};

} // namespace tovik
