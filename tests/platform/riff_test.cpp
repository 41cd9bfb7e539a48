// The RIFF calls themselves: under Wine these are winmm's, natively our substitute, and both are
// held to the same expectations.
#include "platform/riff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/platform_hooks.h"
#include "tests/support/wav_builder.h"
#include "tests/support/wave_folder.h"

namespace {

using namespace platform;
using namespace wavtest;

// Exercises the RIFF file calls on files written to a temporary folder: descending into and
// ascending out of chunks, buffered reads and seeks, direct access to the I/O buffer, and global
// memory blocks. The fixture opens at most one file per test through open, keeps it in file_ and
// closes it in TearDown, which then checks that no RIFF file is still counted live. Tests that
// descend first descend into the outer RIFF chunk and pass it as the parent of every later search.
class RiffTest : public ::testing::Test {
 protected:
  // Writes the bytes to f.riff in the temporary folder and opens it with its own buffer; the
  // handle is kept so TearDown closes it even when a test stops early on an assertion.
  RiffFile* open(const Bytes& bytes) {
    file_ = riff_open(files_.write("f.riff", bytes).c_str(), kMmioAllocBuf);
    return file_;
  }
  // Closes only a file that was actually opened; the live count must then be zero, so any RIFF
  // handle left open during the test also fails it.
  void TearDown() override {
    if (file_) {
      EXPECT_EQ(riff_close(file_, 0), kMmsyserrNoError);
    }
    EXPECT_LIVE(hooks::Resource::RiffFile, 0);
  }
  // Seeking 0 from the current position (origin 1) moves nothing and returns where the file
  // stands.
  int32_t tell() { return riff_seek(file_, 0, 1); }

