#pragma once
// The process-wide door to the operating system. The engines reach the registry, the file
// system and the system facts only through these accessors; a test puts fakes in their place
// for the lifetime of a TPlatformOverride.
#include "uFileSystemApi.h"
#include "uRegistryApi.h"
#include "uSystemApi.h"

namespace hx {

IRegistry& Registry();
IFileSystem& FileSystem();
ISystemFacts& System();

// Installs the given implementations (null keeps the current one) until it is destroyed.
// Set up before any worker starts: the accessors are read without a lock.
class TPlatformOverride {
public:
  TPlatformOverride(IRegistry* registry, IFileSystem* fileSystem, ISystemFacts* system);
  ~TPlatformOverride();
  TPlatformOverride(const TPlatformOverride&) = delete;
  TPlatformOverride& operator=(const TPlatformOverride&) = delete;

private:
  IRegistry* FOldRegistry;
  IFileSystem* FOldFileSystem;
  ISystemFacts* FOldSystem;
};

// The implementations of this build: Win32 on Windows, empty in-memory fakes elsewhere.
struct TPlatformDefaults {
  IRegistry* Registry;
  IFileSystem* FileSystem;
  ISystemFacts* System;
};
TPlatformDefaults DefaultPlatform();

}  // namespace hx
