/*
 * Holds one process-wide set of three implementation pointers, filled from DefaultPlatform on
 * first use and read through the accessors. TPlatformOverride swaps pointers in that set and later
 * puts the saved ones back, so a reference taken from an accessor before a swap still names the
 * earlier implementation.
 */
#include "platform/uPlatform.h"

namespace hx {
namespace {

struct TCurrentPlatform {
  IRegistry* Registry;
  IFileSystem* FileSystem;
  ISystemFacts* System;
};

TCurrentPlatform& Current() {
  static TCurrentPlatform current = [] {
    const TPlatformDefaults defaults = DefaultPlatform();
    return TCurrentPlatform{defaults.Registry, defaults.FileSystem, defaults.System};
  }();
  return current;
}

}  // namespace

IRegistry& Registry() { return *Current().Registry; }
IFileSystem& FileSystem() { return *Current().FileSystem; }
ISystemFacts& System() { return *Current().System; }

TPlatformOverride::TPlatformOverride(IRegistry* registry, IFileSystem* fileSystem, ISystemFacts* system)
    : FOldRegistry(Current().Registry), FOldFileSystem(Current().FileSystem), FOldSystem(Current().System) {
  if (registry) Current().Registry = registry;
  if (fileSystem) Current().FileSystem = fileSystem;
  if (system) Current().System = system;
}

// Restores all three pointers, replaced or not, so nested overrides must end in reverse order.
TPlatformOverride::~TPlatformOverride() {
  Current().Registry = FOldRegistry;
  Current().FileSystem = FOldFileSystem;
  Current().System = FOldSystem;
}

}  // namespace hx
