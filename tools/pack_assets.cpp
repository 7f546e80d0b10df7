// Build-time tool: packs every file of the frontend folder, Brotli-compressed, into a C++
// source that defines questry::assets::built_in_assets() over a collision-free table.
//   pack_assets --dist <folder> --output <file.cpp> [--define NAME=VALUE]...
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <brotli/encode.h>

#include "assets/asset_key.hpp"
#include "base/result.hpp"

namespace {

namespace fs = std::filesystem;
using questry::fail;
using questry::Result;

constexpr std::string_view usage = "usage: pack_assets --dist <folder> --output <file.cpp> [--define NAME=VALUE]...";

struct Options {
  fs::path dist;
  fs::path output;
  std::vector<std::pair<std::string, std::string>> defines;
};

struct PackedAsset {
  std::string key;
  std::string brotli;
};

Result<Options> parse_options(std::span<char*> args) {
  Options options;
  for (std::size_t at = 0; at < args.size(); at += 2) {
    const std::string_view flag = args[at];
    if (at + 1 == args.size()) return fail("missing value after " + std::string(flag));
    const std::string value = args[at + 1];
    if (flag == "--dist") {
      options.dist = value;
    } else if (flag == "--output") {
      options.output = value;
    } else if (flag == "--define") {
      const auto equals = value.find('=');
      if (equals == std::string::npos || equals == 0) return fail("--define expects NAME=VALUE, got \"" + value + "\"");
      options.defines.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else {
      return fail("unknown argument " + std::string(flag) + "\n" + std::string(usage));
    }
  }
  if (options.dist.empty() || options.output.empty()) return fail(std::string(usage));
  return options;
}

Result<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) return fail("cannot read " + path.string());
  return std::move(bytes).str();
}

// Every "@NAME@" becomes VALUE, one define after the other.
std::string substitute(std::string bytes, const Options& options) {
  for (const auto& [name, value] : options.defines) {
    const std::string marker = "@" + name + "@";
    for (auto at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + value.size())) {
      bytes.replace(at, marker.size(), value);
    }
  }
  return bytes;
}

Result<std::string> compress(std::string_view bytes) {
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  std::string out(size, '\0');
  if (size == 0 || !BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, bytes.size(),
                                          reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                                          reinterpret_cast<std::uint8_t*>(out.data()))) {
    return fail("Brotli compression failed");
  }
  out.resize(size);
  return out;
}

// Every regular file under the folder, sorted by key so that the output is reproducible.
Result<std::vector<PackedAsset>> pack_folder(const Options& options) {
  std::error_code error;
  if (!fs::is_directory(options.dist, error)) return fail("frontend folder not found: " + options.dist.string());
  std::vector<std::pair<std::string, fs::path>> files;
  for (fs::recursive_directory_iterator it(options.dist, error), end; !error && it != end; it.increment(error)) {
    std::error_code unreadable;  // e.g. a dangling link: not a file to pack
    if (it->is_regular_file(unreadable)) {
      files.emplace_back(
          questry::assets::normalize_asset_key(it->path().lexically_relative(options.dist).generic_string()),
          it->path());
    }
  }
  if (error) return fail("cannot list " + options.dist.string() + ": " + error.message());
  std::ranges::sort(files);
  if (const auto twin = std::ranges::adjacent_find(files, {}, &std::pair<std::string, fs::path>::first);
      twin != files.end()) {
    return fail("two files give the asset key " + twin->first);
  }
  std::vector<PackedAsset> assets;
  for (const auto& [key, path] : files) {
    auto bytes = read_file(path);
    if (!bytes) return std::unexpected(bytes.error());
    auto brotli = compress(substitute(std::move(*bytes), options));
    if (!brotli) return std::unexpected(brotli.error());
    assets.push_back({key, std::move(*brotli)});
  }
  return assets;
}

// A C++ string literal; octal escapes, because a hex escape would swallow following digits.
std::string string_literal(std::string_view text) {
  static constexpr char octal[] = "01234567";
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      out += {'\\', octal[c >> 6], octal[(c >> 3) & 7], octal[c & 7]};
    }
  }
  return out + "\"";
}

std::string byte_array(std::string_view name, std::string_view bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "constexpr char " + std::string(name) + "[] = {";
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    out += at % 16 == 0 ? "\n    " : " ";
    out += {'\'', '\\', 'x', hex[byte >> 4], hex[byte & 15], '\'', ','};
  }
  return out + "\n};\n\n";
}

Result<std::string> source(const std::vector<PackedAsset>& assets) {
  std::vector<std::string> keys;
  for (const auto& asset : assets) keys.push_back(asset.key);
  const auto table_size = questry::assets::collision_free_table_size(keys);
  if (!table_size) return std::unexpected(table_size.error());

  std::string out =
      "// Generated by pack_assets; do not edit.\n"
      "#include \"assets/asset_store.hpp\"\n\n"
      "namespace questry::assets {\nnamespace {\n\n";
  std::vector<std::string> slots(*table_size, "    {},\n");
  for (std::size_t index = 0; index < assets.size(); ++index) {
    const std::string name = "asset_" + std::to_string(index);
    out += byte_array(name, assets[index].brotli);
    slots[questry::assets::asset_slot(assets[index].key, *table_size)] =
        "    {" + string_literal(assets[index].key) + ", {" + name + ", sizeof " + name + "}},\n";
  }
  out += "constexpr EmbeddedAsset slots[] = {\n";
  for (const auto& slot : slots) out += slot;
  out +=
      "};\n\n"
      "constexpr AssetStore store{slots};\n\n"
      "}  // namespace\n\n"
      "const AssetStore& built_in_assets() { return store; }\n\n"
      "}  // namespace questry::assets\n";
  return out;
}

Result<void> write_file(const fs::path& path, const std::string& text) {
  std::error_code error;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) return fail("cannot write " + path.string());
  return {};
}

Result<void> run(std::span<char*> args) {
  const auto options = parse_options(args);
  if (!options) return std::unexpected(options.error());
  const auto assets = pack_folder(*options);
  if (!assets) return std::unexpected(assets.error());
  const auto text = source(*assets);
  if (!text) return std::unexpected(text.error());
  return write_file(options->output, *text);
}

}  // namespace

int main(int argc, char** argv) {
  const auto done = run(std::span(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (done) return 0;
  std::cerr << "pack_assets: " << done.error().message << "\n";
  return 1;
}
