#pragma once
// A function of a system library that only a few commands need, found when first asked for, so
// that starting the program neither loads nor initialises that library (under Wine each library
// a start loads costs it about a millisecond). The library comes from the system folder only and
// stays loaded for the rest of the process.
#include <windows.h>

namespace hx {

template <typename TFunction>
class TLazyFunction {
public:
  TLazyFunction(const wchar_t* ALibrary, const char* AName) {
    if (HMODULE module = ::LoadLibraryExW(ALibrary, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
      FFunction = reinterpret_cast<TFunction*>(reinterpret_cast<void*>(::GetProcAddress(module, AName)));
  }
  // Null when the library or the function is missing.
  TFunction* Get() const { return FFunction; }

private:
  TFunction* FFunction = nullptr;
};

}  // namespace hx
