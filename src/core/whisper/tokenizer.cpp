#include "core/whisper/tokenizer.h"

#include "core/whisper/whisper_error.h"

#include <QChar>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::whisper {

namespace {

const char* const vocabFile = "vocab.json";
const char* const addedTokensFile = "added_tokens.json";
const char* const mergesFile = "merges.txt";

// Far above what the checkpoints ship (0.8 MB, 35 kB and 0.5 MB): a file past its cap is
// not a tokenizer file, and is never read whole.
constexpr qint64 megabyte = 1024 * 1024;
constexpr qint64 vocabCap = 16 * megabyte;
constexpr qint64 addedTokensCap = 4 * megabyte;
constexpr qint64 mergesCap = 16 * megabyte;
// Ids above this are no vocabulary's: the checkpoints have about 52,000.
constexpr int maxTokens = 1 << 18;
// The reference tells a multilingual checkpoint by its vocabulary: 51,865 ids or more
// (the English-only ones have 51,864).
constexpr int multilingualSize = 51865;

[[noreturn]] void damaged(const char* file, const QString& what)
{
    throw WhisperError(QStringLiteral("The speech model's file is damaged: %1 %2.").arg(QLatin1String(file), what));
}

// The file's bytes, read without blocking on anything but a regular file and never past
// its cap. Nothing when the file is absent and optional.
std::optional<QByteArray> readModelFile(const QString& folder, const char* name, qint64 cap, bool optional)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QLatin1String(name)));
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT && optional)
            return std::nullopt;
        if (error == ENOENT)
            throw WhisperError(QStringLiteral("The speech model's file is missing: %1.").arg(QLatin1String(name)));
        throw WhisperError(QStringLiteral("The speech model's file cannot be read: %1 (%2).")
                               .arg(QLatin1String(name), QString::fromLocal8Bit(std::strerror(error))));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        damaged(name, QStringLiteral("is not a regular file"));
    const QString tooLarge = QStringLiteral("is larger than %1 MB").arg(cap / megabyte);
    if (status.st_size > cap)
        damaged(name, tooLarge);
    // The size may change while the file is read: read to the cap and one byte more.
    QByteArray bytes(qsizetype(std::min<qint64>(status.st_size, cap) + 1), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > cap)
                damaged(name, tooLarge);
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, cap + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw WhisperError(QStringLiteral("The speech model's file cannot be read: %1 (%2).")
                                   .arg(QLatin1String(name), QString::fromLocal8Bit(std::strerror(errno))));
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > cap)
        damaged(name, tooLarge);
    bytes.truncate(filled);
    return bytes;
}

// GPT-2's table that gives each byte a printable character: the printable Latin-1
// characters stand for themselves, the other bytes take U+0100 onwards in byte order.
struct ByteTable {
    std::array<char16_t, 256> characterOf{};
    // Indexed by character: the byte, or -1.
    std::array<short, 512> byteOf{};

    ByteTable()
    {
        byteOf.fill(-1);
        char16_t next = 256;
        for (int b = 0; b < 256; ++b) {
            const bool printable = (b >= '!' && b <= '~') || (b >= 0xA1 && b <= 0xAC) || (b >= 0xAE && b <= 0xFF);
            characterOf[b] = printable ? char16_t(b) : next++;
            byteOf[characterOf[b]] = short(b);
        }
    }
};

const ByteTable& byteTable()
{
    static const ByteTable table;
    return table;
}

// A vocabulary entry's bytes from its characters; nothing for a character outside the table.
std::optional<QByteArray> tokenBytes(const QString& token)
{
    const ByteTable& table = byteTable();
    QByteArray bytes;
    bytes.reserve(token.size());
    for (QChar c : token) {
        if (c.unicode() >= table.byteOf.size() || table.byteOf[c.unicode()] < 0)
            return std::nullopt;
        bytes.append(char(table.byteOf[c.unicode()]));
    }
    return bytes;
}

