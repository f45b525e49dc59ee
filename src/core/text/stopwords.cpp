#include "core/text/stopwords.h"

namespace tovik {

const QSet<QString>& stopwords()
{
    static const QSet<QString> words = [] {
        const char16_t* const list[] = {
            u"the", u"a", u"an", u"and", u"or", u"to", u"of", u"in", u"on", u"for", u"it", u"is", u"i",
            u"you", u"we", u"that", u"this", u"be", u"with", u"at", u"so", u"but", u"my", u"me", u"de",
            u"la", u"el", u"que", u"y", u"en", u"los", u"las", u"un", u"una", u"es", u"lo", u"por", u"con",
            u"don't", u"it's", u"i'm", u"that's", u"we're", u"you're", u"can't", u"won't", u"didn't",
            u"isn't", u"there's", u"let's", u"i've", u"i'll", u"do", u"have", u"was", u"are", u"not",
            u"no", u"if", u"what", u"like", u"yeah", u"okay", u"ok", u"right", u"know",
        };
        QSet<QString> set;
        for (const auto* word : list)
            set.insert(QString::fromUtf16(word));
        return set;
    }();
    return words;
}

} // namespace tovik
