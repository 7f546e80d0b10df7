/*
 * Picks a MIME type by testing content against an ordered table of byte signatures, and falls back
 * to the text after the path's last dot. A signature holds when its fixed patterns and its
 * optional check all agree, and the first one that holds ends the scan. The order of that table is
 * therefore part of the logic: a new entry must stand before any broader one that matches the same
 * bytes. The returned views point at string literals, so they stay valid after the content and
 * path are gone.
 */
#include "assets/mime_sniff.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <utility>

namespace questry::assets {
namespace {

using namespace std::literals;

// A fixed byte pattern at a fixed position, such as "WEBP" at offset 8 of a RIFF file. In the
// table, a pattern containing a zero byte needs the sv suffix, because a plain literal would be
// cut at its first zero.
struct Magic {
  std::size_t offset = 0;
  std::string_view bytes;  // empty: always matches

  bool found_in(std::string_view content) const {
    // The size test must come first, since substr throws for an offset beyond the end. "BOOKMOBI"
    // at offset 60 needs at least 68 bytes of content; a default Magic needs none and matches even
    // empty content.
    return content.size() >= offset + bytes.size() && content.substr(offset, bytes.size()) == bytes;
  }
};

// One table row: a type and the conditions that must all hold for it. A second pattern left out is
// empty and so matches. Both patterns may be empty when `also` decides alone, as in the HTML row.
struct Signature {
  std::string_view mime;
  Magic first;
  Magic second = {};
  // For formats a fixed pattern cannot describe; must hold as well.
  bool (*also)(std::string_view content) = nullptr;

