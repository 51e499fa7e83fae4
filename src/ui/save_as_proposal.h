#pragma once
// The name and folder that the Save As and map-picture dialogs propose. The
// name is a file name alone (the dialog cleans it for the file system); the
// folder goes to the dialog apart, so that a path is never taken for a name.
#include <string>

struct TSaveAsProposal {
    std::string fileName; // without folder; may be empty
    std::string folder;   // empty: the dialog's own choice
};

// Where the document's dialogs open when nothing closer is known: the option
// WorkDir, else the folder last used (that of the most recent file).
struct TFallbackFolders {
    std::string workDir;
    std::string lastUsed;
};

// folder when it is known, else the fallback folders in their order.
std::string DialogFolder(const std::string& folder, const TFallbackFolders& fallback);

// With a file: its name, in its folder. Otherwise the document name unless it is
// the untitled name (compared without case); with a map picture an empty name
// becomes the picture's name and the folder the picture's folder.
TSaveAsProposal ProposeSaveAsName(const std::string& documentFile, const std::string& documentName,
                                  const std::string& untitledName, const std::string& picturePath,
                                  const TFallbackFolders& fallback);

// The map picture's own name, in its folder; else the document's folder.
TSaveAsProposal ProposeMapPictureName(const std::string& picturePath, const std::string& documentFile,
                                      const TFallbackFolders& fallback);
