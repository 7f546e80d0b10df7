#include "environment_options.hpp"

#include <wrl/client.h>
#include <nlohmann/json.hpp>
#include "text.hpp"

namespace standin {
namespace {

using Microsoft::WRL::ComPtr;

template <class Options>
HRESULT read_string(Options* options, HRESULT (STDMETHODCALLTYPE Options::*getter)(LPWSTR*), nlohmann::ordered_json& into, const char* name) {
  LPWSTR value = nullptr;
  HRESULT result = (options->*getter)(&value);
  if (SUCCEEDED(result)) into[name] = value ? nlohmann::ordered_json(utf8(value)) : nlohmann::ordered_json(nullptr);
  CoTaskMemFree(value);
  return result;
}

template <class Options, class Value>
void read_value(Options* options, HRESULT (STDMETHODCALLTYPE Options::*getter)(Value*), nlohmann::ordered_json& into, const char* name) {
  Value value{};
  if (SUCCEEDED((options->*getter)(&value))) into[name] = static_cast<long long>(value);
}

}  // namespace

std::string environment_options_text(ICoreWebView2EnvironmentOptions* options) {
  if (!options) return "options=null";
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  nlohmann::ordered_json offered = nlohmann::ordered_json::array({"ICoreWebView2EnvironmentOptions"});
  read_string(options, &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments, values, "AdditionalBrowserArguments");
  read_string(options, &ICoreWebView2EnvironmentOptions::get_Language, values, "Language");
  read_string(options, &ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion, values, "TargetCompatibleBrowserVersion");
  read_value(options, &ICoreWebView2EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount, values, "AllowSingleSignOnUsingOSPrimaryAccount");
  if (ComPtr<ICoreWebView2EnvironmentOptions2> options2; SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&options2)))) {
    offered.push_back("ICoreWebView2EnvironmentOptions2");
    read_value(options2.Get(), &ICoreWebView2EnvironmentOptions2::get_ExclusiveUserDataFolderAccess, values, "ExclusiveUserDataFolderAccess");
  }
  if (ComPtr<ICoreWebView2EnvironmentOptions3> options3; SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&options3)))) {
    offered.push_back("ICoreWebView2EnvironmentOptions3");
    read_value(options3.Get(), &ICoreWebView2EnvironmentOptions3::get_IsCustomCrashReportingEnabled, values, "IsCustomCrashReportingEnabled");
  }
  if (ComPtr<ICoreWebView2EnvironmentOptions4> options4; SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&options4)))) {
    offered.push_back("ICoreWebView2EnvironmentOptions4");
  }
  if (ComPtr<ICoreWebView2EnvironmentOptions5> options5; SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&options5)))) {
    offered.push_back("ICoreWebView2EnvironmentOptions5");
    read_value(options5.Get(), &ICoreWebView2EnvironmentOptions5::get_EnableTrackingPrevention, values, "EnableTrackingPrevention");
  }
  if (ComPtr<ICoreWebView2EnvironmentOptions6> options6; SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&options6)))) {
    offered.push_back("ICoreWebView2EnvironmentOptions6");
    read_value(options6.Get(), &ICoreWebView2EnvironmentOptions6::get_AreBrowserExtensionsEnabled, values, "AreBrowserExtensionsEnabled");
  }
  if (ComPtr<ICoreWebView2EnvironmentOptions7> options7; SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&options7)))) {
    offered.push_back("ICoreWebView2EnvironmentOptions7");
    read_value(options7.Get(), &ICoreWebView2EnvironmentOptions7::get_ChannelSearchKind, values, "ChannelSearchKind");
    read_value(options7.Get(), &ICoreWebView2EnvironmentOptions7::get_ReleaseChannels, values, "ReleaseChannels");
  }
  if (ComPtr<ICoreWebView2EnvironmentOptions8> options8; SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&options8)))) {
    offered.push_back("ICoreWebView2EnvironmentOptions8");
    read_value(options8.Get(), &ICoreWebView2EnvironmentOptions8::get_ScrollBarStyle, values, "ScrollBarStyle");
  }
  auto dump = [](const nlohmann::ordered_json& json) { return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  return "options=" + dump(values) + " offered=" + dump(offered);
}

}  // namespace standin
