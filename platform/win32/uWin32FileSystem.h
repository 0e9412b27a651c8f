#pragma once
// Directory listing and attributes over FindFirstFileExW / GetFileAttributesW, and the
// canonical long form of a path.
#include "platform/uFileSystemApi.h"

namespace hx {

class TWin32FileSystem : public IFileSystem {
public:
  int32_t OpenListing(std::string_view pattern, std::unique_ptr<IDirListing>& listing) override;
  int32_t GetAttributes(std::string_view path, uint32_t& attributes) override;
  // The real file system's CanonicalPath of platform/uFileOps.h.
  int32_t CanonicalPath(std::string_view path, std::string& canonical) override;
};

}  // namespace hx
