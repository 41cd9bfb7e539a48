/*
 * Opens, creates and maps named sections in the page file, and unmaps and closes them. Each handle
 * and view is counted in the fault layer, so a test can see what is still open. The open, create
 * and map steps can also be made to fail.
 */
#include <windows.h>

#include "platform/shared_section.h"
#include "platform/win32/faults.h"

namespace platform {

SectionHandle open_section_for_write(const char* name) {
  if (testing::should_fail(Call::OpenFileMappingA)) return nullptr;
  HANDLE section = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
  if (section) testing::acquired(Resource::Section);
  return section;
}

// Neither checked for failure nor counted: GetSystemInfo cannot fail.
uint32_t allocation_granularity() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwAllocationGranularity;
}

SectionHandle create_page_file_section(const char* name, uint32_t size) {
  if (testing::should_fail(Call::CreateFileMappingA)) return nullptr;
  HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
  if (section) testing::acquired(Resource::Section);
  return section;
}

// A section is never smaller than one page once it exists, and a view covers whole pages, so
// needed is always met here.
void* map_whole_view_for_write(SectionHandle section, std::size_t) {
  if (testing::should_fail(Call::MapViewOfFile)) return nullptr;
  void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0);
  if (view) testing::acquired(Resource::View);
  return view;
}

void unmap_view(void* view) {
  // A view stays counted as live when UnmapViewOfFile fails, so a test sees it as not given back.
  if (UnmapViewOfFile(view)) testing::released(Resource::View);
}

void close_section(SectionHandle section) {
  // Likewise, a section handle that CloseHandle refuses stays counted.
  if (CloseHandle(section)) testing::released(Resource::Section);
}

}  // namespace platform
