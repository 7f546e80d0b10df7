#pragma once
// The window's own drop target: files dragged over the window become drag events with their
// paths and the pointer in client coordinates.
#include <ole2.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/platform/window_event.hpp"

namespace questry::shell::win32 {

// The file paths a drag carries, empty when it carries none.
std::vector<std::string> dropped_paths(IDataObject* data);

class DropTarget final : public IDropTarget {
 public:
  // Created with one reference, which the caller owns.
  DropTarget(HWND window, std::function<void(const WindowEvent&)> emit);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

 private:
  ~DropTarget() = default;
  PhysicalPosition client_position(POINTL point) const;

  LONG references_ = 1;
  HWND window_;
  std::function<void(const WindowEvent&)> emit_;
  // Only a drag that carries files is the page's to see.
  bool carries_files_ = false;
};

}  // namespace questry::shell::win32
