#pragma once
// A value of type T per thread, made at the thread's first call and kept from one call to the
// next (a buffer that a hot loop reuses instead of allocating), freed when the thread ends.
//
// Not a thread_local object on Windows: under MinGW a thread_local object with a destructor
// can be destroyed after its emulated storage was freed, as the storage and the list of
// destructors are both thread keys that a thread's end releases in no fixed order; a capture's
// worker threads crashed that way now and then as they ended. There the value lives in
// fiber-local storage, whose callback deletes it when the thread ends. Code that runs on worker
// threads keeps its per-thread state here, never in a thread_local object with a destructor.
#include <memory>

#ifdef _WIN32
namespace hx::detail {
// A fiber-local slot whose value ARelease deletes when a thread ends; the slot's value.
unsigned long NewScratchSlot(void (*ARelease)(void*));
void* ScratchOf(unsigned long ASlot);
void SetScratch(unsigned long ASlot, void* AValue);
}  // namespace hx::detail
#endif

namespace hx {

template <typename T>
T& ThreadScratch() {
#ifdef _WIN32
  static const unsigned long slot = detail::NewScratchSlot([](void* AValue) { delete static_cast<T*>(AValue); });
  void* value = detail::ScratchOf(slot);
  if (value == nullptr) {
    auto made = std::make_unique<T>();
    detail::SetScratch(slot, made.get());
    value = made.release();
  }
  return *static_cast<T*>(value);
#else
  thread_local T value;
  return value;
#endif
}

}  // namespace hx
