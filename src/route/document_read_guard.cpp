/*
 * Tracks the files being read and the failure messages already given, in two sets shared by the
 * whole program. A guard enters its file when built and removes it when destroyed. Once no file is
 * left, the messages are cleared, so a later read reports them again.
 */
#include "route/document_read_guard.h"

#include <QFileInfo>
#include <QString>

#include <set>

namespace {

std::set<std::string>& DocumentsBeingRead() {
    static std::set<std::string> files;
    return files;
}

// Said during the reads in progress; forgotten when the outermost one ends.
std::set<std::string>& FailuresSaid() {
    static std::set<std::string> messages;
    return messages;
}

} // namespace

TDocumentReadGuard::TDocumentReadGuard(const std::string& fileName) {
    const QFileInfo info(QString::fromStdString(fileName));
    // The canonical path gives one key to different spellings of a file; a missing file has none,
    // hence the absolute path.
    key_ = (info.exists() ? info.canonicalFilePath() : info.absoluteFilePath()).toStdString();
    entered_ = DocumentsBeingRead().insert(key_).second;
}

TDocumentReadGuard::~TDocumentReadGuard() {
    // A refused guard must not remove the entry of the outer one.
    if (entered_) DocumentsBeingRead().erase(key_);
    if (DocumentsBeingRead().empty()) FailuresSaid().clear();
}

bool FirstTimeSaid(const std::string& message) {
    return DocumentsBeingRead().empty() || FailuresSaid().insert(message).second;
}