QJsonObject jsonObject(QByteArrayView bytes, const char* file)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        damaged(file, QStringLiteral("is not valid JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        damaged(file, QStringLiteral("is not a JSON object"));
    return document.object();
}

int tokenIdValue(const QJsonValue& value, const char* file)
{
    const double id = value.toDouble(-1);
    if (!value.isDouble() || id < 0 || id >= maxTokens || id != double(int(id)))
        damaged(file, QStringLiteral("gives a token an id that is not a whole number from 0 to %1").arg(maxTokens - 1));
    return int(id);
}

// UTF-8 to text with each maximal ill-formed subsequence replaced by one U+FFFD, which is
// how the reference decodes the bytes of a token run cut inside a character.
QString decodeReplacing(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            text.append(QChar(char16_t(lead)));
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        char32_t code = lead & (0x7F >> length);
        qsizetype next = i + 1;
        int k = 1;
        for (; k < length; ++k, ++next) {
            const unsigned char least = k == 1 ? low : 0x80, most = k == 1 ? high : 0xBF;
            if (next >= bytes.size() || at(next) < least || at(next) > most)
                break;
            code = (code << 6) | (at(next) & 0x3F);
        }
        // A lead byte and the continuation bytes it took are replaced as one.
        if (length > 0 && k == length)
            text.append(QStringView(QChar::fromUcs4(code)));
        else
            text.append(QChar::ReplacementCharacter);
        i = next;
    }
    return text;
}

quint64 pairKey(int left, int right)
{
    return (quint64(quint32(left)) << 32) | quint32(right);
}

bool isLetter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
        return true;
    default:
        return false;
    }
}

