#pragma once

#include <zlib.h>

#include <string>

#include "support/program.h"

namespace dioramix::testing {

/// Writes `text` into the folder as the gzip file `name`, and answers its path.
inline std::string WriteCompressed(const ScratchFolder& folder, const std::string& name, const std::string& text) {
  const std::string path = folder.Write(name, "");
  gzFile file = gzopen(path.c_str(), "wb1");
  gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
  gzclose(file);
  return path;
}

}  // namespace dioramix::testing
