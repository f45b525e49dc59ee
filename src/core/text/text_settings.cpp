#include "core/text/text_settings.h"

#include "core/settings/tovik_settings.h"

namespace tovik::TovikSettings {

void setSnippets(const QList<Snippet>& value) { snippets.write(value); }
void setFixRules(const QList<FixRule>& rules) { fixRules.write(rules); }

DictionaryBook::Collections dictionaryBook()
{
    return {dictionary(), learnedWords(), fixRules()};
}

void setDictionaryBook(const DictionaryBook::Collections& book)
{
    setDictionary(book.dictionary);
    setLearnedWords(book.learned);
    setFixRules(book.rules);
}

} // namespace tovik::TovikSettings
