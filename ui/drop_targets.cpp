#include "drop_targets.h"

#include <shellapi.h>

#include <memory>
#include <utility>

#include "fs/names.h"

namespace {

FORMATETC fileListFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

bool carriesFileList(IDataObject* data) {
    FORMATETC format = fileListFormat();
    return data && data->QueryGetData(&format) == S_OK;
}

// The dropped paths in the process's code page. The list carries them in UTF-16 (or is read
// so), and each is converted strictly: a path the code page cannot write exactly becomes an
// empty text, which names no folder, never a best-fit spelling that names another.
std::vector<std::string> droppedNames(IDataObject* data) {
    std::vector<std::string> names;
    FORMATETC format = fileListFormat();
    STGMEDIUM medium{};
    if (data->GetData(&format, &medium) != S_OK) return names;
    auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
    if (drop) {
        UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            UINT length = DragQueryFileW(drop, i, nullptr, 0);
            std::wstring name(length + 1, L'\0');
            name.resize(DragQueryFileW(drop, i, name.data(), length + 1));
            names.push_back(fs::toAnsi(name).value_or(std::string()));
        }
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return names;
}

// While a pass runs a drop would be ignored, so the cursor says so; asked anew on every move,
// it turns back once the pass has ended.
DWORD offeredEffect(const DropReceiver& receiver, bool acceptable, DWORD keyState, DWORD allowed) {
    return acceptable && receiver.takesDrops() ? dropEffectFor(keyState, allowed) : DROPEFFECT_NONE;
}

}  // namespace

DWORD dropEffectFor(DWORD keyState, DWORD allowed) {
    bool control = keyState & MK_CONTROL, shift = keyState & MK_SHIFT;
    if (control && shift) return DROPEFFECT_NONE;
    if (control) return allowed & DROPEFFECT_COPY ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (shift) return allowed & DROPEFFECT_MOVE ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    for (DWORD effect : {DWORD(DROPEFFECT_COPY), DWORD(DROPEFFECT_MOVE), DWORD(DROPEFFECT_LINK)}) {
        if (allowed & effect) return effect;
    }
    return DROPEFFECT_NONE;
}

std::string joinDroppedNames(const std::vector<std::string>& names) {
    if (names.size() == 1) return names.front();
    std::string text;
    for (const std::string& name : names) text += name + "\r\n";
    return text;
}

HRESULT GroupDropTarget::QueryInterface(REFIID iid, void** object) {
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG GroupDropTarget::AddRef() { return ULONG(InterlockedIncrement(&references_)); }
ULONG GroupDropTarget::Release() { return ULONG(InterlockedDecrement(&references_)); }

HRESULT GroupDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) {
    acceptable_ = carriesFileList(data);
    *effect = offeredEffect(receiver_, acceptable_, keyState, *effect);
    return S_OK;
}

HRESULT GroupDropTarget::DragOver(DWORD keyState, POINTL, DWORD* effect) {
    *effect = offeredEffect(receiver_, acceptable_, keyState, *effect);
    return S_OK;
}

HRESULT GroupDropTarget::DragLeave() {
    acceptable_ = false;
    return S_OK;
}

HRESULT GroupDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) {
    acceptable_ = false;
    *effect = offeredEffect(receiver_, carriesFileList(data), keyState, *effect);
    if (*effect != DROPEFFECT_NONE) receiver_.folderDropped(side_, joinDroppedNames(droppedNames(data)));
    // The source must not treat the drop as done (a "move" would delete the folder).
    return E_FAIL;
}

void DropTargets::registerOn(HWND leftGroup, HWND rightGroup) {
    leftGroup_ = leftGroup;
    rightGroup_ = rightGroup;
    // A group box that cannot be registered takes no drops and the window works on without
    // them; nothing is shown, as the shell shows nothing for a window that takes no drops.
    leftRegistered = SUCCEEDED(RegisterDragDrop(leftGroup, &left));
    rightRegistered = SUCCEEDED(RegisterDragDrop(rightGroup, &right));
}

void DropTargets::revoke() {
    // Only an own registration is revoked: a failed one may stand for somebody else's.
    if (std::exchange(leftRegistered, false)) RevokeDragDrop(leftGroup_);
    if (std::exchange(rightRegistered, false)) RevokeDragDrop(rightGroup_);
}
