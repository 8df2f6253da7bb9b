#pragma once
// Driving the real main window in-process under Xvfb.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "main_window.h"
#include "message_box_answer.h"

// Runs the window's messages until done() holds or the time is up; returns done().
bool pumpUntil(MainWindow& app, const std::function<bool()>& done, DWORD timeoutMs = 20000);
void pumpFor(MainWindow& app, DWORD milliseconds);

std::string textOf(HWND window);

// Moves the real pointer to a point of the screen, as a hand on the mouse does (the system
// then sends the moves and the hover that follow).
void movePointerTo(POINT screen);
// Presses keys as the user does, into the window with the focus: down in order, up in reverse
// (a chord such as Shift+F10).
void pressKeys(std::initializer_list<WORD> keys);
// The text of a tip this process shows now (a visible tooltip window); empty when none shows.
std::string shownTipText();
// Rests the real pointer on a cell of a list (above the window's other windows) and gives the
// tip that shows then; empty when none has shown within a few hover times.
std::string tipOverCell(MainWindow& app, HWND list, int row, int column);

// The main window with its state, created for one test and closed after it.
class GuiWindow {
public:
    GuiWindow();
    ~GuiWindow();
    MainWindow& app() { return *app_; }
    // Closes the window as the close button does and waits until the program would end.
    bool close();
    void click(HWND button);
    void setRoots(const std::string& left, const std::string& right);
    // Clicks 普通对比 and waits for the pass to end, its message closed by the watcher.
    void compare();
    bool passRunning() const { return app_->passRunning(); }

    // The message boxes the window opened, answered with OK.
    MessageBoxAnswer messages;

private:
    std::unique_ptr<MainWindow> app_;
    bool closed_ = false;
};
