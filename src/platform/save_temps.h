#pragma once
// The program's own record of the temporary files its saves and exports make
// beside their targets. A name proves nothing (a user may name a file anything,
// and opening the leftover of a killed save to get its content back is the
// very way a user meets one); only this record says that a file is ours:
//
// - in memory, for as long as the file is this process's (from its creation
//   until it is renamed over its target or removed): only such a file is
//   written as it is, with no temporary file of its own (an export's staged
//   file that a writer fills);
// - in the user's state folder, a record of each process that made one,
//   temporaries-XXXXXX, locked by that process for as long as it lives: each
//   file's identity (device, inode and birth time, so that a file that merely
//   took over its name or its inode number is never taken for it), what it
//   held as its maker last wrote it (size and modification time, rewritten
//   after each write) and path, ended by a NUL byte. A record that nobody holds
//   is a process that is gone: the files it names that are still those files,
//   as their maker left them, are its leftovers. One changed since (the user
//   opened it in an editor that writes in place, or appended to it) is theirs.
//
// A file whose identity cannot be known in full (no birth time on its file
// system), or whose record could not be written (no state folder), is never
// removed by the program: it stays for the user, which is the safe way round.
#include <cstdint>
#include <string>

namespace platform {

// fd: a temporary file just made under name, and locked. It becomes this process's.
void RecordSaveTemp(int fd, const std::string& name);
// Bytes went into fd's file (or it was cut): its record holds what it holds now.
// Every writer of a temporary file calls it after each write, failed ones too.
void NoteSaveTempWritten(int fd);
// A temporary file that this process keeps as its own after closing its
// descriptor: an export of thousands of files holds none of them open (the
// system's limit on open files). Its record, which this process holds, keeps it
// from any look for leftovers, and its birth time tells it from any file that
// takes its name or inode number.
struct TSaveTempKey {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    explicit operator bool() const { return inode != 0; }
};
// fd's file may be closed and stays this process's: its key; an empty key where
// the file is not known well enough (no birth time, no record), and fd must stay open.
TSaveTempKey ReleaseSaveTemp(int fd);
// The released file is this process's no longer (renamed over its target or removed).
void ForgetSaveTemp(const TSaveTempKey& key);
// fd's file is this process's temporary file no longer (renamed over its
// target or removed): called before fd is closed. The process's record goes
// with its last file.
void ForgetSaveTemp(int fd);
// Whether path (links followed) is a temporary file that this process made and still holds.
bool IsOwnSaveTemp(const std::string& path);
// Removes the temporary files that the records of processes now gone name, and
// those records. Every save calls it once it is in place, every export once
// all its files are.
void RemoveSaveLeftovers();
// path, a file the user opened (a document, a file chosen to be opened): should it be
// the leftover of a save or an export whose maker is gone, it is theirs from then on,
// and no look for leftovers, of this process or of another, removes it: its entries in
// the records are spoilt, and a look checks an entry again once it holds the file (only
// a look that had checked it and was removing the file in that very moment goes on).
void KeepSaveLeftover(const std::string& path);
// How many times this process looked (each look reads every record of the
// state folder: an export of many files looks once, not once a file).
std::uint64_t SaveLeftoverLooks();

} // namespace platform
