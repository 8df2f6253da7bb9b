#include "main_window.h"

#include <commctrl.h>

#include <algorithm>

#include "dpi_scale.h"
#include "ui_thread.h"

namespace {

constexpr const char* kWindowClass = "VellacorMainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

void registerWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExA(instance, kWindowClass, &windowClass)) return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExA(&windowClass);
}

bool belongsToWindow(HWND candidate, HWND window) {
    return candidate && (candidate == window || IsChild(window, candidate));
}

RECT workArea() {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

}  // namespace

WindowList* MainWindow::listOf(HWND control) {
    if (control && control == controls_.超级列表框1) return &leftList_;
    if (control && control == controls_.超级列表框2) return &rightList_;
    return nullptr;
}

void MainWindow::onCommand(int id, int code) {
    if (code == EN_CHANGE && (id == kIdLeftRoot || id == kIdRightRoot)) {
        bridge_.rootEdited(id == kIdLeftRoot ? Side::left : Side::right);
        return;
    }
    if (code != BN_CLICKED) return;
    switch (id) {
        case kIdCompare:
            startComparison();
            break;
        case kIdCopy:
            startCopy();
            break;
        case kIdDeleteRight:
            deleteRightChecked();
            break;
        case kIdClear:
            clearAll();
            break;
        case kIdDeleteLeft:
            deleteLeftChecked();
            break;
        case kIdOpenLeft:
            openRootFolder(Side::left);
            break;
        case kIdOpenRight:
            openRootFolder(Side::right);
            break;
        case kIdDigestSwitch:
            onDigestToggled();
            break;
        default:
            break;
    }
}

