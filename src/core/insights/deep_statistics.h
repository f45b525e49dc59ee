#pragma once

#include "core/insights/app_category.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

namespace tovik {

// One labelled count: a bucket, bin, phrase or word, and how many (for latency bins a whole
// percentage).
struct InsightsCount {
    QString label;
    qint64 count = 0;
    bool operator==(const InsightsCount&) const = default;
};

// A correction cleanup made: the heard word (lower case) most often written as `wrote`.
struct InsightsSetRight {
    QString heard;
    QString wrote;
    qint64 count = 0;
    bool operator==(const InsightsSetRight&) const = default;
};

// One app of the apps table; "Unknown app" stands for records without an app name.
struct InsightsAppRow {
    QString name;
    qint64 dictations = 0;
    qint64 words = 0;
    double averageSeconds = 0;
    std::optional<qint64> wpm; // over its records of at least 2 s
    bool operator==(const InsightsAppRow&) const = default;
};

// One bar of a range's words chart.
struct InsightsBar {
    QString label;
    qint64 words = 0;
    bool current = false; // the bar of the period that holds now
    double audioSeconds = 0;

    // Typing the words at 41 words per minute, less the speaking; never negative.
    double minutesSaved() const;

    bool operator==(const InsightsBar&) const = default;
};


// The in-depth statistics of one stretch of dictations. Empty until computed: no zero rows
// stand in for missing data. Several computations fill it field by field.
struct InsightsDeep {
    struct Longest {
        double seconds = 0;
        std::optional<QString> app;
        QDateTime date;
        bool operator==(const Longest&) const = default;
    };
    struct DayWords {
        QDateTime date; // start of the day
        qint64 words = 0;
        bool operator==(const DayWords&) const = default;
    };
    struct DayCount {
        QDateTime date; // start of the day
        qint64 count = 0;
        bool operator==(const DayCount&) const = default;
    };
    struct Fastest {
        qint64 wpm = 0;
        std::optional<QString> app;
        QDateTime date;
        bool operator==(const Fastest&) const = default;
    };
    struct PartPace {
        QString label; // "Morning", "Afternoon", "Evening", "Night"
        std::optional<qint64> pace;
        bool operator==(const PartPace&) const = default;
    };

    qint64 dictations = 0;
    qint64 words = 0;
    double talkSeconds = 0;
    std::optional<double> medianSeconds;
    std::optional<qint64> medianWords;
    QList<InsightsCount> lengths;
    QList<std::array<qint64, 24>> hourWeekday; // 7 rows, Monday first, when computed
    QList<InsightsAppRow> apps;
    std::optional<double> latencyMedian;
    std::optional<double> latencyP90;
    std::optional<double> latencyFastest;
    std::optional<double> underASecond;
    std::optional<Longest> longest;
    std::optional<DayWords> busiestDay;
    std::optional<DayCount> mostInADay;
    std::optional<Fastest> fastest;
    qint64 measured = 0;
    qint64 measuredAudio = 0;
    std::optional<qint64> talkingPace;
    QList<InsightsCount> paces;
    QList<PartPace> paceByPart;
    std::optional<double> pausesPerMinute;
    std::optional<double> averagePause;
    std::optional<double> longestPause;
    std::optional<double> thinkShare;
    std::optional<double> startDelay;
    std::optional<double> pitchRange;
    std::optional<double> loudness;
    std::optional<double> dynamicRange;
    qint64 uniqueWords = 0;
    std::optional<double> richness;
    std::optional<double> sentenceWords;
    std::optional<QString> longestWord;
    std::optional<qint64> newWords;
    QStringList newWordsSample;
    QList<std::pair<QString, double>> languages;
    qint64 activeDays = 0;
    QList<std::array<qint64, 24>> hourWeekdayWords; // 7 rows when computed
    QList<InsightsCount> lengthBins;
    QList<InsightsCount> latencyBins;
    std::optional<double> latencySlowest;
    std::optional<qint64> longestWords;
    QList<InsightsCount> softeners;
    std::optional<double> softenersPer100;
    QList<InsightsCount> fillerCounts;
    std::optional<double> pitchMedianHz;
    std::optional<double> pitchLowHz;
    std::optional<double> pitchHighHz;
    std::optional<QString> catchphraseExample;
    std::optional<QString> catchphraseApp;
    qint64 appCount = 0;
    QList<CategoryShare> categories;
    QList<qint64> dailyWords;
    QList<InsightsCount> talkLengths;
    QList<InsightsCount> tookOut;
    QList<InsightsSetRight> setRight;
    QStringList newWordChips;

    bool operator==(const InsightsDeep&) const = default;
};

} // namespace tovik
