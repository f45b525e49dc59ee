#include "core/store/history_schema.h"

namespace tovik {

namespace {

// The tables are created without IF NOT EXISTS: a file that holds them without their
// bookkeeping row is not ours to adopt, and fails to open.
constexpr const char* v1 = R"sql(
CREATE TABLE "dictation" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  "createdAt" DATETIME NOT NULL,
  "mode" TEXT,
  "appBundleID" TEXT,
  "appName" TEXT,
  "windowTitle" TEXT,
  "inputDevice" TEXT,
  "audioDuration" DOUBLE NOT NULL,
  "speechDetected" BOOLEAN NOT NULL,
  "sttProvider" TEXT,
  "sttModel" TEXT,
  "sttMode" TEXT,
  "rawText" TEXT,
  "rawWordsJSON" TEXT,
  "languages" TEXT,
  "cleanupPath" TEXT,
  "cleanupProvider" TEXT,
  "cleanupModel" TEXT,
  "promptVersion" TEXT,
  "cleanedText" TEXT,
  "insertedText" TEXT,
  "insertionMode" TEXT,
  "latMicReady" DOUBLE,
  "latSTTConnect" DOUBLE,
  "latSTTFinal" DOUBLE,
  "latCleanup" DOUBLE,
  "latInserted" DOUBLE,
  "llmInputTokens" INTEGER,
  "llmCachedTokens" INTEGER,
  "llmOutputTokens" INTEGER,
  "editedText" TEXT,
  "audioPath" TEXT,
  "error" TEXT
);
CREATE INDEX "dictation_on_createdAt" ON "dictation"("createdAt");
CREATE INDEX "dictation_on_appBundleID" ON "dictation"("appBundleID");
CREATE TABLE "dictionaryCandidate" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  "createdAt" DATETIME NOT NULL,
  "dictationId" INTEGER REFERENCES "dictation"("id") ON DELETE CASCADE,
  "heard" TEXT NOT NULL,
  "correctedTo" TEXT NOT NULL
);
)sql";

constexpr const char* v2Voice = R"sql(ALTER TABLE "dictation" ADD COLUMN "voiceJSON" TEXT)sql";

constexpr const char* v3Commands = R"sql(
CREATE TABLE "command" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  "createdAt" DATETIME NOT NULL,
  "appBundleID" TEXT,
  "appName" TEXT,
  "instruction" TEXT,
  "selectedText" TEXT,
  "resultText" TEXT,
  "selectionSource" TEXT,
  "insertionMode" TEXT,
  "model" TEXT,
  "promptVersion" TEXT,
  "latRewrite" DOUBLE,
  "latTotal" DOUBLE,
  "error" TEXT
);
CREATE INDEX "command_on_createdAt" ON "command"("createdAt");
)sql";

// The search index of one table: the trigrams of its three searched texts, without
// positions (the index narrows the rows down; LIKE decides), kept in step by triggers
// and filled once from the rows already there.
QByteArray searchIndex(const char* table, const char* rowid, const char* a, const char* b, const char* c)
{
    QByteArray sql = R"sql(
CREATE VIRTUAL TABLE "$T_search" USING fts5("$A", "$B", "$C", content='$T', content_rowid='$ID',
  tokenize='trigram', detail='none');
CREATE TRIGGER "$T_search_insert" AFTER INSERT ON "$T" BEGIN
  INSERT INTO "$T_search" (rowid, "$A", "$B", "$C") VALUES (new."$ID", new."$A", new."$B", new."$C");
END;
CREATE TRIGGER "$T_search_delete" AFTER DELETE ON "$T" BEGIN
  INSERT INTO "$T_search" ("$T_search", rowid, "$A", "$B", "$C")
    VALUES ('delete', old."$ID", old."$A", old."$B", old."$C");
END;
CREATE TRIGGER "$T_search_update" AFTER UPDATE OF "$ID", "$A", "$B", "$C" ON "$T" BEGIN
  INSERT INTO "$T_search" ("$T_search", rowid, "$A", "$B", "$C")
    VALUES ('delete', old."$ID", old."$A", old."$B", old."$C");
  INSERT INTO "$T_search" (rowid, "$A", "$B", "$C") VALUES (new."$ID", new."$A", new."$B", new."$C");
END;
INSERT INTO "$T_search" ("$T_search") VALUES ('rebuild');
)sql";
    return sql.replace("$T", table).replace("$ID", rowid).replace("$A", a).replace("$B", b).replace("$C", c);
}