bool isNumber(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool isSpace(char32_t c)
{
    return QChar::isSpace(c);
}

// GPT-2's split of text into the runs BPE works on, as its pattern
// 's|'t|'re|'ve|'m|'ll|'d| ?\p{L}+| ?\p{N}+| ?[^\s\p{L}\p{N}]+|\s+(?!\S)|\s+ gives them:
// the first alternative that matches at each place wins. Returns where each run ends.
std::vector<qsizetype> splitRuns(const std::u32string& text)
{
    std::vector<qsizetype> ends;
    const auto n = qsizetype(text.size());
    const auto runOf = [&](qsizetype from, auto&& kind) {
        while (from < n && kind(text[from]))
            ++from;
        return from;
    };
    const auto isOther = [](char32_t c) { return !isSpace(c) && !isLetter(c) && !isNumber(c); };
    qsizetype i = 0;
    while (i < n) {
        const char32_t c = text[i];
        qsizetype end = 0;
        if (c == U'\'' && i + 1 < n) {
            const char32_t a = text[i + 1];
            const char32_t b = i + 2 < n ? text[i + 2] : 0;
            if (a == U's' || a == U't' || a == U'm' || a == U'd')
                end = i + 2;
            else if ((a == U'r' && b == U'e') || (a == U'v' && b == U'e') || (a == U'l' && b == U'l'))
                end = i + 3;
        }
        // The optional leading space of the letter, number and other runs.
        const qsizetype body = c == U' ' && i + 1 < n ? i + 1 : i;
        if (!end && isLetter(text[body]))
            end = runOf(body, isLetter);
        else if (!end && isNumber(text[body]))
            end = runOf(body, isNumber);
        else if (!end && isOther(text[body]))
            end = runOf(body, isOther);
        if (!end) {
            // Whitespace: a run that stops before a non-space gives that space to the
            // next run, unless it is the run's only one.
            const qsizetype stop = runOf(i, isSpace);
            end = stop == n || stop - i == 1 ? stop : stop - 1;
        }
        ends.push_back(end);
        i = end;
    }
    return ends;
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

// The tables stay for as long as the model is loaded, an idle tray's included: each is one
// block (about 2 MB for the checkpoints' 51,864 tokens and 50,000 merges), where a string and
// a hash node per token held 10 MB, scattered over the heap.
struct Tokenizer::Data {
    // Every token's bytes end to end: a vocabulary entry's, or an added token's text in UTF-8.
    // Token `id`'s run from ends[id - 1] (0 for the first) to ends[id]; unknown ids are empty.
    QByteArray text;
    std::vector<quint32> ends;
    std::vector<bool> known;
    // The vocabulary's ids in the order of their bytes, which name them one to one (the byte
    // table's characters are what the merges name); the few added tokens by their text.
    std::vector<int> vocabByBytes;
    QHash<QString, int> addedIds;
    // BPE: the id of each single byte, and for a pair of ids its rank and the merged id.
    std::array<int, 256> byteIds{};
    struct Merge {
        quint64 pair;
        int rank;
        int id;
    };
    std::vector<Merge> merges; // by pair
    SpecialTokens specials;
    bool multilingual = false;
    QStringList languages;
    QHash<QString, int> languageIds;

    QByteArrayView bytesOf(int id) const
    {
        if (id < 0 || std::size_t(id) >= ends.size())
            return {};
        const quint32 begin = id == 0 ? 0 : ends[std::size_t(id) - 1];
        return QByteArrayView(text.constData() + begin, ends[std::size_t(id)] - begin);
    }
    int vocabId(QByteArrayView bytes) const
    {
        const auto found = std::lower_bound(vocabByBytes.begin(), vocabByBytes.end(), bytes,
                                            [this](int id, QByteArrayView b) { return bytesOf(id) < b; });
        return found != vocabByBytes.end() && bytesOf(*found) == bytes ? *found : -1;
    }
    int vocabIdOfText(const QString& token) const
    {
        const std::optional<QByteArray> bytes = tokenBytes(token);
        return bytes ? vocabId(*bytes) : -1;
    }
    const Merge* merge(int left, int right) const
    {
        const quint64 pair = pairKey(left, right);
        const auto found = std::lower_bound(merges.begin(), merges.end(), pair,
                                            [](const Merge& m, quint64 p) { return m.pair < p; });
        return found != merges.end() && found->pair == pair ? &*found : nullptr;
    }

    // An added token's text names it before a vocabulary entry's does.
    int idOf(const QString& token) const { return addedIds.value(token, vocabIdOfText(token)); }
    int special(const char* name) const { return idOf(QLatin1String(name)); }
    void readTokens(const QJsonObject& vocab, const QJsonObject& added);
    void readMerges(QByteArrayView text);
    void readLanguages();
};

void Tokenizer::Data::readTokens(const QJsonObject& vocab, const QJsonObject& added)
{
    // Each entry's bytes into one scratch block first: the files give the ids in any order.
    struct Entry {
        int id;
        quint32 begin, size;
        bool fromVocab;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(vocab.size() + added.size()));
    QByteArray scratch;
    const auto append = [&](int id, QByteArrayView bytes, bool fromVocab) {
        entries.push_back({id, quint32(scratch.size()), quint32(bytes.size()), fromVocab});
        scratch.append(bytes);
    };
    for (auto entry = vocab.begin(); entry != vocab.end(); ++entry) {
        const int id = tokenIdValue(entry.value(), vocabFile);
        const std::optional<QByteArray> bytes = tokenBytes(entry.key());
        if (!bytes)
            damaged(vocabFile, QStringLiteral("has a token with a character outside the byte table (id %1)").arg(id));
        append(id, *bytes, true);
    }
    for (auto entry = added.begin(); entry != added.end(); ++entry) {
        const int id = tokenIdValue(entry.value(), addedTokensFile);
        append(id, entry.key().toUtf8(), false);
        addedIds.insert(entry.key(), id);
    }
    const auto bytesIn = [&](const Entry& e) { return QByteArrayView(scratch.constData() + e.begin, e.size); };
    // The vocabulary's entries before the added tokens of the same id.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].id == entries[i - 1].id && bytesIn(entries[i]) != bytesIn(entries[i - 1]))
            damaged(entries[i].fromVocab ? vocabFile : addedTokensFile,
                    QStringLiteral("gives two tokens the id %1").arg(entries[i].id));
    }
    const std::size_t count = entries.empty() ? 0 : std::size_t(entries.back().id) + 1;
    ends.assign(count, 0);
    known.assign(count, false);
    text.reserve(scratch.size());
    std::size_t next = 0;
    for (std::size_t id = 0; id < count; ++id) {
        if (next < entries.size() && std::size_t(entries[next].id) == id) {
            text.append(bytesIn(entries[next]));
            known[id] = true;
            while (next < entries.size() && std::size_t(entries[next].id) == id) {
                if (entries[next].fromVocab)
                    vocabByBytes.push_back(int(id));
                ++next;
            }
        }
        ends[id] = quint32(text.size());
    }
    std::sort(vocabByBytes.begin(), vocabByBytes.end(), [this](int a, int b) { return bytesOf(a) < bytesOf(b); });
    vocabByBytes.erase(std::unique(vocabByBytes.begin(), vocabByBytes.end()), vocabByBytes.end());
}

void Tokenizer::Data::readMerges(QByteArrayView text)
{
    const ByteTable& table = byteTable();
    for (int b = 0; b < 256; ++b) {
        const int id = vocabIdOfText(QString(QChar(table.characterOf[b])));
        if (id < 0)
            damaged(vocabFile, QStringLiteral("lacks the token of byte %1").arg(b));
        byteIds[b] = id;
    }
    int rank = 0;
    int lineNumber = 0;
    for (QByteArrayView rest = text; !rest.isEmpty();) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        ++lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || (lineNumber == 1 && line.startsWith("#version")))
            continue;
        const qsizetype space = line.indexOf(' ');
        if (space <= 0 || space == line.size() - 1 || line.sliced(space + 1).contains(' '))
            damaged(mergesFile, QStringLiteral("has a line %1 that is not two tokens").arg(lineNumber));
        const std::optional<QByteArray> left = tokenBytes(QString::fromUtf8(line.first(space)));
        const std::optional<QByteArray> right = tokenBytes(QString::fromUtf8(line.sliced(space + 1)));
        const int leftId = left ? vocabId(*left) : -1, rightId = right ? vocabId(*right) : -1;
        const int mergedId = leftId >= 0 && rightId >= 0 ? vocabId(*left + *right) : -1;
        if (leftId < 0 || rightId < 0 || mergedId < 0)
            damaged(mergesFile, QStringLiteral("merges tokens on line %1 that the vocabulary lacks").arg(lineNumber));
        merges.push_back({pairKey(leftId, rightId), rank, mergedId});
        ++rank;
    }
    // The first line of a pair ranks it.
    std::stable_sort(merges.begin(), merges.end(), [](const Merge& a, const Merge& b) { return a.pair < b.pair; });
    merges.erase(std::unique(merges.begin(), merges.end(), [](const Merge& a, const Merge& b) { return a.pair == b.pair; }),
                 merges.end());
    merges.shrink_to_fit();
}

