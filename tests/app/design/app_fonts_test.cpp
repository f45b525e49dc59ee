#include "app/design/app_fonts.h"
#include "app/design/type_scale.h"

#include <QDir>
#include <QGlyphRun>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(AppFonts, AnInstalledProgramReadsItsSharedFontFolderAlone)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/bin")));
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    // Built: the build's font folder first, then the folder beside the program.
    const QStringList built = design::appFontFolders(bin);
    ASSERT_EQ(built.size(), 2);
    EXPECT_TRUE(built.first().endsWith(QStringLiteral("/fonts")) && !built.first().startsWith(root.path()));
    EXPECT_EQ(built.last(), QDir(bin).filePath(QStringLiteral("fonts")));

    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/share/tovik/fonts")));
    EXPECT_EQ(design::appFontFolders(bin), QStringList{root.filePath(QStringLiteral("usr/share/tovik/fonts"))});
}

// The marks the texts use that the text faces lack are drawn from the program's own face, on
// any machine, with no font of the system's holding them: never a missing-glyph box.
TEST(AppFonts, ThePauseMarkIsDrawnWhateverTheSystemsFonts)
{
    ASSERT_TRUE(design::registerMarksFont());
    for (const ui::Font& font : {design::Fonts::calmBody(), design::Fonts::calmCaption()}) {
        QTextLayout layout(QStringLiteral("a \u23F8 1.2s"), font.qfont());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        bool marked = false;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (const quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u) << run.rawFont().familyName().toStdString();
            marked = marked || run.rawFont().supportsCharacter(QChar(0x23F8));
        }
        EXPECT_TRUE(marked);
    }
}

} // namespace
} // namespace tovik
