#pragma once
// The application configuration, fixed at build time: identity, the main window, the content security
// policy of the embedded pages, what pages may call, packaged files and the self-update settings.
#include <array>
#include <string>
#include <string_view>

#include "config/deployment.h"
#include "runtime/window.h"

namespace lunvar::config {

inline constexpr std::string_view kProductName = "Morvena Lunvar";
inline constexpr std::string_view kBundleIdentifier = "com.morvenaai.lunvar";
inline constexpr std::string_view kPackageName = "morvena-lunvar";
inline constexpr std::string_view kPublisher = "Morvena AI";
inline constexpr std::string_view kDescription = "Morvena Lunvar — avukatın makinesinde lokal PII maskeleme ajanı";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowPage = "index.html";
inline constexpr int kMainWindowWidth = 460;
inline constexpr int kMainWindowHeight = 620;

// The pages may talk to their own origin and to the loopback ports 8791–8799 only.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; connect-src 'self' http://127.0.0.1:8791 http://127.0.0.1:8792 http://127.0.0.1:8793 "
    "http://127.0.0.1:8794 http://127.0.0.1:8795 http://127.0.0.1:8796 http://127.0.0.1:8797 "
    "http://127.0.0.1:8798 http://127.0.0.1:8799; style-src 'self' 'unsafe-inline'";

// The embedded pages' origin: scheme and host.
inline constexpr std::string_view kAppScheme = "lunvar";
inline constexpr std::string_view kAppOrigin = "lunvar://localhost";

// Framework commands granted to the main window's app pages; nothing else of the framework is granted,
// and remote origins get nothing at all.
inline constexpr std::array<std::string_view, 3> kMainWindowFrameworkCommands = {
    "app|version", "event|listen", "event|unlisten"};

// Packaged files.
inline constexpr std::string_view kCoreExecutable = "mrv-kasa-core";

// Self-update: the manifest path on both download hosts, and the Windows installer mode.
inline constexpr std::string_view kUpdateManifestPath = "/indir/lunvar/latest.json";
inline constexpr std::string_view kWindowsInstallMode = "quiet";

WindowDesc main_window();
// The update endpoints, in the order they are tried.
std::array<std::string, 2> update_endpoints();

}  // namespace lunvar::config
