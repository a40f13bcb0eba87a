#pragma once
// State shared between clips and the mixer device.

namespace Orvane::MixerState {

// A number for the current opening of the mixer device, 0 while none is open. Clips compare it with
// the one their chunk was made for, so a chunk is never reused in another device's format.
int OpenDevice();
void SetOpenDevice(int id);

}  // namespace Orvane::MixerState
