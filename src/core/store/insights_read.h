#pragma once

#include "core/store/insights_row.h"

// DictationStore::insightsRows(), the reload's one read of the history, lives in
// insights_read.cpp beside the row it makes.