// What a search of two characters needs besides the trigrams: an index of each searched
// text's last two characters, folded as LIKE folds them (a pair that ends a text begins no
// trigram), and a view of the trigram index's terms, whose range scan finds the trigrams a
// pair begins.
QByteArray pairIndex(const char* table, const char* a, const char* b, const char* c)
{
    QByteArray sql;
    for (const char* text : {a, b, c})
        sql += QByteArray(R"sql(CREATE INDEX "$T_on_$X_end" ON "$T"(lower(substr("$X", -2)));)sql").replace("$X", text);
    sql += R"sql(CREATE VIRTUAL TABLE "$T_search_terms" USING fts5vocab("$T_search", 'row');)sql";
    return sql.replace("$T", table);
}

// What a search of one letter needs besides: an index of each searched text's last
// character, folded as LIKE folds it (a letter that ends a text begins neither a trigram
// nor the text's last two characters).
QByteArray letterIndex(const char* table, const char* a, const char* b, const char* c)
{
    QByteArray sql;
    for (const char* text : {a, b, c})
        sql += QByteArray(R"sql(CREATE INDEX "$T_on_$X_last" ON "$T"(lower(substr("$X", -1)));)sql").replace("$X", text);
    return sql.replace("$T", table);
}

// The search index again, its rows numbered by the negated id: the index hands its
// candidates over in ascending order, so newest first, and a search for a page of them
// stops reading once the page is full. Without a copy of the texts (the rows hold them),
// kept in step by triggers, filled from the rows already there; the index it replaces,
// its triggers and its view of terms go, and the view of terms is made again over the new
// one.
QByteArray newestFirstIndex(const char* table, const char* a, const char* b, const char* c)
{
    QByteArray sql = R"sql(
DROP TRIGGER "$T_search_insert";
DROP TRIGGER "$T_search_delete";
DROP TRIGGER "$T_search_update";
DROP TABLE "$T_search_terms";
DROP TABLE "$T_search";
CREATE VIRTUAL TABLE "$T_trigrams" USING fts5("$A", "$B", "$C", content='', tokenize='trigram', detail='none',
  columnsize=0);
CREATE TRIGGER "$T_trigrams_insert" AFTER INSERT ON "$T" BEGIN
  INSERT INTO "$T_trigrams" (rowid, "$A", "$B", "$C") VALUES (-new."id", new."$A", new."$B", new."$C");
END;
CREATE TRIGGER "$T_trigrams_delete" AFTER DELETE ON "$T" BEGIN
  INSERT INTO "$T_trigrams" ("$T_trigrams", rowid, "$A", "$B", "$C")
    VALUES ('delete', -old."id", old."$A", old."$B", old."$C");
END;
CREATE TRIGGER "$T_trigrams_update" AFTER UPDATE OF "id", "$A", "$B", "$C" ON "$T" BEGIN
  INSERT INTO "$T_trigrams" ("$T_trigrams", rowid, "$A", "$B", "$C")
    VALUES ('delete', -old."id", old."$A", old."$B", old."$C");
  INSERT INTO "$T_trigrams" (rowid, "$A", "$B", "$C") VALUES (-new."id", new."$A", new."$B", new."$C");
END;
INSERT INTO "$T_trigrams" (rowid, "$A", "$B", "$C") SELECT -"id", "$A", "$B", "$C" FROM "$T";
CREATE VIRTUAL TABLE "$T_trigram_terms" USING fts5vocab("$T_trigrams", 'row');
)sql";
    return sql.replace("$T", table).replace("$A", a).replace("$B", b).replace("$C", c);
}

} // namespace

const std::vector<Migration>& historyMigrations()
{
    static const std::vector<Migration> migrations{
        {QStringLiteral("v1"), [](Connection& c) { c.execute(v1); }},
        {QStringLiteral("v2-voice"), [](Connection& c) { c.execute(v2Voice); }},
        {QStringLiteral("v3-commands"), [](Connection& c) { c.execute(v3Commands); }},
        {QStringLiteral("v4-search"),
         [](Connection& c) {
             c.execute(searchIndex("dictation", "id", "insertedText", "rawText", "cleanedText").constData());
             c.execute(searchIndex("command", "id", "instruction", "selectedText", "resultText").constData());
         }},
        {QStringLiteral("v5-search-pairs"),
         [](Connection& c) {
             c.execute(pairIndex("dictation", "insertedText", "rawText", "cleanedText").constData());
             c.execute(pairIndex("command", "instruction", "selectedText", "resultText").constData());
         }},
        {QStringLiteral("v6-search-letters"),
         [](Connection& c) {
             c.execute(letterIndex("dictation", "insertedText", "rawText", "cleanedText").constData());
             c.execute(letterIndex("command", "instruction", "selectedText", "resultText").constData());
         }},
        {QStringLiteral("v7-search-newest-first"),
         [](Connection& c) {
             c.execute(newestFirstIndex("dictation", "insertedText", "rawText", "cleanedText").constData());
             c.execute(newestFirstIndex("command", "instruction", "selectedText", "resultText").constData());
         }},
    };
    return migrations;
}

} // namespace tovik
