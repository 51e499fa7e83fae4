#include "output/exporter.h"

#include "foundation/c_format.h"
#include "foundation/picture_file.h"
#include "foundation/replace_decision.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_names.h"
#include "foundation/write_permit.h"
#include "output/export_formats.h"
#include "output/metafile_writer.h"
#include "output/picture_size_limits.h"
#include "output/staged_files.h"
#include "platform/ui_provider.h"
#include "route/route.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>

TExporter::TExporter(TRoute* route, int width, int height) : route(route), width(width), height(height) {}

void TExporter::ReportProgress(const std::string& file) const {
    if (progressEvent && progressTextId != 0)
        progressEvent(qorUtil::FormatC(LoadStr(progressTextId).c_str(), file.c_str()));
}

namespace {

// The extensions the table writes, for a message: "bmp, jpg, ...".
std::string ExtensionList() {
    std::string list;
    for (const TExportFormat& format : exportFormats::Table()) {
        if (!list.empty()) list += ", ";
        list += format.extension;
    }
    return list;
}

} // namespace

platform::TOutcome TExporter::Export(const std::string& file) {
    std::vector<TReplaceTarget> targets;
    if (platform::TOutcome planned = PlanTargets(targets, file); !planned) return planned;
    if (platform::TOutcome decided = DecideReplacements(targets, agreedFile); !decided) return decided;
    platform::TOutcome outcome = Write(file);
    if (outcome) TellHolders(targets);
    return outcome;
}

platform::TOutcome TExporter::PlanTargets(std::vector<TReplaceTarget>&, const std::string&) const {
    return {};
}

platform::TOutcome TDirectExporter::PlanTargets(std::vector<TReplaceTarget>& targets,
                                                const std::string& file) const {
    targets.push_back({file, platform::TNameOrigin::User});
    return {};
}

platform::TOutcome TExporter::Write(const std::string& file) {
    ReportProgress(file);
    const TExportFormat* format = exportFormats::Find(file);
    if (!format)
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::ExportUnknownExtension).c_str(),
                                                            file.c_str(), ExtensionList().c_str()));
    wantsCorners_ = format->sideFile;
    const std::string side = format->sideFile ? SideFileName(file) : std::string();
    TStagedFiles staged;
    const std::string temp = staged.TempFor(file, platform::TNameOrigin::User);
    const std::string sideTemp =
        side.empty() ? std::string() : staged.TempFor(side, platform::TNameOrigin::Derived, file);
    if (!staged.Refusal()) return staged.Refusal();
    if (temp.empty() || (!side.empty() && sideTemp.empty())) return WriteUnstaged(file, side);
    // The export's own temporary files, meant by their names.
    platform::TOutcome outcome = format->write(*this, temp);
    if (outcome && !side.empty()) outcome = ExportSideFile(file, sideTemp, platform::TNameOrigin::User);
    if (!outcome) return outcome;
    if (platform::TOutcome decided = staged.Decide(agreedFile); !decided) return decided;
    if (platform::TOutcome put = staged.PutInPlace(); !put) return put;
    staged.Written();
    ReportDone();
    return {};
}

platform::TOutcome TExporter::WriteUnstaged(const std::string& file, const std::string& side) {
    std::vector<TReplaceTarget> targets{{file, platform::TNameOrigin::User}};
    if (!side.empty()) targets.push_back({side, platform::TNameOrigin::Derived, file});
    if (platform::TOutcome decided = DecideReplacements(targets, agreedFile); !decided) return decided;
    platform::TOutcome outcome = exportFormats::Find(file)->write(*this, file);
    if (outcome && !side.empty()) outcome = ExportSideFile(file, side, platform::TNameOrigin::Derived);
    if (!outcome) return outcome;
    TellHolders(targets);
    ReportDone();
    return {};
}

void TExporter::ReportDone() const {
    if (progressEvent) progressEvent(LoadStr(strid::ExportDone));
}

QImage TExporter::RenderPicture() {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    corners_.clear();
    if (image.isNull()) return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, wantsCorners_ ? &corners_ : nullptr);
    return image;
}

platform::TOutcome TExporter::ExportBitmap(const std::string& file) {
    if (const std::string refusal = PictureSizeRefusal(width, height); !refusal.empty())
        return platform::TOutcome::Failure(refusal);
    const QImage image = RenderPicture();
    if (image.isNull()) return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    return SavePictureFile(image, file, platform::TNameOrigin::User);
}

platform::TOutcome TExporter::ExportMetafile(const std::string& file) {
    if (const std::string refusal = PictureSizeRefusal(width, height); !refusal.empty())
        return platform::TOutcome::Failure(refusal);
    const bool enhanced = QFileInfo(QString::fromStdString(file)).suffix().toLower() == QLatin1String("emf");
    TMetafileHeader header{std::max(width, 1), std::max(height, 1), enhanced, MetafileCreator(),
                           MetafileDescription()};
    return WriteMetafile(file, header, platform::TNameOrigin::User,
                         [&](QPainter& painter) { Draw(painter, nullptr); });
}

void TExporter::Draw(QPainter&, TCalPointList*) {}

std::string TExporter::SideFileName(const std::string&) const {
    return {};
}

platform::TOutcome TExporter::ExportSideFile(const std::string&, const std::string&, platform::TNameOrigin) {
    return {};
}

std::string TExporter::MetafileCreator() const {
    return qorUtil::UserName() + "/" + qorUtil::ComputerName();
}

std::string TExporter::MetafileDescription() const {
    return platform::ApplicationTitle() + " : " + (route ? route->Name : std::string());
}
