#pragma once
// A real folder under %TEMP% for one test, removed with everything in it afterwards.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "user_texts.h"

// A text of the test's source (UTF-8) in the code page the test process runs in, as the
// program's own texts and the names it lists are.
inline std::string ansi(std::string_view utf8) { return inActiveCodePage(utf8); }
// Whether the process runs with UTF-8 as its code page (else 936, the system's).
inline bool inUtf8() { return GetACP() == CP_UTF8; }

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The folder, ending with "\".
    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + relative; }

    // Creates the folder and its parents; returns the full path ending with "\".
    std::string folder(const std::string& relative) const;
    // Writes a file (parents created); returns its full path.
    std::string file(const std::string& relative, const std::string& content = "x") const;

private:
    std::string root_;
};

// Whole-file helpers on full paths.
void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
bool exists(const std::string& path);
// A file of size bytes of zeros that takes no room where the file system allows it.
void makeSizedFile(const std::string& path, std::int64_t size);
void setLastWrite(const std::string& path, std::uint64_t fileTime);
std::uint64_t lastWrite(const std::string& path);
void setReadOnly(const std::string& path, bool readOnly);
// Removes a tree, clearing read-only marks first; links are removed, never followed.
void removeTree(const std::string& path);
void removeTreeAt(const std::wstring& extended);

// Wide forms, for names the code page cannot hold, names ending in dots or spaces and paths
// beyond MAX_PATH: the extended-length form of a full path, and files and folders made there
// (parents created).
std::wstring extendedOf(const std::string& path);
std::wstring extendedOf(const std::string& path, const std::wstring& wideTail);
void writeFileAt(const std::wstring& extended, const std::string& content = "x");
void makeFolderAt(const std::wstring& extended);
bool existsAt(const std::wstring& extended);
// The true names in a folder, sorted.
std::vector<std::wstring> entriesAt(const std::wstring& extendedFolder);

// A folder link at linkPath pointing to target, made with the host's symlink (a folder link
// for Wine). Returns false when the host cannot make one.
bool makeFolderLink(const std::string& target, const std::string& linkPath);

// The host (Unix) path of a path under Wine; empty on Windows.
std::string unixPathOf(const std::string& path);
std::string unixPathOf(const std::wstring& path);

// A folder the host makes in the tree, whose own path stays just short of the host's path
// limit (about 3,950 bytes): a folder of a long name made in it lies beyond the limit and
// cannot be listed. commandInIt then runs in it on the host. Returns the folder, ending with
// "\", or an empty text where the host makes no folders or a command fails.
std::string hostFolderNearPathLimit(const TempTree& tree, const std::string& commandInIt);

// Runs a native program of the host with arguments and waits; returns its exit code.
int runHostCommand(const std::string& commandLine);

// Runs a shell script of the host in a folder (its host path the current one) and waits;
// returns its exit code, -1 off Wine. Written to a file first, so that names holding quotes,
// "\" or control characters need no quoting for the command line.
int runHostScriptIn(const std::string& folder, const std::string& script);
