#pragma once

struct sqlite3;

// The history search's test of one text: whether it holds the searched text, ASCII letters
// of either case alike and every other byte as it is, each taken up to its first NUL. For a
// searched text without "%" or "_" that is LIKE's own answer to '%' || needle || '%' (which
// folds ASCII alone and stops at a NUL), without LIKE's general matching at each place the
// text could match: a phrase's candidates are long texts, and the test runs on three of them
// for every candidate the index leaves.
namespace tovik::FoldedContains {

// Makes the test SQL's "folded_contains"(text, needle) on the connection: NULL where either
// is NULL, as LIKE gives, else 1 or 0. The library's result code.
int define(sqlite3* db);

} // namespace tovik::FoldedContains
