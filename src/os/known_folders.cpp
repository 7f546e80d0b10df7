#include "os/known_folders.hpp"

namespace questry::os {

FolderLookup folder_lookup(EnvironmentReader environment) {
  return [environment = std::move(environment)](BaseFolder folder) { return base_folder(folder, environment); };
}

}  // namespace questry::os
