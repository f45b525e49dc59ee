#pragma once

// The event streams of the model endpoints, for FakeHttpServer::on(..., Reply::events(...)):
//
//   server.on("POST", u"/v1/responses"_s, fakes::Reply::events(fakes::openAIAnswer({"Hello", " world"})));
//   server.on("POST", u"/v1/messages"_s, fakes::Reply::events(fakes::anthropicAnswer({"Sure"})));
//
// The hosted backend's cleanup function relays OpenAI's stream, so openAIAnswer serves it too.

#include "fakes/fake_http_server.h"

#include <QJsonObject>
#include <QStringList>

namespace tovik::fakes {

struct TokenUsage {
    qint64 input = 0;
    qint64 cached = 0;
    qint64 output = 0;
};

// One event of a JSON object, with the event name its "type" gives.
Chunk jsonEvent(const QJsonObject& object, int pauseMs = 0);

// OpenAI Responses: one "response.output_text.delta" per fragment, then "response.completed"
// (or "response.incomplete") with the usage; the first event comes after firstPauseMs.
QList<Chunk> openAIAnswer(const QStringList& deltas, TokenUsage usage = {}, bool incomplete = false,
                          int firstPauseMs = 0);
Chunk openAIDelta(const QString& text, int pauseMs = 0);

// Anthropic Messages: "message_start" with the input usage, one text delta per fragment, then
// "message_delta" with the stop reason and output usage, and "message_stop".
QList<Chunk> anthropicAnswer(const QStringList& deltas, TokenUsage usage = {},
                             const QString& stopReason = QStringLiteral("end_turn"), int firstPauseMs = 0);
Chunk anthropicDelta(const QString& text, int pauseMs = 0);

} // namespace tovik::fakes
