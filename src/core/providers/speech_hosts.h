#pragma once

#include <QString>
#include <QUrl>

#include "core/settings/setting_keys.h"

// Where the cloud speech services live. Each base address is a setting, so that development
// and tests can point an engine at a local server; an unset or unusable setting gives the
// service's own address. A base is a scheme, a host and an optional port; the engines add
// the paths and queries of their protocols.
namespace tovik::SpeechHosts {

inline const QString& assemblyAIKey = SettingKeys::assemblyAIBaseURL;
inline const QString& assemblyAIStreamingKey = SettingKeys::assemblyAIStreamingBaseURL;
inline const QString& elevenLabsKey = SettingKeys::elevenLabsBaseURL;
inline const QString& elevenLabsRealtimeKey = SettingKeys::elevenLabsRealtimeBaseURL;
inline const QString& openAIKey = SettingKeys::openAIBaseURL;
inline const QString& openAIRealtimeKey = SettingKeys::openAIRealtimeBaseURL;

QUrl assemblyAI();          // https://api.assemblyai.com
QUrl assemblyAIStreaming(); // wss://streaming.assemblyai.com
QUrl elevenLabs();          // https://api.elevenlabs.io
// The realtime setting, else the API base with its scheme turned into ws or wss.
QUrl elevenLabsRealtime();
QUrl openAI();              // https://api.openai.com
QUrl openAIRealtime();      // as elevenLabsRealtime(), over openAI()

// The base with the path in place of its own and the query, given already percent-encoded.
QUrl endpoint(const QUrl& base, const QString& path, const QString& encodedQuery = {});

} // namespace tovik::SpeechHosts
