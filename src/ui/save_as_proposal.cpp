#include "ui/save_as_proposal.h"

#include "foundation/util_paths.h"

#include <QString>

TSaveAsProposal ProposeSaveAsName(const std::string& documentFile, const std::string& documentName,
                                  const std::string& untitledName, const std::string& picturePath,
                                  const std::string& workDir) {
    TSaveAsProposal proposal;
    if (!documentFile.empty()) {
        proposal.fileName = documentFile;
        proposal.folder = qorUtil::FolderPart(documentFile);
    } else {
        const bool untitled = QString::fromStdString(documentName)
                                  .compare(QString::fromStdString(untitledName), Qt::CaseInsensitive) == 0;
        if (!untitled) proposal.fileName = documentName;
        if (!picturePath.empty()) {
            if (proposal.fileName.empty())
                proposal.fileName = qorUtil::RemoveExtension(qorUtil::FileNamePart(picturePath));
            proposal.folder = qorUtil::FolderPart(picturePath);
        }
    }
    if (proposal.folder.empty()) proposal.folder = workDir;
    return proposal;
}
