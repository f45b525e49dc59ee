#include <gtest/gtest.h>

#include <QByteArray>
#include <map>

#include "ui/render/fast_paths.h"

using namespace tovik::ui;

namespace {

// The test run sets switches of its own (the plain pass): they are put back after.
class SavedEnvironment {
public:
    SavedEnvironment()
    {
        m_saved[kAllFastPathsVariable] = qgetenv(kAllFastPathsVariable);
        for (const FastPathRow& row : fastPathTable())
            m_saved[row.variable] = qgetenv(row.variable);
        for (const auto& [name, value] : m_saved)
            qunsetenv(name.c_str());
    }
    ~SavedEnvironment()
    {
        for (const auto& [name, value] : m_saved)
            value.isNull() ? qunsetenv(name.c_str()) : qputenv(name.c_str(), value);
        readFastPathsFromEnvironment();
    }

private:
    std::map<std::string, QByteArray> m_saved;
};

} // namespace

TEST(FastPaths, EachSwitchTurnsItsOwnRowOffAndTheAllSwitchEveryRow)
{
    const SavedEnvironment saved;
    readFastPathsFromEnvironment();
    // Unset, a row is as the table says (the paths kept to measure against are off).
    for (const FastPathRow& row : fastPathTable())
        EXPECT_EQ(fastPathOn(row.path), row.onByDefault) << row.variable;
    EXPECT_FALSE(fastPathOn(FastPath::splitFrames));
    for (const FastPathRow& row : fastPathTable()) {
        SCOPED_TRACE(row.variable);
        // A value other than the row's own "off" turns it on, whatever its default.
        qputenv(row.variable, QByteArray(row.off) == "0" ? "1" : "0");
        readFastPathsFromEnvironment();
        EXPECT_TRUE(fastPathOn(row.path));
        qputenv(row.variable, row.off);
        readFastPathsFromEnvironment();
        for (const FastPathRow& other : fastPathTable())
            EXPECT_EQ(fastPathOn(other.path), other.path != row.path && other.onByDefault) << other.variable;
        qunsetenv(row.variable);
    }
    // The all-off switch wins over a row asked for.
    qputenv("TOVIK_SPLIT_FRAMES", "1");
    qputenv(kAllFastPathsVariable, "0");
    readFastPathsFromEnvironment();
    for (const FastPathRow& row : fastPathTable())
        EXPECT_FALSE(fastPathOn(row.path)) << row.variable;
}

TEST(FastPaths, ATestsRowsGoBackToWhatTheEnvironmentSays)
{
    const SavedEnvironment saved;
    qputenv("TOVIK_DRAWN_ONCE", "0");
    readFastPathsFromEnvironment();
    {
        const FastPathScope on(FastPath::drawnOnce, true);
        EXPECT_TRUE(fastPathOn(FastPath::drawnOnce));
        const FastPathScope allOff(false);
        EXPECT_FALSE(fastPathOn(FastPath::partialRepaint));
    }
    EXPECT_FALSE(fastPathOn(FastPath::drawnOnce));
    EXPECT_TRUE(fastPathOn(FastPath::partialRepaint));
}
