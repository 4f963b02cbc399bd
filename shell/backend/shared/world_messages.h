#pragma once
// What every backend decides the same way about a run-time window's world messages and its content rules.
#include <filesystem>
#include <string>

#include "runtime/window.h"

namespace lunvar::backend {

// At most this many messages of one window are handled at a time; one more is refused at once rather than
// queued, so that a busy or looping page holds neither threads nor memory.
inline constexpr int kWorldMessagesInFlight = 8;
inline constexpr const char* kTooManyWorldMessages = "çok fazla bekleyen istek";
// The answer to a message whose window closed, or whose document was replaced, before the answer came.
inline constexpr const char* kWorldMessageGone = "sayfa değişti";
// The content-rule list's name in the window's rule store.
inline constexpr const char* kContentRulesId = "lunvar-pencere-kurallari";

// Whether a window with `in_flight` messages being handled takes one more.
inline bool world_message_accepted(int in_flight) { return in_flight < kWorldMessagesInFlight; }

// Whether the window must wait for its content rules or its service-worker slate before its first load.
inline bool load_waits(const WindowDesc& desc) { return !desc.content_rules.empty() || desc.clear_service_workers; }

// The folder of the window's compiled content rules: under its own data folder, else under `app_data`.
std::filesystem::path content_rules_folder(const WindowDesc& desc, const std::filesystem::path& app_data);

}  // namespace lunvar::backend
