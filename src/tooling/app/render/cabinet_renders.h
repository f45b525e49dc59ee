#pragma once

#include <QDir>
#include <memory>

namespace tovik {
class DictationStore;
class MainModel;
}

namespace tovik::render {

// The Cabinet page in its eight states over six weeks of sample dictations, after the
// seal sheets ("--render-main" with TOVIK_RENDER_ONLY=cabinet).
void renderCabinet(const QDir& folder);
// Every seal at 64 points by family, earned and locked, and each family large.
void renderSealSheets(const QDir& folder);
// The craft seals at their sizes, the 64-point sheet, the large row and the details
// ("--render-seals").
void renderSeals(const QDir& folder);
// The collection's seal files over the model's seals: the Seals tab alone, plain and
// with the secret seal picked ("seal-cabinet", "seal-cabinet-secret"), and the banner of
// the two newest earned seals ("home-seal-banner", none without an earned seal).
void renderCollectionSeals(const MainModel& model, const QDir& folder);
// Six weeks of sample dictations in a fresh in-memory store (372 planned, the future ones
// left out); none when the store cannot be made.
std::shared_ptr<DictationStore> sixWeeks();

} // namespace tovik::render
