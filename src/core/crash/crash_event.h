#pragma once

#include "core/crash/raw_report.h"

#include <QJsonObject>

namespace tovik::CrashEvent {

// The event sent for a report: what happened, where (frames placed in the files they
// belong to), the scrubbed breadcrumbs and the build. Not scrubbed yet.
QJsonObject compose(const RawReport::Report& report);

// Scrubs a breadcrumb before it is kept: the message through the log scrubber, no data.
QJsonObject scrubBreadcrumb(QJsonObject crumb);

// Takes out of an event what could name the user or what they said: the user, server
// name, request and extra data, the device's name and the culture; messages, exception
// texts and breadcrumbs go through the log scrubber; a home folder at the start of a
// frame's or a loaded file's path becomes "~". Never drops the event.
QJsonObject scrub(QJsonObject event);

} // namespace tovik::CrashEvent
