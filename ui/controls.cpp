#include "controls.h"

#include <commctrl.h>

#include "control_ids.h"
#include "dpi_scale.h"
#include "user_texts.h"

namespace {

struct ControlLayout {
    HWND Controls::*slot;
    int id;
    const char* className;
    DWORD style;
    DWORD exStyle;
    int left, top, width, height;  // pixels at 96 DPI
    const UserText* text;          // none: no text
    HWND Controls::*container;     // null: the main window
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
// Auto-scroll without scroll bars: a box only a line high must still take a second line.
constexpr DWORD kEdit = kChild | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_LEFT;
// A virtual list: the rows live in the program and the control asks for what it shows.
constexpr DWORD kList =
    kChild | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS | LVS_OWNERDATA;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;

// Creation order is the Tab order: the top row left to right, then each side top to bottom.
const ControlLayout kControls[] = {
    {&Controls::按钮5, kIdDeleteLeft, "BUTTON", kButton, 0, 96, 2, 88, 32, &kDeleteLeftButton, nullptr},
    {&Controls::选择框1, kIdDigestSwitch, "BUTTON", kChild | WS_TABSTOP | BS_AUTOCHECKBOX | BS_VCENTER, 0, 240, 13, 72,
     16, &kDigestCheck, nullptr},
    {&Controls::按钮1, kIdCompare, "BUTTON", kButton, 0, 320, 2, 72, 32, &kCompareButton, nullptr},
    {&Controls::按钮4, kIdClear, "BUTTON", kButton, 0, 447, 2, 72, 32, &kClearButton, nullptr},
    {&Controls::按钮2, kIdCopy, "BUTTON", kButton, 0, 611, 2, 72, 32, &kCopyButton, nullptr},
    {&Controls::按钮3, kIdDeleteRight, "BUTTON", kButton, 0, 739, 2, 88, 32, &kDeleteRightButton, nullptr},
    {&Controls::分组框1, kIdLeftGroup, "BUTTON", kGroup, WS_EX_CONTROLPARENT, 2, 34, 478, 290, nullptr, nullptr},
    {&Controls::编辑框1, kIdLeftRoot, "EDIT", kEdit, WS_EX_CLIENTEDGE, 6, 13, 424, 32, &kLeftRootDefault,
     &Controls::分组框1},
    {&Controls::按钮6, kIdOpenLeft, "BUTTON", kButton, 0, 430, 14, 40, 32, &kOpenButton, &Controls::分组框1},
    {&Controls::标签1, kIdLeftCount, "STATIC", kChild | SS_LEFT, 0, 12, 45, 209, 12, &kCountLabelDefault,
     &Controls::分组框1},
    {&Controls::超级列表框1, kIdLeftList, WC_LISTVIEWA, kList, WS_EX_CLIENTEDGE, 6, 60, 464, 224, nullptr,
     &Controls::分组框1},
    {&Controls::分组框2, kIdRightGroup, "BUTTON", kGroup, WS_EX_CONTROLPARENT, 488, 35, 479, 290, nullptr, nullptr},
    {&Controls::编辑框2, kIdRightRoot, "EDIT", kEdit, WS_EX_CLIENTEDGE, 6, 13, 426, 32, &kRightRootDefault,
     &Controls::分组框2},
    {&Controls::按钮7, kIdOpenRight, "BUTTON", kButton, 0, 432, 12, 40, 32, &kOpenButton, &Controls::分组框2},
    {&Controls::标签2, kIdRightCount, "STATIC", kChild | SS_LEFT, 0, 12, 45, 209, 12, &kCountLabelDefault,
     &Controls::分组框2},
    {&Controls::超级列表框2, kIdRightList, WC_LISTVIEWA, kList, WS_EX_CLIENTEDGE, 6, 60, 464, 224, nullptr,
     &Controls::分组框2},
};

// Group boxes pass their children's commands on to the main window, where they are handled.
LRESULT CALLBACK groupBoxProc(HWND group, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR mainWindow) {
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        return SendMessageA(reinterpret_cast<HWND>(mainWindow), message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(group, &groupBoxProc, 0);
    return DefSubclassProc(group, message, wParam, lParam);
}

void setUpList(HWND list, const DpiScale& scale) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    // The check boxes are the program's: the control asks for them with the text.
    SendMessageA(list, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
    SendMessageA(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
    SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
    SendMessageA(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
    struct {
        const UserText& title;
        int width;
    } columns[] = {{kNameColumn, 370}, {kResultColumn, 50}};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(columns[i].title.c_str());
        column.cx = scale(columns[i].width);
        column.iSubItem = i;
        SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
}

}  // namespace

void createControls(Controls& c, HINSTANCE instance, const DpiScale& scale) {
    HFONT font = controlFont(scale, c.ownedFont);
    for (const ControlLayout& layout : kControls) {
        HWND control =
            CreateWindowExA(layout.exStyle, layout.className, layout.text ? layout.text->c_str() : "", layout.style,
                            scale(layout.left), scale(layout.top), scale(layout.width), scale(layout.height), c.窗口,
                            reinterpret_cast<HMENU>(INT_PTR(layout.id)), instance, nullptr);
        c.*layout.slot = control;
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // Into the group boxes; the same numbers now count from the group box's client area.
    // The lists keep notifying the main window, their parent at creation.
    for (const ControlLayout& layout : kControls) {
        if (!layout.container) continue;
        SetParent(c.*layout.slot, c.*layout.container);
        SetWindowPos(c.*layout.slot, HWND_BOTTOM, scale(layout.left), scale(layout.top), 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE);
    }
    for (HWND group : {c.分组框1, c.分组框2}) {
        SetWindowSubclass(group, &groupBoxProc, 0, reinterpret_cast<DWORD_PTR>(c.窗口));
    }
    for (HWND edit : {c.编辑框1, c.编辑框2}) SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);  // no length limit
    setUpList(c.超级列表框1, scale);
    setUpList(c.超级列表框2, scale);

    // 菜单1: its items serve as the lists' popup menu; the window shows no menu bar.
    c.菜单1 = CreatePopupMenu();
    AppendMenuA(c.菜单1, MF_STRING, kMenuCheckAll, kCheckAllItem.c_str());
    AppendMenuA(c.菜单1, MF_STRING, kMenuSeparatorItem, kSeparatorItem.c_str());
    AppendMenuA(c.菜单1, MF_STRING, kMenuInvert, kInvertItem.c_str());
}
