#include "app/library_pages/library_pages.h"

#include "app/command_page/command_mode_view.h"
#include "app/command_page/command_page_model.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/dictionary_page/dictionary_view.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_section.h"
#include "app/components/observed_page.h"
#include "app/snippets_page/snippets_page_model.h"
#include "app/snippets_page/snippets_view.h"
#include "app/style_page/style_page_model.h"
#include "app/style_page/style_view.h"

namespace tovik {

LibraryPages::LibraryPages(MainModel& model)
    : dictionary(std::make_unique<DictionaryPageModel>(model, model.scenario().dictionary)),
      snippets(std::make_unique<SnippetsPageModel>(model, model.scenario().snippets)),
      style(std::make_unique<StylePageModel>(model.scenario().style)),
      commandMode(std::make_unique<CommandModePageModel>(model.scenario().command))
{
    // The models go with these pages, and the connection with them.
    QObject::connect(&model, &MainModel::scenarioChanged, dictionary.get(),
                     [&model, d = dictionary.get(), s = snippets.get(), st = style.get(), c = commandMode.get()] {
                         const RenderScenario& scenario = model.scenario();
                         d->setScenario(scenario.dictionary);
                         s->setScenario(scenario.snippets);
                         st->setScenario(scenario.style);
                         c->setScenario(scenario.command);
                     });
}

LibraryPages::LibraryPages(std::unique_ptr<DictionaryPageModel> d, std::unique_ptr<SnippetsPageModel> s,
                           std::unique_ptr<StylePageModel> st)
    : dictionary(std::move(d)), snippets(std::move(s)), style(std::move(st)),
      commandMode(std::make_unique<CommandModePageModel>())
{
}

LibraryPages::~LibraryPages() = default;

std::optional<ui::View> LibraryPages::page(MainSection section) const
{
    switch (section) {
    case MainSection::dictionary:
        return observedPage(*dictionary, [page = dictionary.get()] { return DictionaryView(*page); });
    case MainSection::snippets:
        return observedPage(*snippets, [page = snippets.get()] { return SnippetsView(*page); });
    case MainSection::style:
        return observedPage(*style, [page = style.get()] { return StyleView(*page); });
    case MainSection::commandMode:
        return observedPage(*commandMode, [page = commandMode.get()] { return CommandModeView(*page); });
    default:
        return std::nullopt;
    }
}

} // namespace tovik
