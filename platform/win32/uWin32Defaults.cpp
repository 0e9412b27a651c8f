/*
 * Supplies the process-wide registry, file system and system-facts objects, built on the first
 * call and shared by later ones.
 */
#include "platform/uPlatform.h"
#include "platform/win32/uWin32FileSystem.h"
#include "platform/win32/uWin32Registry.h"
#include "platform/win32/uWin32System.h"

namespace hx {

TPlatformDefaults DefaultPlatform() {
  static TWin32Registry registry;
  static TWin32FileSystem fileSystem;
  static TWin32SystemFacts system;
  return {&registry, &fileSystem, &system};
}

}  // namespace hx
