#include "core/product_data/product_sample.h"

#include "core/product_data/onboarding_event.h"
#include "core/product_data/product_data_text.h"
#include "core/product_data/pseudonymizer.h"
#include "core/text/reference_date.h"

#include <QJsonValue>

namespace tovik {

using namespace Qt::StringLiterals;

qsizetype ProductSample::chars() const
{
    qsizetype total = 0;
    for (const auto* text : {&raw, &final, &instruction, &result})
        if (*text)
            total += ProductData::characters(**text);
    return total;
}

void ProductSample::scrub()
{
    if (mode != ProductDataMode::full)
        return;
    const QList<std::optional<QString>> scrubbed = Pseudonymizer::scrub({raw, final, instruction, result});
    raw = scrubbed[0];
    final = scrubbed[1];
    instruction = scrubbed[2];
    result = scrubbed[3];
    mode = ProductDataMode::anonymized;
}

namespace {

const QList<std::pair<QString, std::optional<QString> ProductSample::*>>& textFields()
{
    static const QList<std::pair<QString, std::optional<QString> ProductSample::*>> fields{
        {u"app"_s, &ProductSample::app},
        {u"language"_s, &ProductSample::language},
        {u"raw"_s, &ProductSample::raw},
        {u"final"_s, &ProductSample::final},
        {u"instruction"_s, &ProductSample::instruction},
        {u"result"_s, &ProductSample::result},
        {u"context"_s, &ProductSample::context},
    };
    return fields;
}

QJsonValue orNull(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject toJson(const ProductSample& s)
{
    QJsonObject o{
        {u"id"_s, s.id.toString(QUuid::WithoutBraces).toUpper()},
        {u"at"_s, secondsSinceReferenceDate(s.at)},
        {u"kind"_s, s.kind},
        {u"mode"_s, ProductDataModes::rawValue(s.mode)},
        {u"category"_s, s.category},
    };
    for (const auto& [key, field] : textFields())
        if (s.*field)
            o.insert(key, *(s.*field));
    if (s.dictation)
        o.insert(u"dictation"_s, toJson(*s.dictation, FactsKeys::file));
    if (s.command)
        o.insert(u"command"_s, toJson(*s.command, FactsKeys::file));
    return o;
}

std::optional<ProductSample> productSampleFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    ProductSample s;
    const QJsonValue id = o.value(u"id"_s);
    s.id = QUuid::fromString(id.toString());
    const auto at = referenceDateFromJson(o.value(u"at"_s));
    const auto mode = ProductDataModes::fromRawValue(o.value(u"mode"_s).toString());
    if (!id.isString() || s.id.isNull() || !at || !o.value(u"kind"_s).isString() || !o.value(u"mode"_s).isString()
        || !mode || !o.value(u"category"_s).isString())
        return std::nullopt;
    s.at = *at;
    s.kind = o.value(u"kind"_s).toString();
    s.mode = *mode;
    s.category = o.value(u"category"_s).toString();
    for (const auto& [key, field] : textFields()) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            continue;
        if (!v.isString())
            return std::nullopt;
        s.*field = v.toString();
    }
    const QJsonValue dictation = o.value(u"dictation"_s);
    if (!dictation.isUndefined() && !dictation.isNull()) {
        s.dictation = dictationFactsFromJson(dictation);
        if (!s.dictation)
            return std::nullopt;
    }
    const QJsonValue command = o.value(u"command"_s);
    if (!command.isUndefined() && !command.isNull()) {
        s.command = commandFactsFromJson(command);
        if (!s.command)
            return std::nullopt;
    }
    return s;
}

QJsonObject uploadRow(const ProductSample& s)
{
    QJsonValue facts(QJsonValue::Null);
    if (s.dictation)
        facts = toJson(*s.dictation, FactsKeys::upload);
    else if (s.command)
        facts = toJson(*s.command, FactsKeys::upload);
    return {
        {u"id"_s, s.id.toString(QUuid::WithoutBraces).toLower()},
        {u"at"_s, uploadDate(s.at)},
        {u"kind"_s, s.kind},
        {u"mode"_s, ProductDataModes::rawValue(s.mode)},
        {u"app"_s, orNull(s.app)},
        {u"category"_s, s.category},
        {u"language"_s, orNull(s.language)},
        {u"raw"_s, orNull(s.raw)},
        {u"final"_s, orNull(s.final)},
        {u"instruction"_s, orNull(s.instruction)},
        {u"result"_s, orNull(s.result)},
        {u"context"_s, orNull(s.context)},
        {u"facts"_s, facts},
    };
}

} // namespace tovik
