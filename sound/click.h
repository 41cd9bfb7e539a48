#pragma once
// A one-shot click held whole in one small sound buffer: the first tenth of a second of a wave
// file, loaded once at install and started from its beginning at each click. Module
// state of the one module that clicks; every call is made on the gauge thread. Each failure leaves
// the module silent and nothing open.
namespace sound {

// Makes the sound device and fills the click buffer from the file at path, relative to the host's
// current folder (silence after its end).
void click_sound_load(const char* path);
// Starts the click from its beginning, unless there is none or it is still sounding.
void click_sound_play();
// Gives back the click buffer and the device.
void click_sound_release();

}  // namespace sound
