#include "plugins/resources/resource_table.hpp"

#include <array>
#include <utility>

namespace questry::plugins {
namespace {

constexpr std::string_view invalid_prefix = "The resource id ";
constexpr std::string_view invalid_suffix = " is invalid.";

}  // namespace

std::string invalid_resource_text(ResourceId id) {
  return std::string(invalid_prefix) + std::to_string(id) + std::string(invalid_suffix);
}

ResourceId ResourceTables::add_to_webview(std::string_view webview_label, std::shared_ptr<Resource> resource) {
  const std::lock_guard lock(mutex_);
  auto found = webviews_.find(webview_label);
  if (found == webviews_.end()) found = webviews_.emplace(std::string(webview_label), Table{}).first;
  return add(found->second, std::move(resource));
}

ResourceId ResourceTables::add_to_window(std::string_view window_label, std::shared_ptr<Resource> resource) {
  const std::lock_guard lock(mutex_);
  auto found = windows_.find(window_label);
  if (found == windows_.end()) found = windows_.emplace(std::string(window_label), Table{}).first;
  return add(found->second, std::move(resource));
}

ResourceId ResourceTables::add_to_app(std::shared_ptr<Resource> resource) {
  const std::lock_guard lock(mutex_);
  return add(app_, std::move(resource));
}

// Called with the lock held. A live id is never handed out twice: after the counter wraps it
// skips 0 and every id still in use in any table.
ResourceId ResourceTables::add(Table& table, std::shared_ptr<Resource> resource) {
  const auto in_use = [this](ResourceId id) {
    if (app_.contains(id)) return true;
    for (const Tables* tables : {&webviews_, &windows_}) {
      for (const auto& [label, held] : *tables) {
        if (held.contains(id)) return true;
      }
    }
    return false;
  };
  ResourceId id = next_id_++;
  while (id == 0 || in_use(id)) id = next_id_++;
  table.emplace(id, std::move(resource));
  return id;
}

const ResourceTables::Table* ResourceTables::table_of(const Tables& tables, std::string_view label) {
  const auto found = tables.find(label);
  return found == tables.end() ? nullptr : &found->second;
}

ResourceTables::Table* ResourceTables::table_of(Tables& tables, std::string_view label) {
  const auto found = tables.find(label);
  return found == tables.end() ? nullptr : &found->second;
}

std::shared_ptr<Resource> ResourceTables::find(std::string_view webview_label, std::string_view window_label,
                                               ResourceId id) const {
  const std::lock_guard lock(mutex_);
  const std::array<const Table*, 3> order = {table_of(webviews_, webview_label), table_of(windows_, window_label), &app_};
  for (const Table* table : order) {
    if (table == nullptr) continue;
    if (const auto found = table->find(id); found != table->end()) return found->second;
  }
  return nullptr;
}

bool ResourceTables::close(std::string_view webview_label, std::string_view window_label, ResourceId id) {
  std::shared_ptr<Resource> dropped;  // released after the lock, so a destructor may use the tables
  const std::lock_guard lock(mutex_);
  const std::array<Table*, 3> order = {table_of(webviews_, webview_label), table_of(windows_, window_label), &app_};
  for (Table* table : order) {
    if (table == nullptr) continue;
    if (const auto found = table->find(id); found != table->end()) {
      dropped = std::move(found->second);
      table->erase(found);
      return true;
    }
  }
  return false;
}

void ResourceTables::drop_webview(std::string_view webview_label) {
  Table dropped;
  const std::lock_guard lock(mutex_);
  if (const auto found = webviews_.find(webview_label); found != webviews_.end()) {
    dropped = std::move(found->second);
    webviews_.erase(found);
  }
}

void ResourceTables::drop_window(std::string_view window_label) {
  Table dropped;
  const std::lock_guard lock(mutex_);
  if (const auto found = windows_.find(window_label); found != windows_.end()) {
    dropped = std::move(found->second);
    windows_.erase(found);
  }
}

}  // namespace questry::plugins
