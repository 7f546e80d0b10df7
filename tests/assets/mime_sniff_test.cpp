/*
 * Checks how a MIME type is chosen for an asset, using tables of inputs and expected results. The
 * first two tests feed bytes to sniff_mime, which gives a type or nullopt when no signature fits.
 * The third feeds paths to mime_from_extension, which has an answer for each row, falling back to
 * text/html. The last covers choose_mime, which combines both: content wins when it is recognised,
 * and the path decides otherwise or for SVG.
 */
#include "assets/mime_sniff.hpp"

#include <gtest/gtest.h>

namespace questry::assets {
namespace {

using namespace std::literals;

// Builds the start of a ZIP entry: the 4-byte signature plus 26 zero bytes puts the name at offset
// 30, where the ZIP format places it. The name-length field stays zero, so the expected types
// cannot come from a declared length.
std::string zip_entry(std::string_view name) { return "PK\x03\x04" + std::string(26, '\0') + std::string(name); }

// Several rows share their first bytes, so the narrower signature has to be tried before the wider
// one. For example, "II*\0" starts both TIFF rows, and only "CR" at offset 8 makes the first a
// CR2. In the same way a ZIP with no known content stays application/zip, and RIFF is told apart
// by the four letters at offset 8.
TEST(MimeSniff, FirstMatchingSignatureWinsInFamilyOrder) {
  // The s suffix matters: a plain literal would convert to a string that ends at its first NUL, so
  // the WebAssembly row, which begins with one, would become empty.
  const std::pair<std::string, std::optional<std::string_view>> cases[] = {
      {"\0asm\x01\0\0\0"s, "application/wasm"},
      {"\x7f" "ELF\x02\x01"s, "application/x-executable"},
      {"\xca\xfe\xba\xbe\0\0"s, "application/java-vm"},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "image/png"},
      {"\0\0\0\x0cjP  \r\n\x87\n"s, "image/jp2"},
      {"\xff\xd8\xff\xe0"s, "image/jpeg"},
      {"RIFF\0\0\0\0WEBPVP8 "s, "image/webp"},
      {"RIFF\0\0\0\0AVI LIST"s, "video/x-msvideo"},
      {"RIFF\0\0\0\0WAVEfmt "s, "audio/wav"},
      {"II*\0\x10\0\0\0CR\x02\0"s, "image/x-canon-cr2"},
      {"II*\0\x08\0\0\0"s, "image/tiff"},
      {"\0\0\0\x18" "ftypisom"s, "video/mp4"},
      {"\x1a\x45\xdf\xa3\x01\0\0\0\0\0\0\x1f\x42\x82\x84webm"s, "video/webm"},
      {"\x1a\x45\xdf\xa3\x01\0\0\0\0\0\0\x1f\x42\x82\x88matroska"s, "video/x-matroska"},
      {"ID3\x04\0"s, "audio/mpeg"},
      {"wOF2\0\x01"s, "font/woff2"},
      {zip_entry("mimetypeapplication/epub+zip"), "application/epub+zip"},
      {zip_entry("[Content_Types].xml") + "word/document.xml",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {zip_entry("mimetypeapplication/vnd.oasis.opendocument.text"), "application/vnd.oasis.opendocument.text"},
      {zip_entry("notes.txt"), "application/zip"},
      {std::string(257, '\0') + "ustar\x00" "00", "application/x-tar"},
      {"\x1f\x8b\x08\0"s, "application/gzip"},
      {"%PDF-1.7\n"s, "application/pdf"},
      {"#!AMR\n"s, "audio/amr"},
      {"<?xml version=\"1.0\"?><svg/>"s, "text/xml"},
      {"#!/bin/sh\necho hi\n"s, "text/x-shellscript"},
      {"body { color: red; }"s, std::nullopt},
      {""s, std::nullopt},
  };
  for (const auto& [content, mime] : cases) EXPECT_EQ(sniff_mime(content), mime) << content;
}

// A tag counts only when a space or > follows it: "<b>" is HTML, while "<b" ends too early and
// "<br/>" has a slash there. Case is ignored, and space, tab, newline, form feed and carriage
// return may come first, but a vertical tab may not.
TEST(MimeSniff, HtmlNeedsAKnownTagPrefixEndedBySpaceOrAngle) {
  const std::pair<const char*, bool> cases[] = {
      {"<!DOCTYPE html>", true}, {"<!doctype HTML >", true}, {" \t\n\f\r<html>", true}, {"<HeAd>", true},
      {"<script src=x>", true},  {"<iframe>", true},         {"<h1>", true},           {"<div class=x>", true},
      {"<font>", true},          {"<table>", true},          {"<a href=x>", true},     {"<style>", true},
      {"<title>", true},         {"<b>", true},              {"<body>", true},         {"<br>", true},
      {"<p>", true},             {"<!-->", true},            {"<!-- x -->", true},     {"<Bx", false},
      {"<b", false},             {"<html", false},           {"<br/>", false},         {"<!--x", false},
      {"<h2>", false},           {"x<html>", false},         {"\v<html>", false},      {"", false},
  };
  for (const auto& [content, html] : cases) {
    EXPECT_EQ(sniff_mime(content), html ? std::optional("text/html"sv) : std::nullopt) << content;
  }
}

// A path without a dot is looked up as if it were an extension, so "txt" gives text/plain and
// "settings" reaches the text/html fallback. A compressed archive also falls back, since gz has no
// entry of its own.
TEST(MimeSniff, ExtensionTableAndItsFallback) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.css", "text/css"},
      {"a.less", "text/css"},
      {"a.sass", "text/css"},
      {"a.styl", "text/css"},
      {"a.csv", "text/csv"},
      {"a.html", "text/html"},
      {"favicon.ico", "image/vnd.microsoft.icon"},
      {"app.js", "text/javascript"},
      {"app.mjs", "text/javascript"},
      {"a.json", "application/json"},
      {"a.jsonld", "application/ld+json"},
      {"clip.mp4", "video/mp4"},
      {"blob.bin", "application/octet-stream"},
      {"doc.rtf", "application/rtf"},
      {"logo.svg", "image/svg+xml"},
      {"notes.txt", "text/plain"},
      {"archive.tar.gz", "text/html"},
      {"settings", "text/html"},
      {"txt", "text/plain"},
      {"v1.2/readme", "text/html"},
  };
  for (const auto& [path, mime] : cases) EXPECT_EQ(mime_from_extension(path), mime) << path;
}

// An SVG with an XML declaration sniffs as text/xml, so the .svg path has to override it. HTML
// served for missing.css stays text/html because the content was recognised. For "plain words"
// nothing is sniffed and the path decides, down to text/html for "settings".
TEST(MimeSniff, ChoosesSniffedTypeExceptForSvgAndUnknownContent) {
  const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
      {"\x89PNG\r\n\x1a\n", "logo.css", "image/png"},
      {"<!DOCTYPE html><p>", "missing.css", "text/html"},
      {"<?xml version=\"1.0\"?><svg/>", "logo.svg", "image/svg+xml"},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "icons/logo.svg", "image/svg+xml"},
      {"body { margin: 0 }", "app.css", "text/css"},
      {"plain words", "notes.txt", "text/plain"},
      {"plain words", "settings", "text/html"},
  };
  for (const auto& [content, path, mime] : cases) EXPECT_EQ(choose_mime(content, path), mime) << path;
}

}  // namespace
}  // namespace questry::assets
