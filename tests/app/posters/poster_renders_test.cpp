#include <gtest/gtest.h>

#include "app/render/poster_renders.h"
#include "app/render/render_switches.h"

#include <QImage>
#include <QTemporaryDir>

using namespace tovik;
using namespace Qt::StringLiterals;

// The poster render set over its own generated history: the exhibition, the profile's map
// and print, the recap posters with the card and nudge, and the reveal card, which needs
// a talker profile the renders' other samples do not have.
TEST(PosterRenders, TheSetWritesTheProfileRevealAndRecapFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    render::renderPosters(QDir(dir.path()));
    EXPECT_EQ(render::renderExitStatus(), 0);
    const QDir out(dir.path());
    const QStringList written = out.entryList(QDir::Files);
    for (const QString& name : {u"gallery-room-0-cover.png"_s, u"gallery-walk-cover.png"_s, u"gallery-walk-talker.png"_s,
                                u"map-teal.png"_s, u"map-page.png"_s, u"map-teal-small.png"_s, u"print-night.png"_s,
                                u"wrapped-this-month-1-cover.png"_s, u"wrapped-viewer.png"_s, u"collection-wrapped-card.png"_s,
                                u"collection-wrapped-card-empty-month.png"_s, u"wrapped-close-seen-next-month.png"_s,
                                u"reveal.png"_s, u"share-poster.png"_s})
        EXPECT_TRUE(written.contains(name)) << name.toStdString();
    // The framings of the map and the print at scale 1.5, padding included.
    EXPECT_EQ(QImage(out.filePath(u"map-teal.png"_s)).size(), QSize(696, 486));
    EXPECT_EQ(QImage(out.filePath(u"map-teal-small.png"_s)).size(), QSize(465, 420));
    EXPECT_EQ(QImage(out.filePath(u"print-night.png"_s)).size(), QSize(420, 420));
    EXPECT_EQ(QImage(out.filePath(u"reveal.png"_s)).size(), QSize(1800, 1170));
    EXPECT_EQ(QImage(out.filePath(u"collection-wrapped-card.png"_s)).width(), (960 + 60) * 3 / 2);
}
