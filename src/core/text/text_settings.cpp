#include "core/text/text_settings.h"

namespace tovik::TovikSettings {

void setSnippets(const QList<Snippet>& value) { snippets.write(value); }
void setFixRules(const QList<FixRule>& rules) { fixRules.write(rules); }

} // namespace tovik::TovikSettings
