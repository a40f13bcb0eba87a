#pragma once
// The game's sounds, made in code: short effects and a calm looping music track. Nothing is loaded
// from outside, so every build has the same sounds. A clip's samples are made when first needed
// (a sound device plays it, or someone reads them), so a run without sound never makes them; and
// every call returns the same clip of a sound while any is held, so they are made once.

#include <vector>

#include "orvane/core/SoundManager.h"

namespace Orvane::SoundSynth {

inline constexpr int kSampleRate = 22050;

AudioClipPtr ButtonClick();
AudioClipPtr Coin();
AudioClipPtr CoinsRewarded();
AudioClipPtr LevelCompleted();
// About ten seconds of soft chords, bass and a plucked arpeggio that loops without a seam.
AudioClipPtr MusicLoop();

// "click", "coin", "coins_rewarded", "level-completed", the play board's "pick-up", "settle" and
// "invalid-drop", the lists' "card-tap", "row-tap" and "locked", and the start-looping "music".
std::vector<SoundManager::SoundInfo> DefaultSoundInfos();

}  // namespace Orvane::SoundSynth
