#include "shell/win32/drop_target.hpp"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace questry::shell::win32 {
namespace {

// A drag's data as the shell hands it over: CF_HDROP with wide paths, or nothing.
class FileDrag final : public IDataObject {
 public:
  explicit FileDrag(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override { return *object = nullptr, E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (paths_.empty() || format->cfFormat != CF_HDROP) return DV_E_FORMATETC;
    std::wstring list;
    for (const auto& path : paths_) list += path + L'\0';
    list += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  std::vector<std::wstring> paths_;
};

// A window at a known place, so screen points map to known client points.
class Win32WindowDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 100, 50, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr) << "no window: is there a display?";
    target_ = new DropTarget(window_, [this](const WindowEvent& event) { events_.push_back(event); });
  }
  void TearDown() override {
    if (target_) target_->Release();
    if (window_) DestroyWindow(window_);
  }
  HWND window_ = nullptr;
  DropTarget* target_ = nullptr;
  std::vector<WindowEvent> events_;
};

TEST_F(Win32WindowDrop, AFileDragReportsItsPathsAndClientPositions) {
  FileDrag drag({L"C:\\data\\run 1.csv", L"C:\\data\\ünïcode.txt"});
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(target_->DragEnter(&drag, 0, POINTL{110, 70}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  target_->DragOver(0, POINTL{120, 80}, &effect);
  target_->Drop(&drag, 0, POINTL{130, 90}, &effect);
  ASSERT_EQ(events_.size(), 3u);
  const auto& enter = std::get<DragEnter>(events_[0]);
  EXPECT_EQ(enter.paths, (std::vector<std::string>{"C:\\data\\run 1.csv", "C:\\data\\\xc3\xbcn\xc3\xaf" "code.txt"}));
  EXPECT_EQ(enter.position, (PhysicalPosition{10, 20}));
  EXPECT_EQ(std::get<DragOver>(events_[1]).position, (PhysicalPosition{20, 30}));
  EXPECT_EQ(std::get<DragDrop>(events_[2]).paths, enter.paths);
  EXPECT_EQ(std::get<DragDrop>(events_[2]).position, (PhysicalPosition{30, 40}));
}

TEST_F(Win32WindowDrop, ADragWithoutFilesIsRefusedAndNotReported) {
  FileDrag text_only({});
  DWORD effect = DROPEFFECT_COPY;
  target_->DragEnter(&text_only, 0, POINTL{110, 70}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  target_->DragOver(0, POINTL{120, 80}, &effect);
  target_->DragLeave();
  EXPECT_TRUE(events_.empty());
  // A file drag that leaves reports its leaving.
  FileDrag files({L"C:\\a.txt"});
  target_->DragEnter(&files, 0, POINTL{110, 70}, &effect);
  target_->DragLeave();
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<DragLeave>(events_[1]));
}

}  // namespace
}  // namespace questry::shell::win32
