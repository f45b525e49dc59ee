#pragma once

// The recaps live in month_recap.h; this name stays for the includes that use it.
#include "core/insights/month_recap.h"