  TempFolder files_;
  // Stays null until open succeeds, and TearDown skips closing while it is null.
  RiffFile* file_ = nullptr;
};

// RIFF(12) | JUNK, 3 bytes and a pad (12) | LIST INFO (22) | fmt (24) | data (108)
Bytes layout() {
  // With the RIFF header at 0, JUNK starts at 12, LIST at 24, fmt at 46 and data at 70, ending at
  // 178; so the RIFF size is 178 - 8 = 170, and each data offset in the cases below is a chunk's
  // start plus its 8-byte header.
  return wave({chunk("JUNK", samples(3)),
               chunk("LIST", cat({id_bytes("INFO"), chunk("INAM", id_bytes("ab"))})), pcm_fmt(1, 8000, 8),
               chunk("data", samples(100))});
}

// One search: where the file stands before it, what is asked for, the flags, the expected return,
// the chunk it fills in, and the positions after descending and after ascending.
struct Descent {
  const char* name;
  int32_t start;
  RiffChunk wanted;  // ckid / fccType searched for
  uint32_t flags;
  uint32_t result;
  RiffChunk found;
  int32_t after_descend;
  int32_t after_ascend;
};

TEST_F(RiffTest, DescendAndAscend) {
  const uint32_t kRiffId = riff_fourcc('R', 'I', 'F', 'F');
  const uint32_t kList = riff_fourcc('L', 'I', 'S', 'T');
  const uint32_t kJunk = riff_fourcc('J', 'U', 'N', 'K');
  const uint32_t kFmt = riff_fourcc('f', 'm', 't', ' ');
  const uint32_t kData = riff_fourcc('d', 'a', 't', 'a');
  const uint32_t kInfo = riff_fourcc('I', 'N', 'F', 'O');
  // A list leaves the file 4 past its data offset, past its type: LIST at 24 has data at 32 and
  // stands at 36, while a plain chunk stands at its data. Ascending from JUNK, 20 + 3 reaches 23
  // and the pad byte takes it to 24.
  const std::vector<Descent> cases = {
      {"the RIFF chunk", 0, {}, 0, 0, {kRiffId, 170, riff_fourcc('W', 'A', 'V', 'E'), 8, 0}, 12, 178},
      {"odd chunk: ascending passes its pad byte", 12, {}, 0, 0, {kJunk, 3, 0, 20, 0}, 20, 24},
      {"find a chunk past odd and list chunks",
       12,
       {kFmt, 0, 0, 0, 0},
       kMmioFindChunk,
       0,
       {kFmt, 16, 0, 54, 0},
       54,
       70},
      {"find the last chunk", 12, {kData, 0, 0, 0, 0}, kMmioFindChunk, 0, {kData, 100, 0, 78, 0}, 78, 178},
      {"find a list by its type",
       12,
       {0, 0, kInfo, 0, 0},
       kMmioFindList,
       0,
       {kList, 14, kInfo, 32, 0},
       36,
       46},
  };
  ASSERT_NE(open(layout()), nullptr);
  RiffChunk riff{};
  // Every case but the first searches inside this RIFF chunk, so it must be filled in before the
  // loop.
  ASSERT_EQ(riff_descend(file_, &riff, nullptr, 0), kMmsyserrNoError);
  for (const Descent& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(riff_seek(file_, c.start, 0), c.start);
    RiffChunk ck = c.wanted;
    // All ones, so the check below shows that descending clears dwFlags instead of keeping what
    // the caller left there.
    ck.dwFlags = 0xFFFFFFFF;
    // Offset 0 is the RIFF header itself, which has no parent; every other start lies inside the
    // RIFF chunk.
    EXPECT_EQ(riff_descend(file_, &ck, c.start == 0 ? nullptr : &riff, c.flags), c.result);
    EXPECT_EQ(ck.ckid, c.found.ckid);
    EXPECT_EQ(ck.cksize, c.found.cksize);
    EXPECT_EQ(ck.fccType, c.found.fccType);
    EXPECT_EQ(ck.dwDataOffset, c.found.dwDataOffset);
    EXPECT_EQ(ck.dwFlags, 0u);
    EXPECT_EQ(tell(), c.after_descend);
    // Ascending must land right after the found chunk, pad byte included; the next case seeks to
    // its own start, so it does not depend on this position.
    EXPECT_EQ(riff_ascend(file_, &ck, 0), kMmsyserrNoError);
    EXPECT_EQ(tell(), c.after_ascend);
  }
}

// A search that runs to the end of its parent returns chunk-not-found, and one that starts at the
// parent's end finds nothing even though the chunk sits earlier in it.
TEST_F(RiffTest, SearchEndingWithTheFileFindsNothing) {
  ASSERT_NE(open(layout()), nullptr);
  RiffChunk riff{};
  ASSERT_EQ(riff_descend(file_, &riff, nullptr, 0), kMmsyserrNoError);
  RiffChunk ck{};
  ck.ckid = riff_fourcc('c', 'u', 'e', ' ');
  // layout has no cue chunk, so the search walks every chunk up to 178.
  EXPECT_EQ(riff_descend(file_, &ck, &riff, kMmioFindChunk), kMmioerrChunkNotFound);
  // A search must start inside its parent.
  ASSERT_EQ(riff_seek(file_, 178, 0), 178);
  ck.ckid = riff_fourcc('d', 'a', 't', 'a');
  // 178 is where the RIFF chunk ends, so the data chunk at 70 lies behind the start and is not
  // found.
  EXPECT_EQ(riff_descend(file_, &ck, &riff, kMmioFindChunk), kMmioerrChunkNotFound);
}

// The file is plain sample bytes with no RIFF structure, so only reading and seeking are
// exercised.
TEST_F(RiffTest, ReadAndSeek) {
  const Bytes s = samples(20000);
  ASSERT_NE(open(s), nullptr);
  std::vector<char> got(20000);
  EXPECT_EQ(riff_read(file_, got.data(), 10), 10);
  EXPECT_EQ(std::memcmp(got.data(), s.data(), 10), 0);
  // Across the 8 KiB buffer and up to the end of the file.
  EXPECT_EQ(riff_read(file_, got.data(), 20000), 19990);
  EXPECT_EQ(std::memcmp(got.data(), s.data() + 10, 19990), 0);
  // At the end of the file a read returns 0, not an error.
  EXPECT_EQ(riff_read(file_, got.data(), 1), 0);

  EXPECT_EQ(riff_seek(file_, 9000, 0), 9000);
  EXPECT_EQ(riff_read(file_, got.data(), 4), 4);
  EXPECT_EQ(std::memcmp(got.data(), s.data() + 9000, 4), 0);
  // Reading 4 from 9000 left the file at 9004, and -4 from the current position goes back to 9000.
  EXPECT_EQ(riff_seek(file_, -4, 1), 9000);
  EXPECT_EQ(riff_seek(file_, 100, 0), 100);
  EXPECT_EQ(riff_read(file_, got.data(), 4), 4);
  EXPECT_EQ(std::memcmp(got.data(), s.data() + 100, 4), 0);
  // Past the end is a position like any other; reading there gives nothing.
  EXPECT_EQ(riff_seek(file_, 50000, 0), 50000);
  EXPECT_EQ(riff_read(file_, got.data(), 4), 0);
  // A negative absolute position is refused with -1.
  EXPECT_EQ(riff_seek(file_, -1, 0), -1);
}

TEST_F(RiffTest, DirectBufferAccess) {
  const Bytes s = samples(20000);
  ASSERT_NE(open(s), nullptr);
  RiffBufferInfo info{};
  ASSERT_EQ(riff_get_info(file_, &info, 0), kMmsyserrNoError);
  // Opening with its own buffer gives the default size, which the refills below load 8192 bytes at
  // a time.
  EXPECT_EQ(info.cchBuffer, static_cast<int32_t>(kMmioDefaultBuffer));
  EXPECT_EQ(info.pchNext, info.pchEndRead) << "nothing loaded before the first read";

  // Each refill loads the next buffer's worth; at the end of the file it loads nothing, and that
  // is no error.
  const int32_t loads[] = {8192, 8192, 3616, 0};
  int32_t at = 0;
  // 8192 + 8192 + 3616 = 20000, so the third refill loads the rest and the fourth finds nothing.
  for (int32_t n : loads) {
    SCOPED_TRACE(at);
    ASSERT_EQ(riff_advance(file_, &info, kMmioRead), kMmsyserrNoError);
    EXPECT_EQ(info.pchNext, info.pchBuffer);
    ASSERT_EQ(info.pchEndRead - info.pchBuffer, n);
    EXPECT_EQ(info.lBufOffset, at);
    EXPECT_EQ(std::memcmp(info.pchNext, s.data() + at, static_cast<std::size_t>(n)), 0);
    // Marking the buffer used up makes the next advance load fresh bytes, starting at at, the file
    // offset of the buffer's first byte.
    info.pchNext = info.pchEndRead;
    at += n;
  }
  EXPECT_EQ(riff_set_info(file_, &info, 0), kMmsyserrNoError);
}

// Moving pchNext and handing the state back must move the file position, and a state pointing
// outside the buffer must be refused without any effect.
TEST_F(RiffTest, BufferStateHandedBackMovesTheFilePosition) {
  const Bytes s = samples(3000);
  ASSERT_NE(open(s), nullptr);
  char got[16];
  ASSERT_EQ(riff_read(file_, got, 10), 10);
  RiffBufferInfo info{};
  ASSERT_EQ(riff_get_info(file_, &info, 0), kMmsyserrNoError);
  // The read of 10 filled the buffer, so at least 100 unread bytes wait past pchNext.
  ASSERT_GE(info.pchEndRead - info.pchNext, 100);
  EXPECT_EQ(std::memcmp(info.pchNext, s.data() + 10, 100), 0);
  // Consuming 100 bytes this way leaves the file at 10 + 100 = 110.
  info.pchNext += 100;
  ASSERT_EQ(riff_set_info(file_, &info, 0), kMmsyserrNoError);
  EXPECT_EQ(tell(), 110);
  ASSERT_EQ(riff_read(file_, got, 5), 5);
  EXPECT_EQ(std::memcmp(got, s.data() + 110, 5), 0);

  RiffBufferInfo wild = info;
  // One past the buffer's end lies outside any valid state.
  wild.pchNext = info.pchBuffer + info.cchBuffer + 1;
  EXPECT_EQ(riff_set_info(file_, &wild, 0), kMmsyserrInvalParam);
  EXPECT_EQ(tell(), 115) << "a refused state changes nothing";
}

// A missing file gives no handle, and the fixture then has nothing to close.
TEST_F(RiffTest, OpenFailsForMissingFile) {
  EXPECT_EQ(riff_open(files_.path("none.wav").c_str(), kMmioAllocBuf), nullptr);
}

// A fixed block is used directly through the returned pointer, and a zero-init block reads as all
// zeros. The live count rises by 2 and returns to its start once both are freed, each free
// returning nullptr.
TEST(GlobalMemory, FixedBlockIsItsAddress) {
  const auto before = hooks::LiveCounts::now();
  auto* block = static_cast<unsigned char*>(global_alloc(kGmemFixed, 18));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x5A, 18);
  auto* zeroed = static_cast<unsigned char*>(global_alloc(kGmemZeroInit, 64));
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(std::count(zeroed, zeroed + 64, 0), 64);
  EXPECT_ADDED(before, hooks::Resource::GlobalMemory, 2);
  EXPECT_EQ(global_free(block), nullptr);
  EXPECT_EQ(global_free(zeroed), nullptr);
  EXPECT_ADDED(before, hooks::Resource::GlobalMemory, 0);
}

}  // namespace
