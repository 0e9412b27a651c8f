#include "platform/memory/uMemFileSystem.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/portable/uPortableSystem.h"
#include "platform/uPlatform.h"

namespace hx {

// There is no registry and no drive letter to reach here, so those are empty fakes until a test
// fills its own; the user's folders and the clock are real, so that the portable commands find
// the settings and the snapshot folder.
TPlatformDefaults DefaultPlatform() {
  static TMemRegistry registry;
  static TMemFileSystem fileSystem;
  static TPortableSystemFacts system;
  return {&registry, &fileSystem, &system};
}

}  // namespace hx
