#pragma once

#include <QString>
#include <optional>
#include <utility>

// The start-up registration of every speech engine the user can choose.
namespace tovik::ProviderRegistry {

// Registers the eight engines, in the order of the engine picker. Runs once per process;
// later calls do nothing. Call it on the main thread.
void registerAll();

namespace detail {
// Lets the next registerAll() register again, for tests that emptied the registry.
void forgetRegistration();
} // namespace detail

// The commit tuning of "openai/gpt-transcribe" (minimum segment, minimum quiet, in
// seconds): TOVIK_OAI_COMMIT when it holds exactly two numbers, else 20 and 0.2.
std::pair<double, double> openAICommitTuning();
// The on-device engine's locale: TOVIK_APPLE_LOCALE when set (even empty), else the
// "localLanguage" setting, else none.
std::optional<QString> onDeviceLocale();

} // namespace tovik::ProviderRegistry
