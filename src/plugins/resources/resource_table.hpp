#pragma once
// Host objects the page holds by number: images now, menus later. Each web view, each window
// and the application own a table; ids come from one counter shared by all of them, so an id
// names one object wherever it is looked up.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace questry::plugins {

using ResourceId = std::uint32_t;

// Anything a table can hold; the table only keeps it alive.
class Resource {
 public:
  virtual ~Resource() = default;
};

// "The resource id {id} is invalid."
std::string invalid_resource_text(ResourceId id);

// Safe to use from any thread: commands may run on workers.
class ResourceTables {
 public:
  ResourceId add_to_webview(std::string_view webview_label, std::shared_ptr<Resource> resource);
  ResourceId add_to_window(std::string_view window_label, std::shared_ptr<Resource> resource);
  ResourceId add_to_app(std::shared_ptr<Resource> resource);

  // The object `id` as a page in `webview_label` inside `window_label` sees it: its web view's
  // table first, then its window's, then the application's. Null when none holds it.
  std::shared_ptr<Resource> find(std::string_view webview_label, std::string_view window_label, ResourceId id) const;
  template <class T>
  std::shared_ptr<T> find_as(std::string_view webview_label, std::string_view window_label, ResourceId id) const {
    return std::dynamic_pointer_cast<T>(find(webview_label, window_label, id));
  }

  // Removes `id` from the first table that holds it, in the order of `find`; false when none did.
  // The object dies once the last request still using it lets go.
  bool close(std::string_view webview_label, std::string_view window_label, ResourceId id);

  // Drop a whole table when its web view or window goes away.
  void drop_webview(std::string_view webview_label);
  void drop_window(std::string_view window_label);

 private:
  using Table = std::map<ResourceId, std::shared_ptr<Resource>>;
  using Tables = std::map<std::string, Table, std::less<>>;

  ResourceId add(Table& table, std::shared_ptr<Resource> resource);
  // The tables `find` searches, in its order; missing ones are null.
  static const Table* table_of(const Tables& tables, std::string_view label);
  static Table* table_of(Tables& tables, std::string_view label);

  mutable std::mutex mutex_;
  ResourceId next_id_ = 1;
  Tables webviews_;
  Tables windows_;
  Table app_;
};

}  // namespace questry::plugins
