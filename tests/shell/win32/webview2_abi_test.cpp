// The WebView2 declarations against the binary-interface facts they were generated from: a slot
// off by one, a wrong base or identifier is a crash or a failed QueryInterface on a real machine
// that nothing else here would catch. The facts are read at run time; the declarations are
// seen as the compiler made them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "shell/win32/webview2_enum_values.hpp"
#include "shell/win32/webview2_method_slots.hpp"

namespace questry::shell::win32::testing {
namespace {

using nlohmann::json;

// QueryInterface, AddRef and Release.
constexpr std::size_t iunknown_slots = 3;

std::string text_of(const IID& iid) {
  char text[37];
  std::snprintf(text, sizeof text, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", iid.Data1, iid.Data2,
                iid.Data3, iid.Data4[0], iid.Data4[1], iid.Data4[2], iid.Data4[3], iid.Data4[4], iid.Data4[5],
                iid.Data4[6], iid.Data4[7]);
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class WebView2Declarations : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream file(QUESTRY_WEBVIEW2_ABI);
    ASSERT_TRUE(file) << "cannot read " << QUESTRY_WEBVIEW2_ABI;
    facts_ = json::parse(file);
  }

  const json& interfaces() const { return facts_.at("interfaces"); }

  // The facts of a compiled interface; a failure when the facts have none by its name.
  const json* facts_of(const CompiledInterface& compiled) const {
    const auto found = interfaces().find(std::string(compiled.name));
    if (found != interfaces().end()) return &*found;
    ADD_FAILURE() << compiled.name << " is declared but not among the facts";
    return nullptr;
  }

  // How many vtable slots the named interface has by the facts, its bases' included.
  std::size_t slots_of(const std::string& name) const {
    if (name == "IUnknown") return iunknown_slots;
    const json& facts = interfaces().at(name);
    return slots_of(facts.at("base")) + facts.at("methods").size();
  }

  json facts_;
};

TEST(VtableSlot, ReadsTheSlotsOfIUnknown) {
  // The virtual one; the other QueryInterface is a template that calls it.
  using QueryInterface = HRESULT (STDMETHODCALLTYPE IUnknown::*)(REFIID, void**);
  EXPECT_EQ(vtable_slot(static_cast<QueryInterface>(&IUnknown::QueryInterface)), 0u);
  EXPECT_EQ(vtable_slot(&IUnknown::AddRef), 1u);
  EXPECT_EQ(vtable_slot(&IUnknown::Release), 2u);
  EXPECT_EQ(vtable_size<IUnknown>(), iunknown_slots);
}

TEST_F(WebView2Declarations, DeclareEveryInterfaceOfTheFactsAndNoOther) {
  std::set<std::string> declared;
  for (const auto& compiled : compiled_webview2_interfaces()) {
    EXPECT_TRUE(declared.emplace(compiled.name).second) << compiled.name << " is declared twice";
  }
  std::set<std::string> named;
  for (const auto& entry : interfaces().items()) named.insert(entry.key());
  EXPECT_EQ(declared, named);
}

TEST_F(WebView2Declarations, IdentifiersAreThoseOfTheFacts) {
  for (const auto& compiled : compiled_webview2_interfaces()) {
    const json* facts = facts_of(compiled);
    if (!facts) continue;
    const std::string expected = upper(facts->at("iid"));
    EXPECT_EQ(text_of(compiled.iid), expected) << "IID_" << compiled.name;
    EXPECT_EQ(text_of(compiled.uuidof), expected) << "__uuidof(" << compiled.name << ")";
  }
}

TEST_F(WebView2Declarations, EachDerivesFromTheBaseOfTheFacts) {
  for (const auto& compiled : compiled_webview2_interfaces()) {
    const json* facts = facts_of(compiled);
    if (!facts) continue;
    EXPECT_EQ(compiled.base, facts->at("base").get<std::string>()) << compiled.name;
    EXPECT_TRUE(compiled.derives_from_base) << compiled.name << " does not derive from " << compiled.base;
  }
}

TEST_F(WebView2Declarations, MethodsSitInTheVtableSlotsOfTheFacts) {
  for (const auto& compiled : compiled_webview2_interfaces()) {
    const json* facts = facts_of(compiled);
    if (!facts) continue;
    const json& methods = facts->at("methods");
    const std::size_t first_slot = slots_of(facts->at("base"));
    EXPECT_EQ(compiled.vtable_size, first_slot + methods.size()) << compiled.name << ": slots in all";
    EXPECT_EQ(compiled.methods.size(), methods.size()) << compiled.name << ": methods of its own";
    std::map<std::string, std::size_t> index_by_name;
    for (std::size_t index = 0; index < methods.size(); ++index) {
      index_by_name.emplace(methods[index].at("name"), index);
    }
    for (const auto& method : compiled.methods) {
      const auto index = index_by_name.find(std::string(method.name));
      if (index == index_by_name.end()) {
        ADD_FAILURE() << compiled.name << "::" << method.name << " is not among the facts";
        continue;
      }
      EXPECT_EQ(method.slot, first_slot + index->second) << compiled.name << "::" << method.name;
    }
  }
}

// An enumerator's value by the facts: a number, or the one before it plus one.
long long value_by_facts(const std::string& text, const std::map<std::string, long long>& earlier) {
  static const std::regex successor(R"(\(\s*(\w+)\s*\+\s*1\s*\))");
  std::smatch match;
  if (std::regex_match(text, match, successor)) return earlier.at(match[1]) + 1;
  return std::stoll(text, nullptr, 0);
}

TEST_F(WebView2Declarations, EnumeratorsHaveTheValuesOfTheFacts) {
  std::map<std::string, CompiledEnum> compiled_by_name;
  for (auto& compiled : compiled_webview2_enums()) compiled_by_name.emplace(compiled.name, std::move(compiled));
  const json& enums = facts_.at("enums");
  EXPECT_EQ(compiled_by_name.size(), enums.size());
  for (const auto& [name, enumerators] : enums.items()) {
    const auto compiled = compiled_by_name.find(name);
    if (compiled == compiled_by_name.end()) {
      ADD_FAILURE() << name << " is not declared";
      continue;
    }
    // The runtime passes every enum as 32 bits.
    EXPECT_EQ(compiled->second.size, 4u) << name;
    ASSERT_EQ(compiled->second.enumerators.size(), enumerators.size()) << name;
    std::map<std::string, long long> values;
    for (std::size_t index = 0; index < enumerators.size(); ++index) {
      const std::string enumerator = enumerators[index].at(0);
      const long long expected = value_by_facts(enumerators[index].at(1), values);
      values.emplace(enumerator, expected);
      const CompiledEnumerator& declared = compiled->second.enumerators[index];
      EXPECT_EQ(declared.name, enumerator) << name << " at " << index;
      EXPECT_EQ(static_cast<std::uint32_t>(declared.value), static_cast<std::uint32_t>(expected)) << enumerator;
    }
  }
}

}  // namespace
}  // namespace questry::shell::win32::testing
