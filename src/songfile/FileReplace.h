#pragma once
// Replaces a file only when its new contents were written whole: the text goes to a temporary
// file beside it, which is then renamed into place. On any failure the old file stays as it was.
#include <string>

bool replaceFileContents(const std::string& path, const std::string& contents);
