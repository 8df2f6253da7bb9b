#include "main_window.h"

#include <commctrl.h>

#include <algorithm>

#include "busy_feedback.h"
#include "commands.h"
#include "control_ids.h"
#include "controls.h"
#include "dpi_scale.h"
#include "drop_targets.h"
#include "keyboard_focus.h"
#include "root_folder.h"
#include "selection_menu.h"
#include "ui_thread.h"

namespace {

constexpr const char* kWindowClass = "VellacorMainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

void onCommand(MainWindow& app, int id, int code) {
    if (code == EN_CHANGE && (id == kIdLeftRoot || id == kIdRightRoot)) {
        app.window.rootEdited(id == kIdLeftRoot ? Side::left : Side::right);
        return;
    }
    if (code != BN_CLICKED) return;
    switch (id) {
        case kIdCompare: startComparison(app); break;
        case kIdCopy: startCopy(app); break;
        case kIdDeleteRight: deleteRightChecked(app); break;
        case kIdClear: clearAll(app); break;
        case kIdDeleteLeft: deleteLeftChecked(app); break;
        case kIdOpenLeft: openRootFolder(app, Side::left); break;
        case kIdOpenRight: openRootFolder(app, Side::right); break;
        case kIdDigestSwitch: onDigestToggled(app); break;
        default: break;
    }
}

LRESULT onNotify(MainWindow& app, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (WindowList* list = app.listOf(header->hwndFrom)) {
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
                showSelectionMenu(app, list == &app.leftList ? Side::left : Side::right);
                return 0;
            default:
                break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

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

MainWindow* MainWindow::of(HWND window) { return reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

MainWindow::MainWindow() : leftList(*this, Side::left), rightList(*this, Side::right), window(*this) {}
MainWindow::~MainWindow() = default;

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->controls.窗口 = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    MainWindow* self = MainWindow::of(window);
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    return self->onMessage(window, message, wParam, lParam);
}

LRESULT MainWindow::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MainWindow* app = this;
    if (message == taskbarButtonCreatedMessage()) {
        app->taskbar.attach(window);
        return 0;
    }
    switch (message) {
        case kAttachTaskbar:
            app->taskbar.attach(window);
            return 0;
        case WM_SETCURSOR:
            if (setBusyCursor(*app, lParam)) return TRUE;
            break;
        case WM_ACTIVATE:
            // The focus goes back to the control that had it when the window went inactive
            // (a message box, another program), not to the bare window.
            if (LOWORD(wParam) == WA_INACTIVE) {
                app->rowTips.hide();
                rememberFocus(*app);
            } else if (!HIWORD(wParam) && restoreFocus(*app)) {
                return 0;
            }
            break;
        case WM_CONTEXTMENU:
            // The lists' menu opens from the keyboard in the message loop and from the mouse
            // on the right click; the control's own request would open it twice.
            if (app->listOf(reinterpret_cast<HWND>(wParam))) return 0;
            break;
        case kRunOnWindowThread:
            return runSentWork(lParam);
        case kPassFinished:
            onPassFinished(*app, wParam != 0);
            return 0;
        case WM_COMMAND:
            if (lParam == 0 && HIWORD(wParam) == 0) {
                onMenuItem(*app, LOWORD(wParam));
                return 0;
            }
            onCommand(*app, LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return onNotify(*app, window, message, wParam, lParam);
        case WM_TIMER:
            if (wParam == kCompareTimer) onAnimationTick(app->compareAnimation, app->window);
            if (wParam == kCopyTimer) onAnimationTick(app->copyAnimation, app->window);
            showProgress(*app);
            return 0;
        case WM_CLOSE:
            app->closing.request_stop();  // a running pass stops at its next safe point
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
    MainWindow& app = *this;
    INITCOMMONCONTROLSEX common{sizeof common, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&common);
    registerWindowClass(instance, &MainWindow::procedure);
    // A window that the system DPI would make larger than the work area is scaled down until
    // it fits, so that every control stays reachable.
    RECT area = workArea();
    DpiScale scale = DpiScale::ofSystem().fittedTo(kWindowWidth, kWindowHeight, area.right - area.left, area.bottom - area.top);
    int width = scale(kWindowWidth), height = scale(kWindowHeight);
    // Centred on the screen, and kept inside the work area (clear of a taskbar at its edge).
    int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    left = std::max<int>(area.left, std::min<int>(left, area.right - width));
    top = std::max<int>(area.top, std::min<int>(top, area.bottom - height));
    HWND window = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kWindowClass, kInitialCaption.c_str(), kWindowStyle,
                                  left, top, width, height, nullptr, nullptr, instance, &app);
    if (!window) return nullptr;
    createControls(app, instance, scale);
    rowTips.create(app);
    registerDropTargets(app);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    SetFocus(app.controls.编辑框1);
    PostMessageA(window, kAttachTaskbar, 0, 0);  // once shown, off the path of the first paint
    return window;
}

void MainWindow::handleMessage(MSG& message) {
    MainWindow& app = *this;
    HWND window = app.controls.窗口;
    if (window && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && belongsToWindow(message.hwnd, window)) {
        // Esc closes from every control, edit boxes and lists included, as the close button does.
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    if (window && handleConventionKey(app, message)) return;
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
    while (GetMessageA(&message, nullptr, 0, 0) > 0) handleMessage(message);
}

void MainWindow::onDestroying() {
    MainWindow& app = *this;
    app.window.setTimerPeriod(PassTimer::compare, 0);
    app.window.setTimerPeriod(PassTimer::copy, 0);
    app.taskbar.clear();
    app.taskbar.detach();
    revokeDropTargets(app);
}

bool MainWindow::finishAfterLoop() {
    MainWindow& app = *this;
    app.closing.request_stop();
    if (app.worker.started()) {
        // A copy finishes (or rolls back) its file in flight; a comparison stops at its next
        // safe point but may be deep in a scan, so it gets a few seconds. Sent messages are
        // served meanwhile so the worker never waits on this thread.
        DWORD limit = app.running == RunningPass::copy ? INFINITE : 5000;
        DWORD start = GetTickCount();
        for (;;) {
            DWORD waited = GetTickCount() - start;
            DWORD left = limit == INFINITE ? INFINITE : (waited >= limit ? 0 : limit - waited);
            HANDLE worker = app.worker.handle();
            DWORD result = MsgWaitForMultipleObjects(1, &worker, FALSE, left, QS_ALLINPUT);
            if (result == WAIT_OBJECT_0) break;
            if (result != WAIT_OBJECT_0 + 1) return false;
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        }
        app.worker.join();
    }
    exitCleanup();
    return true;
}

void MainWindow::exitCleanup() {
    MainWindow& app = *this;
    app.compareAnimation.dotText.clear();
    app.caches.leftFiles.clear();
    app.caches.rightFiles.clear();
    app.leftList.forgetColours();
    app.rightList.forgetColours();
    app.copyAnimation.dotText.clear();
    if (app.controls.菜单1) DestroyMenu(app.controls.菜单1);
    app.controls.菜单1 = nullptr;
}
