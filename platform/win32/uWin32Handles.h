#pragma once
// One owner for every kind of Win32 handle: a traits struct per kind says what "no handle" is
// and how to close one. Copying is deleted so that a handle is never closed twice.
#include <windows.h>

#include <utility>

namespace hx {

template <typename Traits>
class UniqueHandle {
public:
  using handle_type = typename Traits::handle_type;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(handle_type handle) noexcept : FHandle(handle) {}
  ~UniqueHandle() { reset(); }

  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : FHandle(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  handle_type get() const noexcept { return FHandle; }
  explicit operator bool() const noexcept { return Traits::IsValid(FHandle); }

  // Gives up ownership without closing.
  handle_type release() noexcept { return std::exchange(FHandle, Traits::Invalid()); }

  void reset(handle_type handle = Traits::Invalid()) noexcept {
    handle_type old = std::exchange(FHandle, handle);
    if (Traits::IsValid(old)) Traits::Close(old);
  }

  // For Win32 calls that return a handle through a pointer: closes the current one first.
  handle_type* put() noexcept {
    reset();
    return &FHandle;
  }

private:
  handle_type FHandle = Traits::Invalid();
};

// Kernel objects: processes, threads, tokens, files. Some calls report failure with null and
// others with INVALID_HANDLE_VALUE, so both count as "no handle".
struct KernelHandleTraits {
  using handle_type = HANDLE;
  static handle_type Invalid() noexcept { return nullptr; }
  static bool IsValid(handle_type h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(handle_type h) noexcept { ::CloseHandle(h); }
};

struct FindHandleTraits {
  using handle_type = HANDLE;
  static handle_type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool IsValid(handle_type h) noexcept { return h != INVALID_HANDLE_VALUE; }
  static void Close(handle_type h) noexcept { ::FindClose(h); }
};

// Registry keys this process opened; the predefined roots are borrowed, never put in one.
struct RegKeyTraits {
  using handle_type = HKEY;
  static handle_type Invalid() noexcept { return nullptr; }
  static bool IsValid(handle_type h) noexcept { return h != nullptr; }
  static void Close(handle_type h) noexcept { ::RegCloseKey(h); }
};

// Buffers the system allocates with LocalAlloc for the caller (ConvertSidToStringSidW and
// security descriptors).
struct LocalMemoryTraits {
  using handle_type = HLOCAL;
  static handle_type Invalid() noexcept { return nullptr; }
  static bool IsValid(handle_type h) noexcept { return h != nullptr; }
  static void Close(handle_type h) noexcept { ::LocalFree(h); }
};

using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFindHandle = UniqueHandle<FindHandleTraits>;
using UniqueRegKey = UniqueHandle<RegKeyTraits>;
using UniqueLocalMemory = UniqueHandle<LocalMemoryTraits>;

}  // namespace hx
