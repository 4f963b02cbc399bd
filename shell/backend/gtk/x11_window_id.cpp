// Kept apart: the X11 headers define macros (Status, Bool, None…) that clash with the shell's names.
#include <gdk/gdkx.h>

namespace lunvar::gtk::test_hook {

unsigned long x11_window_id(GdkWindow* window) {
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return 0;
  return gdk_x11_window_get_xid(window);
}

}  // namespace lunvar::gtk::test_hook
