#pragma once

#include <QSet>
#include <QString>

namespace tovik {

// The 66 lower-case words too common to say anything about a speaker (the insights'
// stop words); dictionary suggestions never offer them.
const QSet<QString>& stopwords();

} // namespace tovik
