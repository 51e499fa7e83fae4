#include "route/document_read_guard.h"

#include <QFileInfo>
#include <QString>

#include <set>

namespace {

std::set<std::string>& DocumentsBeingRead() {
    static std::set<std::string> files;
    return files;
}

} // namespace

TDocumentReadGuard::TDocumentReadGuard(const std::string& fileName) {
    const QFileInfo info(QString::fromStdString(fileName));
    key_ = (info.exists() ? info.canonicalFilePath() : info.absoluteFilePath()).toStdString();
    entered_ = DocumentsBeingRead().insert(key_).second;
}

TDocumentReadGuard::~TDocumentReadGuard() {
    if (entered_) DocumentsBeingRead().erase(key_);
}
