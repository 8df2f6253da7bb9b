#pragma once
// The group boxes as drop targets for folders dragged from the shell. While a pass runs they
// take nothing and show the no-drop cursor.
#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "result_list.h"

// What the drop targets act on: whether a drop may be taken now, and the folder text dropped.
class DropReceiver {
public:
    virtual bool takesDrops() const = 0;
    virtual void folderDropped(Side side, const std::string& text) = 0;

protected:
    ~DropReceiver() = default;
};

// The drag effect offered for the key state, among the effects the source allows.
DWORD dropEffectFor(DWORD keyState, DWORD allowed);

// One text from the dropped names: a single path as it is, several each followed by CR LF.
std::string joinDroppedNames(const std::vector<std::string>& names);

// The drop target of one group box (拖放对象1, 拖放对象2).
class GroupDropTarget : public IDropTarget {
public:
    GroupDropTarget(DropReceiver& receiver, Side side) : receiver_(receiver), side_(side) {}
    virtual ~GroupDropTarget() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    DropReceiver& receiver_;
    Side side_;
    bool acceptable_ = false;
    LONG references_ = 1;  // owned by DropTargets; OLE's references only keep the count honest
};

class DropTargets {
public:
    explicit DropTargets(DropReceiver& receiver) : left(receiver, Side::left), right(receiver, Side::right) {}
    DropTargets(const DropTargets&) = delete;
    DropTargets& operator=(const DropTargets&) = delete;

    // Registers both group boxes; one whose registration fails is left without drops.
    void registerOn(HWND leftGroup, HWND rightGroup);
    void revoke();

    GroupDropTarget left;
    GroupDropTarget right;
    // Whether each group box took its drop target; one that did not takes no drops.
    bool leftRegistered = false;
    bool rightRegistered = false;

private:
    HWND leftGroup_ = nullptr, rightGroup_ = nullptr;
};
