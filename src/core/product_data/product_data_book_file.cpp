#include "core/brand/brand.h"
#include "core/keys/private_file.h"
#include "core/product_data/product_data_book.h"
#include "core/settings/defaults_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace tovik {

using namespace Qt::StringLiterals;

ProductDataBook& ProductDataBook::shared()
{
    static ProductDataBook book(QDir(Brand::supportDirectory()).filePath(fileName(QProcessEnvironment::systemEnvironment())));
    return book;
}

QString ProductDataBook::fileName(const QProcessEnvironment& environment)
{
    const QString suite = environment.value(u"TOVIK_DEFAULTS_SUITE"_s);
    // The suite becomes part of a file name and must not lead out of the support folder.
    if (suite.isEmpty() || !DefaultsStore::acceptsName(suite) || suite.contains(u'\\'))
        return u"product-data.json"_s;
    return u"product-data-"_s + suite + u".json"_s;
}

ProductDataBook::ProductDataBook(std::optional<QString> path)
    : m_path(std::move(path))
{
    load();
}

void ProductDataBook::load()
{
    if (!m_path)
        return;
    QFile file(*m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    if (const auto state = bookStateFromJson(bytes)) {
        m_state = *state;
        return;
    }
    // Kept aside rather than overwritten by the next save: it may be worth a look.
    const QString aside = *m_path + u".bad"_s;
    QFile::remove(aside);
    QFile::rename(*m_path, aside);
}

void ProductDataBook::save() const
{
    if (!m_path)
        return;
    writePrivateFile(*m_path, QJsonDocument(toJson(m_state)).toJson(QJsonDocument::Compact));
}

QJsonObject toJson(const ProductDataBook::State& state)
{
    QJsonArray days, onboarding, samples;
    for (const DayTally& tally : state.days)
        days.append(toJson(tally));
    for (const OnboardingEvent& event : state.onboarding)
        onboarding.append(toJson(event));
    for (const ProductSample& sample : state.samples)
        samples.append(toJson(sample));
    QJsonObject object{
        {u"days"_s, days},
        {u"onboarding"_s, onboarding},
        {u"samples"_s, samples},
        {u"sampleDay"_s, state.sampleDay},
        {u"samplesToday"_s, state.samplesToday},
        {u"charsToday"_s, state.charsToday},
    };
    if (state.contextCharsToday)
        object.insert(u"contextCharsToday"_s, *state.contextCharsToday);
    return object;
}

namespace {

template <class T, class Read>
bool readList(const QJsonObject& object, const QString& key, QList<T>& out, Read read)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return false;
    for (const QJsonValue& item : value.toArray()) {
        std::optional<T> element = read(item);
        if (!element)
            return false;
        out.append(std::move(*element));
    }
    return true;
}

std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

} // namespace

std::optional<ProductDataBook::State> bookStateFromJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    ProductDataBook::State state;
    const auto samplesToday = wholeNumber(o.value(u"samplesToday"_s));
    const auto charsToday = wholeNumber(o.value(u"charsToday"_s));
    const QJsonValue contextValue = o.value(u"contextCharsToday"_s);
    if (!readList(o, u"days"_s, state.days, dayTallyFromJson)
        || !readList(o, u"onboarding"_s, state.onboarding, onboardingEventFromJson)
        || !readList(o, u"samples"_s, state.samples, productSampleFromJson) || !o.value(u"sampleDay"_s).isString()
        || !samplesToday || !charsToday)
        return std::nullopt;
    state.sampleDay = o.value(u"sampleDay"_s).toString();
    state.samplesToday = int(*samplesToday);
    state.charsToday = *charsToday;
    if (!contextValue.isUndefined() && !contextValue.isNull()) {
        state.contextCharsToday = wholeNumber(contextValue);
        if (!state.contextCharsToday)
            return std::nullopt;
    }
    return state;
}

} // namespace tovik
