#pragma once

// What the rest of the application uses of product data: the book it records into and
// the hooks that feed it and schedule its uploads.
#include "app/product_data/product_data_hooks.h"
#include "core/product_data/product_data_book.h"
