#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/file_path.h"

/// Stamps the executable or shared library that it is compiled into: `DIORAMIX_PRODUCT_VERSION("3.1.0.5");`
#define DIORAMIX_PRODUCT_VERSION(text) \
  [[gnu::used, gnu::section(".product_version")]] static const char kProductVersionStamp[] = text

namespace dioramix {

/// "a.b.c.d" (or with commas) as one byte each, `a` on top. A shorter text fills only the low bytes, and a part of six
/// characters or more ends the reading.
uint32_t ParsePackedVersion(std::string_view text);

/// The packed version that the module was stamped with, read without loading it; 0 when it has none.
uint32_t GetFileProductVersion(const FilePath& file);

}  // namespace dioramix
