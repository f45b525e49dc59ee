#include "core/error.h"
#include "core/error_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tovik;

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
