#include "platform/uThreadScratch.h"

#include <windows.h>

#include <new>

namespace hx::detail {

// A captureless function converts to a plain function pointer; on x64, the only target, that
// and the system's callback convention are one and the same.
static_assert(sizeof(void*) == 8, "fiber-local callbacks are called with the x64 convention");

unsigned long NewScratchSlot(void (*ARelease)(void*)) {
  const DWORD slot = ::FlsAlloc(reinterpret_cast<PFLS_CALLBACK_FUNCTION>(ARelease));
  if (slot == FLS_OUT_OF_INDEXES) throw std::bad_alloc();
  return slot;
}

void* ScratchOf(unsigned long ASlot) { return ::FlsGetValue(ASlot); }

void SetScratch(unsigned long ASlot, void* AValue) {
  if (!::FlsSetValue(ASlot, AValue)) throw std::bad_alloc();
}

}  // namespace hx::detail
