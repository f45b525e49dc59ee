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

// The page models of the Dictionary, Snippets and Style sections, made once for a window
// over its main model and kept as long as the window. Renders make their own, with
// their forced states.
struct LibraryPages {
    explicit LibraryPages(MainModel& model);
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