// The language tokens follow <|startoftranscript|>: "<|en|>", "<|zh|>", ... up to the
// first token that is not one.
void Tokenizer::Data::readLanguages()
{
    if (!multilingual) {
        languages = {QStringLiteral("en")};
        return;
    }
    for (int id = specials.startOfTranscript + 1; std::size_t(id) < known.size() && known[id]; ++id) {
        const QByteArrayView token = bytesOf(id);
        const bool language = token.size() >= 6 && token.size() <= 7 && token.startsWith("<|") && token.endsWith("|>")
                              && std::all_of(token.begin() + 2, token.end() - 2, [](char c) { return c >= 'a' && c <= 'z'; });
        if (!language)
            break;
        const QString code = QString::fromLatin1(token.sliced(2, token.size() - 4));
        languages.append(code);
        languageIds.insert(code, id);
    }
}

Tokenizer Tokenizer::load(const QString& folder)
{
    const QByteArray vocab = *readModelFile(folder, vocabFile, vocabCap, false);
    const QByteArray added = *readModelFile(folder, addedTokensFile, addedTokensCap, false);
    const std::optional<QByteArray> merges = readModelFile(folder, mergesFile, mergesCap, true);
    return fromData(vocab, added, merges.value_or(QByteArray()));
}

Tokenizer Tokenizer::fromData(QByteArrayView vocabJson, QByteArrayView addedTokensJson, QByteArrayView merges)
{
    auto data = std::make_shared<Data>();
    {
        const QJsonObject vocab = jsonObject(vocabJson, vocabFile);
        if (vocab.isEmpty())
            damaged(vocabFile, QStringLiteral("holds no tokens"));
        data->readTokens(vocab, jsonObject(addedTokensJson, addedTokensFile));
    }

    SpecialTokens& s = data->specials;
    s.endOfText = data->special("<|endoftext|>");
    s.startOfTranscript = data->special("<|startoftranscript|>");
    s.translate = data->special("<|translate|>");
    s.transcribe = data->special("<|transcribe|>");
    s.startOfLM = data->special("<|startoflm|>");
    s.startOfPrevious = data->special("<|startofprev|>");
    s.noSpeech = data->special("<|nospeech|>");
    if (s.noSpeech < 0)
        s.noSpeech = data->special("<|nocaptions|>");
    s.noTimestamps = data->special("<|notimestamps|>");
    s.firstTimestamp = data->special("<|0.00|>");
    if (s.endOfText < 0)
        damaged(vocabFile, QStringLiteral("lacks the token <|endoftext|>"));
    if (s.startOfTranscript < 0)
        damaged(addedTokensFile, QStringLiteral("lacks the token <|startoftranscript|>"));

    data->multilingual = int(data->ends.size()) >= multilingualSize;
    data->readLanguages();
    if (!merges.isEmpty())
        data->readMerges(merges);
    Tokenizer tokenizer;
    tokenizer.m_data = std::move(data);
    return tokenizer;
}

