/*
 * Wraps the winmm mmio calls that read RIFF files, and GlobalAlloc and GlobalFree, behind the
 * platform types. The static asserts prove that those records and constants are the Windows ones,
 * so pointers are cast and handed straight to winmm. Each wrapper first asks the fault layer
 * whether to fail; if so, it returns an error of the kind the real call gives, without making that
 * call (riff_close excepted). A successful open or allocation counts one live resource, and a
 * close or free gives it back. Without GAUGES_FAULTS the checks are constant false and cost
 * nothing.
 */
#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <cstddef>

#include "platform/riff.h"
#include "platform/win32/faults.h"

namespace platform {
namespace {

// Our records are the Windows ones, so they are handed to winmm as they are.
#define SAME_FIELD(ours, theirs, field)                             \
  static_assert(offsetof(ours, field) == offsetof(theirs, field) && \
                sizeof(ours::field) == sizeof(theirs::field))
// Together with the field checks below, this keeps every byte of RiffChunk where winmm reads and
// writes MMCKINFO, so chunk_record may cast; a field moved or resized here fails the build instead
// of corrupting the record.
static_assert(sizeof(RiffChunk) == sizeof(MMCKINFO));
SAME_FIELD(RiffChunk, MMCKINFO, ckid);
SAME_FIELD(RiffChunk, MMCKINFO, cksize);
SAME_FIELD(RiffChunk, MMCKINFO, fccType);
SAME_FIELD(RiffChunk, MMCKINFO, dwDataOffset);
SAME_FIELD(RiffChunk, MMCKINFO, dwFlags);
// The same check for the buffer record that riff_get_info, riff_advance and riff_set_info cast to
// MMIOINFO.
static_assert(sizeof(RiffBufferInfo) == sizeof(MMIOINFO));
SAME_FIELD(RiffBufferInfo, MMIOINFO, dwFlags);
SAME_FIELD(RiffBufferInfo, MMIOINFO, fccIOProc);
SAME_FIELD(RiffBufferInfo, MMIOINFO, pIOProc);
SAME_FIELD(RiffBufferInfo, MMIOINFO, wErrorRet);
SAME_FIELD(RiffBufferInfo, MMIOINFO, htask);
SAME_FIELD(RiffBufferInfo, MMIOINFO, cchBuffer);
SAME_FIELD(RiffBufferInfo, MMIOINFO, pchBuffer);
SAME_FIELD(RiffBufferInfo, MMIOINFO, pchNext);
SAME_FIELD(RiffBufferInfo, MMIOINFO, pchEndRead);
SAME_FIELD(RiffBufferInfo, MMIOINFO, pchEndWrite);
SAME_FIELD(RiffBufferInfo, MMIOINFO, lBufOffset);
SAME_FIELD(RiffBufferInfo, MMIOINFO, lDiskOffset);
SAME_FIELD(RiffBufferInfo, MMIOINFO, adwInfo);
SAME_FIELD(RiffBufferInfo, MMIOINFO, dwReserved1);
SAME_FIELD(RiffBufferInfo, MMIOINFO, dwReserved2);
SAME_FIELD(RiffBufferInfo, MMIOINFO, hmmio);
#undef SAME_FIELD

// Callers pass these flags and compare these results with winmm's values unchanged, so each named
// constant must equal the Windows one; the injected failures below also return them.
static_assert(kMmioRead == MMIO_READ && kMmioAllocBuf == MMIO_ALLOCBUF);
static_assert(kMmioFindChunk == MMIO_FINDCHUNK && kMmioFindRiff == MMIO_FINDRIFF &&
              kMmioFindList == MMIO_FINDLIST && kMmioDefaultBuffer == MMIO_DEFAULTBUFFER);
static_assert(kGmemFixed == GMEM_FIXED && kGmemZeroInit == GMEM_ZEROINIT);
static_assert(kMmsyserrNoError == MMSYSERR_NOERROR && kMmsyserrError == MMSYSERR_ERROR &&
              kMmsyserrInvalHandle == MMSYSERR_INVALHANDLE && kMmsyserrInvalParam == MMSYSERR_INVALPARAM);
static_assert(kMmioerrCannotOpen == MMIOERR_CANNOTOPEN && kMmioerrCannotClose == MMIOERR_CANNOTCLOSE &&
              kMmioerrCannotRead == MMIOERR_CANNOTREAD && kMmioerrCannotWrite == MMIOERR_CANNOTWRITE &&
              kMmioerrCannotSeek == MMIOERR_CANNOTSEEK && kMmioerrChunkNotFound == MMIOERR_CHUNKNOTFOUND &&
              kMmioerrUnbuffered == MMIOERR_UNBUFFERED);

// The RiffFile pointer riff_open returns is the HMMIO itself, cast, so every later call only casts
// it back.
HMMIO handle(RiffFile* file) { return reinterpret_cast<HMMIO>(file); }
MMCKINFO* chunk_record(RiffChunk* chunk) { return reinterpret_cast<MMCKINFO*>(chunk); }
const MMCKINFO* chunk_record(const RiffChunk* chunk) { return reinterpret_cast<const MMCKINFO*>(chunk); }

}  // namespace

RiffFile* riff_open(const char* path, uint32_t flags) {
  // An injected failure returns before mmioOpenA runs, as a failed open would, so no resource is
  // counted.
  if (testing::should_fail(Call::mmioOpenA)) return nullptr;
  // mmioOpenA writes to the name only with MMIO_PARSE or MMIO_EXIST.
  HMMIO file = mmioOpenA(const_cast<char*>(path), nullptr, flags);
  // Counted only when winmm gave a handle; riff_close gives it back.
  if (file) testing::acquired(Resource::RiffFile);
  return reinterpret_cast<RiffFile*>(file);
}

uint32_t riff_descend(RiffFile* file, RiffChunk* chunk, const RiffChunk* parent, uint32_t flags) {
  // A failed descend reports the chunk as not found, the code the callers check after a descend.
  if (testing::should_fail(Call::mmioDescend)) return kMmioerrChunkNotFound;
  return mmioDescend(handle(file), chunk_record(chunk), chunk_record(parent), flags);
}

uint32_t riff_ascend(RiffFile* file, RiffChunk* chunk, uint32_t flags) {
  if (testing::should_fail(Call::mmioAscend)) return kMmioerrCannotSeek;
  return mmioAscend(handle(file), chunk_record(chunk), flags);
}

// -1 is the result mmioRead and mmioSeek give on error.
int32_t riff_read(RiffFile* file, void* destination, int32_t count) {
  if (testing::should_fail(Call::mmioRead)) return -1;
  return mmioRead(handle(file), static_cast<HPSTR>(destination), count);
}

int32_t riff_seek(RiffFile* file, int32_t offset, int origin) {
  if (testing::should_fail(Call::mmioSeek)) return -1;
  return mmioSeek(handle(file), offset, origin);
}

uint32_t riff_get_info(RiffFile* file, RiffBufferInfo* info, uint32_t flags) {
  if (testing::should_fail(Call::mmioGetInfo)) return kMmsyserrInvalHandle;
  return mmioGetInfo(handle(file), reinterpret_cast<MMIOINFO*>(info), flags);
}

uint32_t riff_advance(RiffFile* file, RiffBufferInfo* info, uint32_t flags) {
  if (testing::should_fail(Call::mmioAdvance)) return kMmioerrCannotRead;
  return mmioAdvance(handle(file), reinterpret_cast<MMIOINFO*>(info), flags);
}

uint32_t riff_set_info(RiffFile* file, const RiffBufferInfo* info, uint32_t flags) {
  if (testing::should_fail(Call::mmioSetInfo)) return kMmsyserrInvalParam;
  return mmioSetInfo(handle(file), reinterpret_cast<const MMIOINFO*>(info), flags);
}

// A failed close still gives the file back, as in Wine; so does an injected failure.
uint32_t riff_close(RiffFile* file, uint32_t flags) {
  // With a null file nothing is checked or counted, because the && stops before should_fail. An
  // injected failure still lets the real close run, so the handle is freed either way; only the
  // result is replaced.
  const bool failed = file && testing::should_fail(Call::mmioClose);
  const uint32_t result = mmioClose(handle(file), flags);
  // Released whatever mmioClose returned, so live stays in step with a close that gives the file
  // back even when it fails.
  if (file) testing::released(Resource::RiffFile);
  return failed ? kMmioerrCannotClose : result;
}

// With GMEM_FIXED the handle GlobalAlloc returns is the block's address.
void* global_alloc(uint32_t flags, std::size_t bytes) {
  if (testing::should_fail(Call::GlobalAlloc)) return nullptr;
  // flags go to GlobalAlloc unchanged; with GMEM_FIXED the result is usable as a pointer.
  void* block = GlobalAlloc(flags, bytes);
  if (block) testing::acquired(Resource::GlobalMemory);
  return block;
}

void* global_free(void* block) {
  void* left = GlobalFree(block);
  // GlobalFree returns null on success and the block on failure, so a block is counted as freed
  // only when it was non-null and came back null. Freeing null leaves the count alone.
  if (block && !left) testing::released(Resource::GlobalMemory);
  return left;
}

}  // namespace platform
