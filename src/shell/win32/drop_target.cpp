#include "shell/win32/drop_target.hpp"

#include <shellapi.h>

#include "os/windows/wide_text.hpp"

namespace questry::shell::win32 {

std::vector<std::string> dropped_paths(IDataObject* data) {
  std::vector<std::string> paths;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (!data || FAILED(data->GetData(&format, &medium))) return paths;
  if (auto* drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
      DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
      paths.push_back(os::windows::to_utf8(path));
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return paths;
}

DropTarget::DropTarget(HWND window, std::function<void(const WindowEvent&)> emit)
    : window_(window), emit_(std::move(emit)) {}

HRESULT STDMETHODCALLTYPE DropTarget::QueryInterface(REFIID id, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG STDMETHODCALLTYPE DropTarget::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

PhysicalPosition DropTarget::client_position(POINTL point) const {
  POINT client{point.x, point.y};
  ScreenToClient(window_, &client);
  return {client.x, client.y};
}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  auto paths = dropped_paths(data);
  carries_files_ = !paths.empty();
  *effect = carries_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (carries_files_) emit_(shell::DragEnter{std::move(paths), client_position(point)});
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  *effect = carries_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (carries_files_) emit_(shell::DragOver{client_position(point)});
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() {
  if (carries_files_) emit_(shell::DragLeave{});
  carries_files_ = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  auto paths = dropped_paths(data);
  *effect = paths.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
  if (!paths.empty()) emit_(shell::DragDrop{std::move(paths), client_position(point)});
  carries_files_ = false;
  return S_OK;
}

}  // namespace questry::shell::win32