// A tokenizer made by default, before any load, is an empty one.

QString Tokenizer::decode(std::span<const int> ids) const
{
    if (!m_data)
        return {};
    QByteArray text;
    for (int id : ids) {
        if (id >= 0 && id < m_data->specials.endOfText)
            text.append(m_data->bytesOf(id));
    }
    return decodeReplacing(text);
}

QByteArray Tokenizer::bytes(int id) const
{
    if (!m_data)
        return {};
    return m_data->bytesOf(id).toByteArray();
}

std::vector<int> Tokenizer::encode(const QString& text) const
{
    std::vector<int> ids;
    if (!m_data || m_data->merges.empty())
        return ids;
    const QList<uint> wide = text.toUcs4();
    const std::u32string characters(wide.begin(), wide.end());
    qsizetype start = 0;
    std::vector<int> parts;
    QByteArray run;
    for (qsizetype end : splitRuns(characters)) {
        run.clear();
        for (qsizetype i = start; i < end; ++i)
            appendUtf8(run, characters[std::size_t(i)]);
        start = end;
        parts.clear();
        for (char byte : run)
            parts.push_back(m_data->byteIds[static_cast<unsigned char>(byte)]);
        // Merge the best-ranked neighbouring pair, everywhere it occurs, until none is left.
        for (;;) {
            int bestRank = -1, bestId = -1;
            int left = -1, right = -1;
            for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
                const Data::Merge* merge = m_data->merge(parts[i], parts[i + 1]);
                if (merge && (bestRank < 0 || merge->rank < bestRank)) {
                    bestRank = merge->rank;
                    bestId = merge->id;
                    left = parts[i];
                    right = parts[i + 1];
                }
            }
            if (bestRank < 0)
                break;
            std::size_t kept = 0;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (i + 1 < parts.size() && parts[i] == left && parts[i + 1] == right) {
                    parts[kept++] = bestId;
                    ++i;
                } else {
                    parts[kept++] = parts[i];
                }
            }
            parts.resize(kept);
        }
        ids.insert(ids.end(), parts.begin(), parts.end());
    }
    return ids;
}

std::optional<int> Tokenizer::tokenId(QStringView token) const
{
    const int id = m_data ? m_data->idOf(token.toString()) : -1;
    if (id < 0)
        return std::nullopt;
    return id;
}

int Tokenizer::size() const
{
    return m_data ? int(m_data->ends.size()) : 0;
}

const SpecialTokens& Tokenizer::specials() const
{
    static const SpecialTokens none;
    return m_data ? m_data->specials : none;
}

bool Tokenizer::multilingual() const
{
    return m_data && m_data->multilingual;
}

QStringList Tokenizer::languages() const
{
    return m_data ? m_data->languages : QStringList();
}

std::optional<int> Tokenizer::languageToken(const QString& code) const
{
    if (!m_data)
        return std::nullopt;
    const auto found = m_data->languageIds.constFind(code);
    if (found == m_data->languageIds.cend())
        return std::nullopt;
    return *found;
}

} // namespace tovik::whisper