LRESULT MainWindow::onNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (WindowList* list = listOf(header->hwndFrom)) {
        switch (header->code) {
            case LVN_GETDISPINFOA:
                list->answerDisplayInfo(*reinterpret_cast<NMLVDISPINFOA*>(lParam));
                return 0;
            case NM_CLICK:
                list->onClick(*reinterpret_cast<NMITEMACTIVATE*>(lParam));
                return 0;
            case LVN_KEYDOWN:
                list->onKeyDown(*reinterpret_cast<NMLVKEYDOWN*>(lParam));
                return 0;
            case NM_RCLICK:
                showSelectionMenu(list == &leftList_ ? Side::left : Side::right);
                return 0;
            default:
                break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

MainWindow* MainWindow::of(HWND window) {
    return reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

MainWindow::MainWindow()
    : leftList_(controls_, Side::left, rowTips_, colourHook_),
      rightList_(controls_, Side::right, rowTips_, colourHook_),
      colourHook_(leftList_, rightList_),
      bridge_(controls_, closing_.get_token()) {}
MainWindow::~MainWindow() = default;

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->controls_.窗口 = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    MainWindow* self = MainWindow::of(window);
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    return self->handleMessage(window, message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == taskbarButtonCreatedMessage()) {
        taskbar_.attach(window);
        return 0;
    }
    switch (message) {
        case kAttachTaskbar:
            taskbar_.attach(window);
            return 0;
        case WM_SETCURSOR:
            if (setBusyCursor(lParam)) return TRUE;
            break;
        case WM_ACTIVATE:
            // The focus goes back to the control that had it when the window went inactive
            // (a message box, another program), not to the bare window.
            if (LOWORD(wParam) == WA_INACTIVE) {
                rowTips_.hide();
                rememberFocus();
            } else if (!HIWORD(wParam) && restoreFocus()) {
                return 0;
            }
            break;
        case WM_CONTEXTMENU:
            // The lists' menu opens from the keyboard in the message loop and from the mouse
            // on the right click; the control's own request would open it twice.
            if (listOf(reinterpret_cast<HWND>(wParam))) return 0;
            break;
        case kRunOnWindowThread:
            return runSentWork(lParam);
        case kPassFinished:
            onPassFinished(wParam != 0);
            return 0;
        case WM_COMMAND:
            if (lParam == 0 && HIWORD(wParam) == 0) {
                onMenuItem(LOWORD(wParam));
                return 0;
            }
            onCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return onNotify(window, message, wParam, lParam);
        case WM_TIMER:
            if (wParam == kCompareTimer) onAnimationTick(compareAnimation_, bridge_);
            if (wParam == kCopyTimer) onAnimationTick(copyAnimation_, bridge_);
            showProgress();
            return 0;
        case WM_CLOSE:
            closing_.request_stop();  // a running pass stops at its next safe point
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            onDestroying();
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            // The handles stay readable for workers; they no longer name live windows.
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MainWindow::create(HINSTANCE instance, int showCommand) {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&common);
    registerWindowClass(instance, &MainWindow::procedure);
    // A window that the system DPI would make larger than the work area is scaled down until
    // it fits, so that every control stays reachable.
    RECT area = workArea();
    DpiScale scale =
        DpiScale::ofSystem().fittedTo(kWindowWidth, kWindowHeight, area.right - area.left, area.bottom - area.top);
    int width = scale(kWindowWidth), height = scale(kWindowHeight);
    // Centred on the screen, and kept inside the work area (clear of a taskbar at its edge).
    int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    left = std::max<int>(area.left, std::min<int>(left, area.right - width));
    top = std::max<int>(area.top, std::min<int>(top, area.bottom - height));
    HWND window = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kWindowClass, kInitialCaption.c_str(),
                                  kWindowStyle, left, top, width, height, nullptr, nullptr, instance, this);
    if (!window) return nullptr;
    createControls(controls_, instance, scale);
    rowTips_.create(window, leftList_, rightList_);
    dropTargets_ = std::make_unique<DropTargets>(static_cast<DropReceiver&>(*this));
    dropTargets_->registerOn(controls_.分组框1, controls_.分组框2);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    SetFocus(controls_.编辑框1);
    PostMessageA(window, kAttachTaskbar, 0, 0);  // once shown, off the path of the first paint
    return window;
}

void MainWindow::filterKeysAndDispatch(MSG& message) {
    HWND window = controls_.窗口;
    if (window && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE &&
        belongsToWindow(message.hwnd, window)) {
        // Esc closes from every control, edit boxes and lists included, as the close button does.
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    if (window && handleConventionKey(message)) return;
    if (window && message.message == WM_KEYDOWN && message.wParam == VK_TAB && belongsToWindow(message.hwnd, window) &&
        !(GetKeyState(VK_CONTROL) & 0x8000)) {
        // Tab and Shift+Tab move through the controls in creation order, edit boxes included.
        bool back = GetKeyState(VK_SHIFT) & 0x8000;
        HWND next = GetNextDlgTabItem(window, GetFocus(), back);
        if (next) SetFocus(next);
        return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

void MainWindow::runMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) filterKeysAndDispatch(message);
}

void MainWindow::onDestroying() {
    bridge_.setTimerPeriod(PassTimer::compare, 0);
    bridge_.setTimerPeriod(PassTimer::copy, 0);
    taskbar_.clear();
    taskbar_.detach();
    if (dropTargets_) dropTargets_->revoke();
}

bool MainWindow::finishAfterLoop() {
    closing_.request_stop();
    if (worker_.started()) {
        // A copy finishes (or rolls back) its file in flight; a comparison stops at its next
        // safe point but may be deep in a scan, so it gets a few seconds. Sent messages are
        // served meanwhile so the worker never waits on this thread.
        DWORD limit = running_ == RunningPass::copy ? INFINITE : 5000;
        DWORD start = GetTickCount();
        for (;;) {
            DWORD waited = GetTickCount() - start;
            DWORD left = limit == INFINITE ? INFINITE : (waited >= limit ? 0 : limit - waited);
            HANDLE worker = worker_.handle();
            DWORD result = MsgWaitForMultipleObjects(1, &worker, FALSE, left, QS_ALLINPUT);
            if (result == WAIT_OBJECT_0) break;
            if (result != WAIT_OBJECT_0 + 1) return false;
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        }
        worker_.join();
    }
    exitCleanup();
    return true;
}

void MainWindow::exitCleanup() {
    compareAnimation_.dotText.clear();
    caches_.leftFiles.clear();
    caches_.rightFiles.clear();
    leftList_.forgetColours();
    rightList_.forgetColours();
    copyAnimation_.dotText.clear();
    if (controls_.菜单1) DestroyMenu(controls_.菜单1);
    controls_.菜单1 = nullptr;
}
