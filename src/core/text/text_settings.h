#pragma once

#include "core/settings/setting_keys.h"
#include "core/settings/setting_kinds.h"
#include "core/text/dictionary_book.h"
#include "core/text/fix_rule.h"
#include "core/text/snippet.h"

// The settings whose values are text kinds: the snippets and the user's replacement rules
// ("fixRules"). They join the catalogue (tovik_settings.h), which does not know these kinds.
namespace tovik::TovikSettings {

inline constexpr DocumentSetting<QList<Snippet>, &encodeSnippets, &decodeSnippets> snippets{SettingKeys::snippets};
void setSnippets(const QList<Snippet>& snippets);
inline constexpr DocumentSetting<QList<FixRule>, &encodeFixRules, &decodeFixRules> fixRules{SettingKeys::fixRules};
void setFixRules(const QList<FixRule>& rules);

// The user's words, learned marks and fix rules, read and stored together as one book.
DictionaryBook::Collections dictionaryBook();
void setDictionaryBook(const DictionaryBook::Collections& book);

} // namespace tovik::TovikSettings
