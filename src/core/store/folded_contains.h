#pragma once

#include <string_view>

struct sqlite3;

// The history search's test of one text: whether it holds the searched text, ASCII letters
// of either case alike and every other byte as it is. For a searched text without "%" or
// "_" that is LIKE's own answer to '%' || needle || '%' (which folds ASCII alone and stops
// at a NUL), found by skipping along the text instead of trying a match at each of its
// characters: a phrase's candidates are long texts, and the test runs on three of them for
// every candidate the index leaves.
namespace tovik::FoldedContains {

// Whether `text` holds `needle`, ASCII case ignored; each taken up to its first NUL.
bool contains(std::string_view text, std::string_view needle);

// Makes the test SQL's "folded_contains"(text, needle) on the connection: NULL where either
// is NULL, as LIKE gives, else 1 or 0. The library's result code.
int define(sqlite3* db);

} // namespace tovik::FoldedContains
