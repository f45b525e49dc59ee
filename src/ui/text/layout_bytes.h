#pragma once

#include <QString>
#include <QTextLayout>
#include <cstddef>

namespace tovik::ui::layout_bytes {

// Estimates of what kept layouts hold on the heap, for the byte budgets of the text caches.
// Told from what a layout is made of when it is made, so that keeping one costs no walk
// over its glyphs. Measured with glibc's mallinfo2 over thousands of layouts in Inter at
// 14 points: labels of two to four words, lines of 20 to 300 words, and those wrapped in
// 60 to 300 points. Against that heap they tell a label's layout and lines within 3%, a
// 1700-character paragraph's within 11% over (texts shared by both are counted in each).

// A shaped QTextLayout kept with its glyphs (its cache on): measured 36.4 to 37.1 bytes a
// character (its text, glyphs, advances, offsets, attributes and clusters), 45 to 59 bytes
// a line, and 3.55 KB the layout itself (its engine, items and formats) for a one-run label.
inline constexpr size_t kGlyph = 37;
inline constexpr size_t kLine = 56;
inline constexpr size_t kShaped = 3550;

// A cache entry's own beyond the sizes of its parts: the shared pointers' control blocks,
// the table's node and bucket, the key's scalar fields. Measured 1258 bytes an entry of a
// label's layout kept again at another height (its lines shared), of which 840 are the
// layout, its span and its key's run.
inline constexpr size_t kEntry = 420;

inline size_t text(const QString& s)
{
    return size_t(s.size()) * sizeof(QChar);
}

inline size_t shaped(const QTextLayout& layout)
{
    return kShaped + size_t(layout.text().size()) * kGlyph + size_t(layout.lineCount()) * kLine;
}

} // namespace tovik::ui::layout_bytes
