#pragma once
// Calls one command of a plugin as the dispatcher would, after access was granted.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "bridge/channel/recording_page.hpp"
#include "bridge/invoke.hpp"
#include "bridge/plugin.hpp"

namespace questry::plugins {

// The answer, or nothing when the plugin has no such command. `access` is what the access
// check let through: the grants and their capability set, for commands that read scopes.
inline std::optional<bridge::InvokeResponse> call(bridge::Plugin& plugin, const std::string& command,
                                                  bridge::Json body = bridge::Json::object(),
                                                  bridge::InvokeAccess access = {}) {
  bridge::RecordingPage page;
  bridge::InvokeRequest request;
  request.cmd = "plugin:" + plugin.name() + "|" + command;
  request.body = std::move(body);
  std::optional<bridge::InvokeResponse> answer;
  bridge::Invoke invoke(
      std::move(request), "main", "main", page.link(), [&](bridge::InvokeResponse response) { answer = response; },
      std::move(access));
  if (!plugin.handle(invoke)) return std::nullopt;
  EXPECT_TRUE(answer) << command << " left unanswered";
  return answer;
}

}  // namespace questry::plugins
