/*
 * Looks for the shared objects that come with the player in a fixed list of folders, and uses that
 * search to get the desktop connection.
 */
#include "player/module_loader.h"

#include "foundation/file_path.h"
#include "foundation/string.h"

namespace dioramix {
namespace {

/// Relative to the player: beside it, in a build tree, and installed.
constexpr const char* kFolders[] = {"", "../lib/", "../" DIORAMIX_LIBRARY_FOLDER "/"};

}  // namespace

SharedLibrary::Symbol LoadModuleEntry(const char* fileName, const char* entryName, std::string& reason) {
  reason = "not installed with the player";
  for (const std::string folder : kFolders) {
    FilePath path;
    if (!path.SetBesideModule(folder + fileName) || !path.Exists()) continue;
    const SharedLibrary::Symbol entry = SharedLibrary(path.GetText()).Find(entryName);
    if (entry.address) return entry;
    // The search goes on, so a copy that fails to load does not hide a good one in a later folder.
    // The first text stands only if no folder has the file.
    reason = SafeView(dlerror());
  }
  return {};
}

std::unique_ptr<Desktop> ConnectDesktop(std::string& reason) {
  constexpr char kFileName[] = "libdioramix-desktop.so";
  const decltype(&DioramixConnectDesktop) connect = LoadModuleEntry(kFileName, "DioramixConnectDesktop", reason);
  if (connect) return std::unique_ptr<Desktop>(connect(reason));
  // The brackets make a string first, since two character pointers cannot be added.
  reason = kFileName + (": " + reason);
  return nullptr;
}

}  // namespace dioramix
