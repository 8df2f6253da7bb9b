/*
 * Owns one kernel handle and closes it through its Traits on reset, on being moved over, or on
 * destruction; copying is refused, so one owner closes it once. Traits give the empty value and
 * the close call: CloseHandle for files and threads, FindClose for searches.
 */
#pragma once
// Owning wrappers for kernel handles: files, folder searches, threads.
#include <windows.h>

#include <utility>

template <typename Traits>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE h) : handle_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    // The moved-from object keeps the invalid value, so its destructor closes nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Traits::invalid())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // Without this check a self-move would close the handle, then store the invalid value.
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Traits::invalid());
        }
        return *this;
    }
    ~UniqueHandle() { reset(); }

    HANDLE get() const { return handle_; }
    // Null and the traits' invalid value both count as empty, so neither reaches close.
    bool valid() const { return handle_ != Traits::invalid() && handle_ != nullptr; }
    explicit operator bool() const { return valid(); }
    void reset() {
        if (valid()) Traits::close(handle_);
        handle_ = Traits::invalid();
    }

private:
    HANDLE handle_ = Traits::invalid();
};

struct FileHandleTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
// CreateThread returns null on failure, never INVALID_HANDLE_VALUE (which names the process).
struct ThreadHandleTraits {
    static HANDLE invalid() { return nullptr; }
    static void close(HANDLE h) { CloseHandle(h); }
};
// Search handles from FindFirstFile need FindClose, not CloseHandle.
struct FindHandleTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { FindClose(h); }
};

using FileHandle = UniqueHandle<FileHandleTraits>;      // CreateFile
using ThreadHandle = UniqueHandle<ThreadHandleTraits>;  // CreateThread
using FindHandle = UniqueHandle<FindHandleTraits>;      // FindFirstFile
