#pragma once
// The errno of this thread's last failed file operation, for LastFileError.

namespace hx {

void NoteFileError(int AError);

}  // namespace hx
