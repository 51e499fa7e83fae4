#pragma once
// File names, folders and paths. "/" is the separator; paths written on Windows
// (backslashes, drive letters) are accepted and their separators normalised.
// Folders are returned with a trailing "/".
#include <string>
#include <string_view>
#include <vector>

namespace qorUtil {

std::string GetApplicationFolder();
// Folder ids of the shell: desktop and documents; other ids give an empty text.
constexpr int kDesktopFolderId = 16;
constexpr int kDocumentsFolderId = 5;
std::string GetSpecialFolder(int id);
std::string GetDesktopFolder();
std::string GetDocumentsFolder();

// The text after the last "." of the whole name (even in a folder name); empty without one.
std::string GetExtension(std::string_view name);
// The name cut before its last "."; unchanged without one.
std::string RemoveExtension(std::string_view name);
// What the program decides a file's type and side-file names by: the extension
// of the file's own name (FileNamePart), never a "." of a folder above it
// ("/home/u/my.maps/trip" has none); empty without one.
std::string FileExtension(std::string_view path);
// The path with the extension of its file name (FileExtension) cut off, the
// folder kept whole; unchanged when the name has none.
std::string WithoutFileExtension(std::string_view path);
// Every blank of the file-name part replaced by "_"; the folder part kept.
std::string SpacesToUnderscores(std::string_view path);

// Backslashes turned into "/".
std::string NormalizeSeparators(std::string_view path);
// The folder a setting names. The setting may hold a folder written on Windows;
// a folder of that very name here is taken as it is (a "\" is then a character
// of its name), any other with its "\" turned into "/".
std::string FolderNamedBySetting(std::string_view folder);
// The file-name part of a name of this system: what follows the last "/"; a
// "\" is a character of the name (platform::NamePartOf's one rule).
std::string FileNamePart(std::string_view path);
// The folder part of a name of this system, with its trailing "/"; empty
// without one (platform::FolderPartOf).
std::string FolderPart(std::string_view path);
// The file-name part of a name read from a file that may have been written on
// Windows, split at either separator. Only such names are split at a "\".
std::string StoredFileNamePart(std::string_view path);
// True for a text that begins with "http://" or "https://" (any case); such paths are never resolved.
bool IsWebAddress(std::string_view path);

// The path under which the file system lists the file; the path unchanged when
// it does not exist. Linux has no short names, so this is the path itself.
std::string LongFileName(const std::string& path);
// path relative to the folder of baseFile; web addresses and relative paths
// unchanged. path is a name of this system: a "\" in it is kept as a character.
std::string MakeRelativePath(const std::string& baseFile, const std::string& path);
// path made absolute against the folder of baseFile (".." resolved as the system
// resolves it: after a link, beside the link's target); web addresses unchanged. A "\" read from a file is a
// character of the name where the name as written leads to a file, else a separator (a name written on
// Windows). The process's current folder is not touched.
std::string ExpandRelativePath(const std::string& path, const std::string& baseFile);
// A name the user gave on this system made absolute: a relative one gets the
// process's current folder put before it, and a "." segment (the folder it is
// in) is dropped; nothing else changes (a "\" is a character of the name, ".."
// is left for the system to resolve, through links), so that a name typed on a
// command line keeps naming its file when the program runs elsewhere.
std::string AbsolutePath(const std::string& path);
// A folder made absolute against the program's folder, with a trailing "/": an
// absolute folder (also "C:\..." from Windows) is kept, anything else (also an empty
// text) is appended to the program's folder.
std::string AbsoluteFolder(const std::string& folder);

// Entry kinds that ListFolder adds besides plain files (Windows attribute bits).
constexpr unsigned kListHidden = 0x02;  // names starting with "."
constexpr unsigned kListFolders = 0x10; // sub-folders
// Empties list, then adds AbsoluteFolder(folder) followed by the name of every
// entry of the folder (plain files, and the kinds asked for), except "." and "..",
// in the order the file system gives them.
void ListFolder(const std::string& folder, std::vector<std::string>& list, unsigned attributes);

} // namespace qorUtil
