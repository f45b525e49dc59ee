#pragma once

#include "app/style_page/style_tab.h"

#include <QList>
#include <QString>
#include <QStringList>

// What each tone and cleanup level writes from one sample utterance, with the changes
// marked: "[…]" capitals or punctuation added, "{…}" words changed.
namespace tovik::StyleSamples {

enum class Kind { chat, work, mail, note, clean };

struct Segment {
    enum class K { plain, cap, punct, word };
    QString text;
    K kind = K::plain;
    bool operator==(const Segment&) const = default;
};
using Paragraph = QList<Segment>;

struct Option {
    QString id; // the tone's or level's raw value
    QString name;
    QString how;
    QList<Paragraph> paragraphs;
};

QList<Option> options(const StyleTab& tab);
QString raw(const StyleTab& tab);
Kind kind(const StyleTab& tab);
QList<Segment> parse(const QString& text);
// The segments grouped into words, so a mark stays with the letters around it.
QList<QList<Segment>> words(const QList<Segment>& segments);

// The apps the banner shows for a tab, and the longer list of its modal.
QStringList apps(const StyleTab& tab);
QStringList known(const StyleTab& tab);

} // namespace tovik::StyleSamples
