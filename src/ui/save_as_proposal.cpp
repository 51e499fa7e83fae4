/*
 * Works out the file name and starting folder that two dialogs propose. Each proposal is put
 * together from the parts of paths already known, and its folder passes through DialogFolder last,
 * so a folder close to the document or picture wins over the fallbacks. Nothing is kept between
 * calls.
 */
#include "ui/save_as_proposal.h"

#include "foundation/util_paths.h"
#include "platform/file_folder.h"
#include "platform/write_target.h"

#include <QString>

std::string DialogFolder(const std::string& folder, const TFallbackFolders& fallback) {
    if (!folder.empty()) return folder;
    if (!fallback.workDir.empty()) return fallback.workDir;
    return fallback.lastUsed;
}

TSaveAsProposal ProposeSaveAsName(const std::string& documentFile, const std::string& documentName,
                                  const std::string& untitledName, const std::string& picturePath,
                                  const TFallbackFolders& fallback) {
    TSaveAsProposal proposal;
    if (!documentFile.empty()) {
        proposal.fileName = platform::NamePartOf(documentFile);
        proposal.folder = platform::FolderPartOf(documentFile);
    } else {
        // Compared as QString, so that letters outside ASCII also match without case, which
        // comparing the UTF-8 bytes would not give.
        const bool untitled = QString::fromStdString(documentName)
                                  .compare(QString::fromStdString(untitledName), Qt::CaseInsensitive) == 0;
        if (!untitled) proposal.fileName = documentName;
        if (!picturePath.empty()) {
            if (proposal.fileName.empty())
                proposal.fileName = qorUtil::WithoutFileExtension(qorUtil::FileNamePart(picturePath));
            // The picture sets the folder even when the name comes from the document: "Tour" with
            // a picture in /maps keeps its name and opens in /maps.
            proposal.folder = qorUtil::FolderPart(picturePath);
        }
    }
    proposal.folder = DialogFolder(proposal.folder, fallback);
    return proposal;
}

TSaveAsProposal ProposeMapPictureName(const std::string& picturePath, const std::string& documentFile,
                                      const TFallbackFolders& fallback) {
    TSaveAsProposal proposal;
    proposal.fileName = qorUtil::FileNamePart(picturePath);
    proposal.folder = qorUtil::FolderPart(picturePath);
    // Reached when the picture path is a bare file name.
    if (proposal.folder.empty()) proposal.folder = platform::FolderPartOf(documentFile);
    proposal.folder = DialogFolder(proposal.folder, fallback);
    return proposal;
}
