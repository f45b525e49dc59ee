// A history row as the database may hold it after damage or an older version: any value
// of any type in any column, decoded by the record's coding, its JSON columns read too.
// Input: the table's name on the first line, then one column a line: "n" (NULL),
// "i:<integer>", "r:<real>" or "t:<text>"; missing columns are NULL.
#include "fuzz_support.h"

#include "core/store/record_codings.h"
#include "core/store/sqlite_connection.h"
#include "core/store/sqlite_error.h"

namespace {

using namespace tovik;

SqlValue columnValue(const QByteArray& line)
{
    const QByteArray body = line.mid(2);
    if (line.startsWith("i:"))
        return body.toLongLong();
    if (line.startsWith("r:"))
        return body.toDouble();
    if (line.startsWith("t:"))
        return QString::fromUtf8(body);
    return SqlValue{};
}

template <class Record>
std::optional<Record> decodeRow(Connection& connection, const RecordCoding<Record>& coding, const QByteArrayList& lines)
{
    // One bound parameter per column, selected as they are: no affinity changes them.
    const qsizetype count = coding.insertSql().count('?');
    QByteArrayList marks;
    for (qsizetype i = 1; i <= count; ++i)
        marks.append("?" + QByteArray::number(i));
    auto statement = connection.prepare("SELECT " + marks.join(", "));
    for (qsizetype i = 0; i < count; ++i)
        statement.bind(int(i + 1), i + 1 < lines.size() ? columnValue(lines[i + 1]) : SqlValue{});
    if (!statement.step())
        return std::nullopt;
    try {
        return coding.decode(statement);
    } catch (const RowDecodingError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto connection = Connection::open(QString());
    const QByteArrayList lines = fuzz::messages(fuzz::bytes(data, size));
    const QByteArray& table = lines.first();
    if (table == "command") {
        if (const auto record = decodeRow(*connection, commandCoding(), lines))
            (void)record->wroteAtCursor(), (void)record->addedAfter(), (void)record->couldntTellSelection();
    } else if (table == "dictionaryCandidate") {
        (void)decodeRow(*connection, dictionaryCandidateCoding(), lines);
    } else if (auto record = decodeRow(*connection, dictationCoding(), lines)) {
        const auto words = record->words();
        const auto voice = record->voice();
        record->setWords(words);
        record->setVoice(voice);
        if (record->rawWordsJSON)
            fuzz::require(record->words() == words);
    }
    return 0;
}
