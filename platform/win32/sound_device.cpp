// DirectSound and the window lookups, one call each. Our handle types stand for the COM
// interfaces themselves, so no call allocates or keeps anything of its own.
#include <windows.h>
// windows.h first: dsound.h needs its types.
#include <dsound.h>

#include <cstddef>

#include "platform/sound_device.h"
#include "platform/win32/faults.h"

namespace platform {
namespace {

// Our 20-byte record is DirectSound 5's DSBUFFERDESC (DSBUFFERDESC1), handed over as it is:
// DirectSound reads dwSize first and no further than that.
#define SAME_FIELD(ours, theirs, a, b) \
  static_assert(offsetof(ours, a) == offsetof(theirs, b) && sizeof(ours::a) == sizeof(theirs::b))
// The size and field checks let sound_create_buffer cast a SoundBufferDesc straight to
// DSBUFFERDESC; a field moved or resized in that record fails the build rather than handing
// DirectSound wrong bytes.
static_assert(sizeof(SoundBufferDesc) == sizeof(DSBUFFERDESC1));
SAME_FIELD(SoundBufferDesc, DSBUFFERDESC1, size, dwSize);
SAME_FIELD(SoundBufferDesc, DSBUFFERDESC1, flags, dwFlags);
SAME_FIELD(SoundBufferDesc, DSBUFFERDESC1, buffer_bytes, dwBufferBytes);
SAME_FIELD(SoundBufferDesc, DSBUFFERDESC1, reserved, dwReserved);
SAME_FIELD(SoundBufferDesc, DSBUFFERDESC1, format, lpwfxFormat);
#undef SAME_FIELD

// Flags, status bits, lock flags, size limits and error codes pass between callers and DirectSound
// unchanged, so each named value must equal the DirectSound one. The codes the injected failures
// return are therefore real DirectSound codes.
static_assert(kCooperativeNormal == DSSCL_NORMAL);
static_assert(kBufferCtrlFrequency == DSBCAPS_CTRLFREQUENCY && kBufferCtrlPan == DSBCAPS_CTRLPAN &&
              kBufferCtrlVolume == DSBCAPS_CTRLVOLUME);
static_assert(kPlayLooping == DSBPLAY_LOOPING && kStatusPlaying == DSBSTATUS_PLAYING &&
              kStatusLooping == DSBSTATUS_LOOPING);
static_assert(kLockFromWriteCursor == DSBLOCK_FROMWRITECURSOR && kLockEntireBuffer == DSBLOCK_ENTIREBUFFER);
static_assert(kBufferBytesMin == DSBSIZE_MIN && kBufferBytesMax == DSBSIZE_MAX);
static_assert(kSoundErrInvalidParam == DSERR_INVALIDPARAM && kSoundErrBadFormat == DSERR_BADFORMAT &&
              kSoundErrNoDriver == DSERR_NODRIVER && kSoundErrGeneric == DSERR_GENERIC &&
              kSoundErrOutOfMemory == DSERR_OUTOFMEMORY && kSoundErrInvalidCall == DSERR_INVALIDCALL &&
              kSoundErrBufferLost == DSERR_BUFFERLOST);

// SoundDevice and SoundBuffer pointers are the COM interface pointers, and a Window is the HWND,
// so these casts are the whole conversion.
IDirectSound* com(SoundDevice* device) { return reinterpret_cast<IDirectSound*>(device); }
IDirectSoundBuffer* com(SoundBuffer* buffer) { return reinterpret_cast<IDirectSoundBuffer*>(buffer); }
HWND hwnd(Window* window) { return reinterpret_cast<HWND>(window); }

}  // namespace

Window* active_window() {
  // An injected failure gives the null window, as when no window is active.
  if (testing::should_fail(Call::GetActiveWindow)) return nullptr;
  return reinterpret_cast<Window*>(GetActiveWindow());
}

Window* find_window(const char* class_name) {
  if (testing::should_fail(Call::FindWindowA)) return nullptr;
  return reinterpret_cast<Window*>(FindWindowA(class_name, nullptr));
}

SoundResult sound_create(SoundDevice** device) {
  // The out pointer is cleared, as a failed create leaves it, so callers that test *device rather
  // than the result see the same thing.
  if (testing::should_fail(Call::DirectSoundCreate)) {
    *device = nullptr;
    return kSoundErrNoDriver;
  }
  // It starts null so that *device is null if DirectSoundCreate leaves it unset. It is counted
  // whenever an interface came back, whatever r says, because sound_release gives back any
  // non-null device.
  IDirectSound* made = nullptr;
  const HRESULT r = DirectSoundCreate(nullptr, &made, nullptr);
  *device = reinterpret_cast<SoundDevice*>(made);
  if (made) testing::acquired(Resource::SoundDevice);
  return r;
}

SoundResult sound_set_cooperative_level(SoundDevice* device, Window* window, uint32_t level) {
  if (testing::should_fail(Call::SetCooperativeLevel)) return kSoundErrGeneric;
  return com(device)->SetCooperativeLevel(hwnd(window), level);
}

SoundResult sound_create_buffer(SoundDevice* device, const SoundBufferDesc* desc, SoundBuffer** buffer) {
  // Same as sound_create: *buffer is cleared on an injected failure.
  if (testing::should_fail(Call::CreateSoundBuffer)) {
    *buffer = nullptr;
    return kSoundErrOutOfMemory;
  }
  IDirectSoundBuffer* made = nullptr;
  const HRESULT r =
      com(device)->CreateSoundBuffer(reinterpret_cast<const DSBUFFERDESC*>(desc), &made, nullptr);
  *buffer = reinterpret_cast<SoundBuffer*>(made);
  // Counted on the interface, not on r, for the same reason as the device.
  if (made) testing::acquired(Resource::SoundBuffer);
  return r;
}

uint32_t sound_release(SoundDevice* device) {
  // Release is counted in the log and in calls, but never failed.
  testing::note_call(Call::IDirectSound_Release);
  const uint32_t left = com(device)->Release();
  // Given back only at the last reference, so a device still held elsewhere stays live.
  if (left == 0) testing::released(Resource::SoundDevice);
  return left;
}

SoundResult buffer_lock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1, uint32_t* length1,
                        void** part2, uint32_t* length2, uint32_t flags) {
  // Each out pointer the caller passed is cleared, so code that reads the lengths after a failed
  // lock sees zero bytes, not stale ones.
  if (testing::should_fail(Call::Lock)) {
    if (part1) *part1 = nullptr;
    if (length1) *length1 = 0;
    if (part2) *part2 = nullptr;
    if (length2) *length2 = 0;
    return kSoundErrBufferLost;
  }
  // Lock writes DWORDs; each is copied out only where the caller gave a length pointer, while the
  // part pointers go to Lock as they are.
  DWORD l1 = 0, l2 = 0;
  const HRESULT r = com(buffer)->Lock(offset, bytes, part1, &l1, part2, &l2, flags);
  if (length1) *length1 = l1;
  if (length2) *length2 = l2;
  return r;
}

