#include "core/cleanup/cleanup_error.h"
#include "core/error.h"
#include "core/error_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tovik;
using namespace Qt::StringLiterals;

TEST(ErrorText, OneTextForEveryKindOfFailure)
{
    struct Row {
        const char* name;
        std::exception_ptr error;
        QString text;
    };
    const Row rows[] = {
        {"our own", std::make_exception_ptr(Error(QStringLiteral("Model returned no text"))), QStringLiteral("Model returned no text")},
        {"standard", std::make_exception_ptr(std::runtime_error("disk full")), QStringLiteral("disk full")},
        {"not an exception", std::make_exception_ptr(42), QStringLiteral("unknown error")},
        {"none", nullptr, QStringLiteral("unknown error")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(errorText(row.error), row.text) << row.name;
    EXPECT_EQ(errorText(Error(QStringLiteral("Timed out"))), QStringLiteral("Timed out"));
}

// The log keeps what kind of failure it was and drops the words a model or service sent.
TEST(ErrorText, TheLogGetsTheKindAndTheSizeNotTheWords)
{
    struct Row {
        QString text;
        QString logged;
    };
    const Row rows[] = {
        {CleanupError::refused(u"meet me at the harbour, the safe code is 4471"_s).description(),
         u"Model refused (45 characters)"_s},
        {CleanupError::badResponse(u"Not signed in"_s).description(), u"Bad response (13 characters)"_s},
        {CleanupError::empty().description(), u"Model returned no text"_s},
        {u"Clipboard changed meanwhile"_s, u"Clipboard changed meanwhile"_s},
        // No kind in front: only the size.
        {u"the whole answer the model gave, with no kind in front of it at all"_s, u"failed (67 characters)"_s},
        {u"a sentence that runs on and on before it says: the safe code is 4471"_s, u"failed (68 characters)"_s},
        {u"short \"quoted\""_s, u"failed (14 characters)"_s},
    };
    for (const Row& row : rows)
        EXPECT_EQ(errorKind(row.text), row.logged) << row.text.toStdString();
}
