#pragma once
// Directory listing and attributes over FindFirstFileExW / GetFileAttributesW.
#include "platform/uFileSystemApi.h"

namespace hx {

class TWin32FileSystem : public IFileSystem {
public:
  int32_t OpenListing(std::string_view pattern, std::unique_ptr<IDirListing>& listing) override;
  int32_t GetAttributes(std::string_view path, uint32_t& attributes) override;
};

}  // namespace hx