SoundResult buffer_unlock(SoundBuffer* buffer, void* part1, uint32_t length1, void* part2, uint32_t length2) {
  if (testing::should_fail(Call::Unlock)) return kSoundErrInvalidCall;
  return com(buffer)->Unlock(part1, length1, part2, length2);
}

SoundResult buffer_play(SoundBuffer* buffer, uint32_t reserved, uint32_t priority, uint32_t flags) {
  if (testing::should_fail(Call::Play)) return kSoundErrGeneric;
  return com(buffer)->Play(reserved, priority, flags);
}

SoundResult buffer_stop(SoundBuffer* buffer) {
  if (testing::should_fail(Call::Stop)) return kSoundErrGeneric;
  return com(buffer)->Stop();
}

SoundResult buffer_get_current_position(SoundBuffer* buffer, uint32_t* play, uint32_t* write) {
  if (testing::should_fail(Call::GetCurrentPosition)) return kSoundErrGeneric;
  DWORD p = 0, w = 0;
  // A position the caller does not want is asked for with null, so DirectSound skips it.
  const HRESULT r = com(buffer)->GetCurrentPosition(play ? &p : nullptr, write ? &w : nullptr);
  if (play) *play = p;
  if (write) *write = w;
  return r;
}

SoundResult buffer_set_current_position(SoundBuffer* buffer, uint32_t position) {
  if (testing::should_fail(Call::SetCurrentPosition)) return kSoundErrGeneric;
  return com(buffer)->SetCurrentPosition(position);
}

SoundResult buffer_get_status(SoundBuffer* buffer, uint32_t* status) {
  if (testing::should_fail(Call::GetStatus)) return kSoundErrGeneric;
  DWORD s = 0;
  const HRESULT r = com(buffer)->GetStatus(&s);
  // status may be null; then the status is fetched and dropped.
  if (status) *status = s;
  return r;
}

uint32_t buffer_release(SoundBuffer* buffer) {
  testing::note_call(Call::IDirectSoundBuffer_Release);
  const uint32_t left = com(buffer)->Release();
  // A buffer still counted after its device's release is one DirectSound freed with the device; it
  // is not counted as given back.
  if (left == 0) testing::released(Resource::SoundBuffer);
  return left;
}

}  // namespace platform
