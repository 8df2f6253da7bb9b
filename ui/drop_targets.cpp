#include "drop_targets.h"

#include <shellapi.h>

#include <memory>
#include <utility>

#include "commands.h"
#include "fs/names.h"
#include "main_window.h"
#include "pass_roots.h"
#include "paths.h"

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
DWORD offeredEffect(const MainWindow& app, bool acceptable, DWORD keyState, DWORD allowed) {
    return acceptable && commandsAvailable(app) ? dropEffectFor(keyState, allowed) : DROPEFFECT_NONE;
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

void onFolderDropped(MainWindow& app, Side side, const std::string& text) {
    // A running pass works on the caches; a drop must not replace one under it.
    if (!commandsAvailable(app)) return;
    PassRoot root = passRootOf(text);
    if (!root.usable) return;
    SetWindowTextA(app.controls.side(side).root, text.c_str());
    PathCache& cache = side == Side::left ? app.caches.leftFiles : app.caches.rightFiles;
    cache.fill(root.text);
    app.window.setCountLabel(side, fileCountLabel(cache.files.size()));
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
    *effect = offeredEffect(app_, acceptable_, keyState, *effect);
    return S_OK;
}

HRESULT GroupDropTarget::DragOver(DWORD keyState, POINTL, DWORD* effect) {
    *effect = offeredEffect(app_, acceptable_, keyState, *effect);
    return S_OK;
}

HRESULT GroupDropTarget::DragLeave() {
    acceptable_ = false;
    return S_OK;
}

HRESULT GroupDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) {
    acceptable_ = false;
    *effect = offeredEffect(app_, carriesFileList(data), keyState, *effect);
    if (*effect != DROPEFFECT_NONE) onFolderDropped(app_, side_, joinDroppedNames(droppedNames(data)));
    // The source must not treat the drop as done (a "move" would delete the folder).
    return E_FAIL;
}

void registerDropTargets(MainWindow& app) {
    app.dropTargets = std::make_unique<DropTargets>(app);
    DropTargets& targets = *app.dropTargets;
    // A group box that cannot be registered takes no drops and the window works on without
    // them; nothing is shown, as the shell shows nothing for a window that takes no drops.
    targets.leftRegistered = SUCCEEDED(RegisterDragDrop(app.controls.分组框1, &targets.left));
    targets.rightRegistered = SUCCEEDED(RegisterDragDrop(app.controls.分组框2, &targets.right));
}

void revokeDropTargets(MainWindow& app) {
    if (!app.dropTargets) return;
    DropTargets& targets = *app.dropTargets;
    // Only an own registration is revoked: a failed one may stand for somebody else's.
    if (std::exchange(targets.leftRegistered, false)) RevokeDragDrop(app.controls.分组框1);
    if (std::exchange(targets.rightRegistered, false)) RevokeDragDrop(app.controls.分组框2);
}
