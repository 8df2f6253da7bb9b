#pragma once
// One scanned file, described by what the comparison matches on.
#include <windows.h>

#include <cstdint>
#include <string>

#include "scan.h"

struct FileRecord {
    std::string path;
    std::string folder;       // folderPart of path
    std::int64_t size = 0;    // whole size in bytes; -1 when the file cannot be looked up
    std::string name;         // namePart of path
    double modified = 0.0;    // local last-write time, days since 1899-12-30, whole seconds
    std::string digest;       // MD5 text when md5Mode was on; empty otherwise or when unreadable
};

constexpr double kUnknownTime = -657434.0;  // 1 January 100, 00:00

// Days since 30 December 1899 (the OLE date form) of a UTC file time taken as local time;
// fractions of a second are dropped.
double toLocalDays(const FILETIME& utc);

// The record for a path, looked up once. A path whose attributes cannot be read, or that
// names a folder, gives the empty record. With withDigest the file's content is digested.
FileRecord makeFileRecord(const std::string& path, bool withDigest = false);

// The same from facts the enumeration just gave, without another lookup.
FileRecord makeFileRecord(const std::string& path, const FileFacts& facts, bool withDigest = false);
