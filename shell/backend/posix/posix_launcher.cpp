#include "backend/posix/posix_launcher.h"

namespace lunvar::posix {

namespace {
// Placeholder until the real launcher lands: resolves nothing.
class NoLauncher final : public Launcher {
 public:
  Result<std::string> sidecar_path(const std::string& name) override { return err(name + ": başlatıcı yok"); }
  Result<SpawnedChild> spawn(const SpawnSpec&) override { return err("başlatıcı yok"); }
};
}  // namespace

std::unique_ptr<Launcher> make_launcher() { return std::make_unique<NoLauncher>(); }

}  // namespace lunvar::posix
