#include <gtest/gtest.h>

#include "core/store/record_coding.h"
#include "core/store/sqlite_connection.h"

#include <cmath>
#include <limits>

using namespace tovik;

namespace {

struct Counted {
    qint64 id = 0;
    std::optional<qint64> count;
};

const RecordCoding<Counted>& countedCoding()
{
    using C = RecordCoding<Counted>;
    static const C coding("counted", {C::column("id", &Counted::id), C::column("count", &Counted::count)});
    return coding;
}

// Stores a real in a column without affinity (so SQLite keeps it a real) and reads it back.
std::optional<qint64> readBack(double real)
{
    auto connection = Connection::open(QString());
    connection->execute("CREATE TABLE counted (id INTEGER PRIMARY KEY, count)");
    auto insert = connection->prepare("INSERT INTO counted (id, count) VALUES (1, ?)");
    insert.bind(1, real);
    insert.run();
    auto select = connection->prepare(countedCoding().selectSql());
    EXPECT_TRUE(select.step());
    return countedCoding().decode(select).count;
}

} // namespace

// Reals in an integer column: whole ones inside 64 bits are taken, the rest refuse the row
// (the range is checked before the conversion, which is undefined beyond it).
TEST(RecordCoding, WholeRealsInsideSixtyFourBitsAreIntegersAndOthersRefuseTheRow)
{
    const double twoTo63 = 9223372036854775808.0;
    EXPECT_EQ(readBack(3.0), 3);
    EXPECT_EQ(readBack(-twoTo63), std::numeric_limits<qint64>::min());
    EXPECT_EQ(readBack(9007199254740992.0), 9007199254740992LL);
    for (const double refused : {twoTo63, 1e19, -1e19, 1e300, -twoTo63 * 2, 4.5,
                                 std::numeric_limits<double>::infinity()})
        EXPECT_THROW(readBack(refused), RowDecodingError) << refused;
}
