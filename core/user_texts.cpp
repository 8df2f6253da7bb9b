#include "user_texts.h"

#include <windows.h>

#include <forward_list>

#include "slim_lock.h"

std::string inActiveCodePage(std::string_view utf8) {
    if (utf8.empty() || GetACP() == CP_UTF8) return std::string(utf8);
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), units);
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), units, text.data(), bytes, nullptr, nullptr);
    return text;
}

namespace {

// The converted texts, which live as long as the process: a text's reference stays valid.
SlimLock shownGuard;
std::forward_list<std::string>& shownTexts() {
    static std::forward_list<std::string> texts;
    return texts;
}

}  // namespace

const std::string& UserText::str() const {
    if (const std::string* shown = shown_.load(std::memory_order_acquire)) return *shown;
    std::lock_guard lock(shownGuard);
    if (const std::string* shown = shown_.load(std::memory_order_relaxed)) return *shown;
    const std::string& text = shownTexts().emplace_front(inActiveCodePage(utf8_));
    shown_.store(&text, std::memory_order_release);
    return text;
}

std::string fillIn(const UserText& text, std::initializer_list<std::string_view> arguments) {
    // "%" and the digits are single bytes in every code page the program runs in, and never
    // the second byte of a double-byte character.
    const std::string& pattern = text.str();
    std::string filled;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        std::size_t index = i + 1 < pattern.size() ? std::size_t(pattern[i + 1] - '1') : arguments.size();
        if (pattern[i] == '%' && index < arguments.size()) {
            filled += arguments.begin()[index];
            ++i;
        } else {
            filled += pattern[i];
        }
    }
    return filled;
}
