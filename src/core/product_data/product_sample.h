#pragma once

#include "core/product_data/product_data_mode.h"
#include "core/product_data/product_facts.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUuid>

namespace tovik {

// One sampled dictation or command waiting in the product-data book.
struct ProductSample {
    QUuid id;
    QDateTime at;
    QString kind; // "dictation" or "command"
    ProductDataMode mode = ProductDataMode::full; // the treatment its texts have had
    std::optional<QString> app;
    QString category;
    std::optional<QString> language;
    std::optional<QString> raw;
    std::optional<QString> final;
    std::optional<QString> instruction;
    std::optional<QString> result;
    std::optional<QString> context;
    std::optional<DictationFacts> dictation;
    std::optional<CommandFacts> command;

    // Characters of raw, final, instruction and result; the context is capped apart.
    qsizetype chars() const;
    // A full sample's four texts pseudonymised together; then it is anonymized.
    void scrub();

    bool operator==(const ProductSample&) const = default;
};

// File form: field names as keys, "at" in reference seconds, id upper case.
QJsonObject toJson(const ProductSample& sample);
std::optional<ProductSample> productSampleFromJson(const QJsonValue& value);
// Upload form: thirteen members, id lower case, ISO date, facts in snake case.
QJsonObject uploadRow(const ProductSample& sample);

} // namespace tovik
