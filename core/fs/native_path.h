#pragma once
// The path the layer hands the system: the extended-length wide form of a program text, made
// once where the text is handed over and carried through every call that follows. A wide
// path is taken as already in that form. A text that is not valid in the code page (or no
// path at all) makes an empty path, with which every call fails.
#include <string>
#include <string_view>

namespace fs {

class NativePath {
public:
    NativePath() = default;
    NativePath(std::string_view text);
    NativePath(const std::string& text) : NativePath(std::string_view(text)) {}
    NativePath(const char* text) : NativePath(std::string_view(text)) {}
    NativePath(std::wstring extended) : extended_(std::move(extended)) {}

    explicit operator bool() const { return !extended_.empty(); }
    const std::wstring& extended() const { return extended_; }
    const wchar_t* c_str() const { return extended_.c_str(); }

private:
    std::wstring extended_;
};

}  // namespace fs
