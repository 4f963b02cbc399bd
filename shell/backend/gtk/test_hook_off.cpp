// A build without the test hook: nothing listens and no test page exists.
#include "backend/gtk/test_hook.h"

namespace lunvar::gtk::test_hook {

void start(GtkApp&) {}
void stop() {}
std::string main_page(const std::string& configured) { return configured; }
std::optional<ServedPage> test_page(const std::string&) { return std::nullopt; }

}  // namespace lunvar::gtk::test_hook
