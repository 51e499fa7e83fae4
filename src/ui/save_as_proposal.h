#pragma once
// The name and folder that Save As proposes for a document.
#include <string>

struct TSaveAsProposal {
    std::string fileName; // may be empty
    std::string folder;   // empty: the dialog's own choice
};

// With a file: its path and folder. Otherwise the document name unless it is the
// untitled name (compared without case); with a map picture an empty name becomes
// the picture's name and the folder the picture's folder. An empty folder becomes workDir.
TSaveAsProposal ProposeSaveAsName(const std::string& documentFile, const std::string& documentName,
                                  const std::string& untitledName, const std::string& picturePath,
                                  const std::string& workDir);
