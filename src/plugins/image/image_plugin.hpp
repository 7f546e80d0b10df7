#pragma once
// The command module "image": images the page builds from pixels and refers to by id.
#include <string_view>

#include "bridge/plugin.hpp"
#include "plugins/resources/resource_table.hpp"

namespace questry::plugins {

// No image decoder is linked into this program, so encoded images are refused.
inline constexpr std::string_view image_from_bytes_unavailable =
    "cannot decode image bytes: this program has no image decoder";
inline constexpr std::string_view image_from_path_unavailable =
    "cannot load an image file: this program has no image decoder";

class ImagePlugin final : public bridge::Plugin {
 public:
  // `tables` is shared with the resources module and outlives this one.
  explicit ImagePlugin(ResourceTables& tables);

  // new ("rgba", "width", "height") answers the id of an image in the calling web view's
  // table; rgba and size ("rid") answer its pixel bytes and {"width", "height"};
  // from_bytes and from_path always fail.
  bool handle(bridge::Invoke& invoke) override;

 private:
  void create(bridge::Invoke& invoke);
  ResourceTables& tables_;
};

}  // namespace questry::plugins
