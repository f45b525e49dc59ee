#pragma once

#include <QString>
#include <QUrl>

#include "core/settings/setting_keys.h"

// The model vendors' endpoints. Their hosts are settings, so that development and tests
// can point them at a local server; plain http is accepted for this machine only.
namespace tovik::ModelEndpoints {

inline const QString& openAIBaseURLKey = SettingKeys::openaiCleanupBaseURL;
inline const QString& anthropicBaseURLKey = SettingKeys::anthropicBaseURL;

// "/v1/responses" on the OpenAI API host.
QUrl openAIResponses();
// "/v1/messages" on the Anthropic API host.
QUrl anthropicMessages();

} // namespace tovik::ModelEndpoints
