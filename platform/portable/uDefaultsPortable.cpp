#include "platform/memory/uMemFileSystem.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"

namespace hx {

// No operating system to reach: the native build works on empty fakes until a test fills its own.
TPlatformDefaults DefaultPlatform() {
  static TMemRegistry registry;
  static TMemFileSystem fileSystem;
  static TMemSystemFacts system;
  return {&registry, &fileSystem, &system};
}

}  // namespace hx
