#include "fat_volume.h"

#include <windows.h>

namespace {

// The Z: path of a host path: Wine's Z: drive is the host's "/".
std::string throughDriveZ(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

FatVolume::FatVolume(const TempTree& tree) {
    std::string image = unixPathOf(tree.path("fat.img"));
    std::string folder = unixPathOf(tree.folder("fat"));
    if (image.empty() || folder.empty()) {
        whyNot_ = "no host file system to mount on (not running under Wine)";
        return;
    }
    if (folder.back() == '/') folder.pop_back();
    if (runHostCommand("{ command -v fusefat && command -v mkfs.vfat && command -v fusermount; } >/dev/null") != 0) {
        whyNot_ = "fusefat, mkfs.vfat or fusermount is not installed (scripts/setup installs them)";
        return;
    }
    if (runHostCommand("test -r /dev/fuse -a -w /dev/fuse") != 0) {
        whyNot_ = "/dev/fuse cannot be opened for reading and writing here";
        return;
    }
    // fusefat goes to the background; its output must not keep the test's pipes open.
    std::string mount = "truncate -s 16M '" + image + "' && mkfs.vfat '" + image + "' && fusefat -o rw+ '" + image +
                        "' '" + folder + "' && mountpoint -q '" + folder + "'";
    if (runHostCommand("(" + mount + ") >/dev/null 2>&1 </dev/null") != 0) {
        whyNot_ = "fusefat could not mount a FAT image at " + folder;
        return;
    }
    unixFolder_ = folder;
    root_ = throughDriveZ(folder) + "\\";
}

FatVolume::~FatVolume() {
    if (unixFolder_.empty()) return;
    // The daemon may still hold the volume for a moment after the last handle is closed.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (runHostCommand("fusermount -u '" + unixFolder_ + "' >/dev/null 2>&1") == 0) return;
        Sleep(100);
    }
    runHostCommand("fusermount -u -z '" + unixFolder_ + "' >/dev/null 2>&1");
}