  bool matches(std::string_view content) const {
    // The pattern tests run first, so the office checks, which search the whole content, run only
    // on data that begins like a ZIP archive.
    return first.found_in(content) && second.found_in(content) && (also == nullptr || also(content));
  }
};

// Tells WebM from other Matroska files, which begin with the same four bytes. Only the first 64
// bytes are searched, so a "webm" further in does not count; shorter content is searched whole.
bool is_webm(std::string_view content) { return content.substr(0, 64).find("webm") != std::string_view::npos; }

// ZIP archives store entry names uncompressed, so a plain search finds them without unpacking
// anything. Both names may occur anywhere and in either order. An archive lacking one of them goes
// on to the later rows, where the general ZIP row can still take it.
bool is_ooxml(std::string_view content, std::string_view part_folder) {
  return content.find("[Content_Types].xml") != std::string_view::npos &&
         content.find(part_folder) != std::string_view::npos;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::ranges::equal(text.substr(0, prefix.size()), prefix, [](char a, char b) {
           // toupper is undefined for negative values other than EOF, and a char above 0x7f may be
           // negative, hence the casts.
           return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         });
}

// Wants one of the tags right after any leading whitespace, followed by a space or ">". So
// "\n<html>" passes, while "<article>" is not taken for "<A", because an "r" follows.
bool is_html(std::string_view content) {
  constexpr std::array<std::string_view, 17> tags = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1",    "<DIV", "<FONT", "<TABLE",
      "<A",             "<STYLE", "<TITLE", "<B",    "<BODY",   "<BR",    "<P",   "<!--"};
  const auto start = content.find_first_not_of("\t\n\f\r "sv);
  // Empty or all-whitespace content is not HTML; remove_prefix must not see npos.
  if (start == std::string_view::npos) return false;
  content.remove_prefix(start);
  return std::ranges::any_of(tags, [content](std::string_view tag) {
    // The size test guards the index on the next line, so content that ends right after the tag
    // does not match.
    return starts_with_ignoring_case(content, tag) && content.size() > tag.size() &&
           (content[tag.size()] == ' ' || content[tag.size()] == '>');
  });
}

// First match wins, so the more specific formats come before the ones they contain
// (EPUB and office files are ZIP archives, CR2 is TIFF, WebM is Matroska).
constexpr Signature signatures[] = {
    // Application and executable formats.
    {"application/wasm", {0, "\0asm\x01\0\0\0"sv}},
    {"application/x-executable", {0, "\x7f" "ELF"sv}},
    {"application/vnd.microsoft.portable-executable", {0, "MZ"}},
    {"application/java-vm", {0, "\xca\xfe\xba\xbe"}},
    {"application/x-llvm", {0, "BC\xc0\xde"}},
    {"application/x-mach-binary", {0, "\xfe\xed\xfa\xce"}},
    {"application/x-mach-binary", {0, "\xfe\xed\xfa\xcf"}},
    {"application/x-mach-binary", {0, "\xce\xfa\xed\xfe"}},
    {"application/x-mach-binary", {0, "\xcf\xfa\xed\xfe"}},
    {"application/vnd.android.dex", {0, "dex\n"}, {7, "\0"sv}},
    {"application/x-x509-ca-cert", {0, "0\x82"}, {4, "0\x82"}},
    {"application/x-x509-ca-cert", {0, "-----BEGIN CERTIFICATE-----"}},
    // E-books.
    {"application/epub+zip", {0, "PK\x03\x04"}, {30, "mimetypeapplication/epub+zip"}},
    {"application/x-mobipocket-ebook", {60, "BOOKMOBI"}},
    // Images.
    {"image/jpeg", {0, "\xff\xd8\xff"}},
    {"image/jp2", {0, "\0\0\0\x0cjP  \r\n\x87\n"sv}},
    {"image/png", {0, "\x89PNG\r\n\x1a\n"}},
    {"image/gif", {0, "GIF87a"}},
    {"image/gif", {0, "GIF89a"}},
    {"image/webp", {0, "RIFF"}, {8, "WEBP"}},
    {"image/x-canon-cr2", {0, "II*\0"sv}, {8, "CR"}},
    {"image/tiff", {0, "II*\0"sv}},
    {"image/tiff", {0, "MM\0*"sv}},
    {"image/bmp", {0, "BM"}, {6, "\0\0\0\0"sv}},
    {"image/vnd.ms-photo", {0, "II\xbc"}},
    {"image/vnd.adobe.photoshop", {0, "8BPS\0\x01"sv}},
    {"image/heif", {4, "ftypheic"}},
    {"image/avif", {4, "ftypavif"}},
    {"image/vnd.microsoft.icon", {0, "\0\0\x01\0"sv}},
    {"image/jxl", {0, "\xff\x0a"}},
    {"image/jxl", {0, "\0\0\0\x0cJXL \r\n\x87\n"sv}},
    {"image/x-icns", {0, "icns"}},
    {"image/vnd.djvu", {0, "AT&TFORM"}, {12, "DJV"}},
    {"image/x-exr", {0, "v/1\x01"}},
    {"image/x-xcf", {0, "gimp xcf"}},
    {"image/qoi", {0, "qoif"}},
    // Video.
    {"video/mp4", {4, "ftypisom"}},
    {"video/mp4", {4, "ftypmp42"}},
    {"video/x-m4v", {4, "ftypM4V "}},
    {"video/quicktime", {4, "ftypqt  "}},
    {"video/quicktime", {4, "moov"}},
    {"video/webm", {0, "\x1a\x45\xdf\xa3"}, {}, is_webm},
    {"video/x-matroska", {0, "\x1a\x45\xdf\xa3"}},
    {"video/x-msvideo", {0, "RIFF"}, {8, "AVI "}},
    {"video/x-ms-asf", {0, "\x30\x26\xb2\x75\x8e\x66\xcf\x11"}},
    {"video/mpeg", {0, "\0\0\x01\xba"sv}},
    {"video/mpeg", {0, "\0\0\x01\xb3"sv}},
    {"video/x-flv", {0, "FLV\x01"}},
    {"video/3gpp", {4, "ftyp3gp"}},
    // Audio.
    {"audio/midi", {0, "MThd\0\0\0\x06"sv}},
    {"audio/mpeg", {0, "ID3"}},
    {"audio/mpeg", {0, "\xff\xfb"}},
    {"audio/mpeg", {0, "\xff\xf3"}},
    {"audio/mp4", {4, "ftypM4A "}},
    {"audio/ogg", {0, "OggS\0"sv}},
    {"audio/x-flac", {0, "fLaC"}},
    {"audio/wav", {0, "RIFF"}, {8, "WAVE"}},
    {"audio/amr", {0, "#!AMR\n"}},
    {"audio/aac", {0, "\xff\xf1"}},
    {"audio/aac", {0, "\xff\xf9"}},
    {"audio/aiff", {0, "FORM"}, {8, "AIFF"}},
    {"audio/x-dsf", {0, "DSD \x1c\0\0\0\0\0\0\0"sv}},
    {"audio/x-caf", {0, "caff\0\x01"sv}},
    // Fonts.
    {"font/woff", {0, "wOFF"}},
    {"font/woff2", {0, "wOF2"}},
    {"font/ttf", {0, "\0\x01\0\0\0"sv}},
    {"font/otf", {0, "OTTO\0"sv}},
    {"font/collection", {0, "ttcf\0"sv}},
    {"application/x-font-type1", {0, "\x80\x01"}, {6, "%!PS-AdobeFont"}},
    // Office documents.
    {"application/x-ole-storage", {0, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"}},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", {0, "PK\x03\x04"}, {},
     [](std::string_view content) { return is_ooxml(content, "word/"); }},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", {0, "PK\x03\x04"}, {},
     [](std::string_view content) { return is_ooxml(content, "xl/"); }},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation", {0, "PK\x03\x04"}, {},
     [](std::string_view content) { return is_ooxml(content, "ppt/"); }},
    {"application/vnd.oasis.opendocument.text", {0, "PK\x03\x04"}, {30, "mimetypeapplication/vnd.oasis.opendocument.text"}},
    {"application/vnd.oasis.opendocument.spreadsheet", {0, "PK\x03\x04"},
     {30, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet"}},
    {"application/vnd.oasis.opendocument.presentation", {0, "PK\x03\x04"},
     {30, "mimetypeapplication/vnd.oasis.opendocument.presentation"}},
    {"application/rtf", {0, "{\\rtf"}},
    // Archives and other non-text formats.
    {"application/zip", {0, "PK\x03\x04"}},
    {"application/zip", {0, "PK\x05\x06"}},
    {"application/zip", {0, "PK\x07\x08"}},
    {"application/x-tar", {257, "ustar"}},
    {"application/vnd.rar", {0, "Rar!\x1a\x07"}},
    {"application/gzip", {0, "\x1f\x8b\x08"}},
    {"application/x-bzip2", {0, "BZh"}},
    {"application/x-7z-compressed", {0, "7z\xbc\xaf\x27\x1c"}},
    {"application/x-xz", {0, "\xfd" "7zXZ\0"sv}},
    {"application/zstd", {0, "\x28\xb5\x2f\xfd"}},
    {"application/x-lzip", {0, "LZIP\x01"}},
    {"application/pdf", {0, "%PDF-"}},
    {"application/vnd.sqlite3", {0, "SQLite format 3\0"sv}},
    {"application/vnd.ms-cab-compressed", {0, "MSCF\0\0\0\0"sv}},
    {"application/vnd.debian.binary-package", {0, "!<arch>\ndebian"}},
    {"application/x-rpm", {0, "\xed\xab\xee\xdb"}},
    // Text. None of these is "text/plain", so a match is always final.
    {"text/html", {}, {}, is_html},
    {"text/xml", {0, "<?xml"}},
    {"text/x-shellscript", {0, "#!"}},
};
// Adding or removing a row stops the build until this number, also quoted in the header, is
// changed.
static_assert(std::size(signatures) == 96);

// Extensions are written without the dot and compared exactly, so "JS" is not found. Each occurs
// once, so the order of these rows does not matter.
constexpr std::pair<std::string_view, std::string_view> extensions[] = {
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
};

}  // namespace

// Scans the rows in order. Empty content matches none of them, and neither does ordinary CSS or
// JavaScript source; such files get their type from the path.
std::optional<std::string_view> sniff_mime(std::string_view content) {
  const auto match = std::ranges::find_if(signatures, [content](const Signature& s) { return s.matches(content); });
  if (match == std::end(signatures)) return std::nullopt;
  return match->mime;
}

// "/app.min.js" looks up "js". "/about" has no dot, so the whole path is looked up, is not found
// and gives "text/html". A dot in a folder counts too: "/v1.2/page" looks up "2/page" and also
// ends as "text/html".
std::string_view mime_from_extension(std::string_view path) {
  const auto dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  const auto known = std::ranges::find(extensions, extension, &std::pair<std::string_view, std::string_view>::first);
  return known == std::end(extensions) ? "text/html" : known->second;
}

// Content outranks the name: PNG bytes stored as "/logo.js" are answered as "image/png".
std::string_view choose_mime(std::string_view content, std::string_view path) {
  if (!path.ends_with(".svg")) {
    if (const auto sniffed = sniff_mime(content)) return *sniffed;
  }
  // Reached for ".svg" paths whatever their bytes are, and for other paths when no signature
  // matched.
  return mime_from_extension(path);
}

}  // namespace questry::assets
