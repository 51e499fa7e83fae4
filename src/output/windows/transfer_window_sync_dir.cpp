// The synchronisation folder: the device's or the user's, and the handheld's
// sub-folders within it.
#include "output/windows/transfer_window.h"

#include "foundation/c_format.h"
#include "foundation/lang_strings.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "foundation/windows/setting_field.h"
#include "foundation/write_permit.h"
#include "output/wren_options.h"
#include "output/wren_sync_dir.h"
#include "platform/file_folder.h"
#include "platform/ui_provider.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

// Settles which synchronisation folder is in use and finds the handheld's sub-folders in it.
// InitSyncFolder fills the controls from the options; after that, the handlers store each change
// in the options, mark them Modified and call SyncFolderChanged, which lists the tracks again only
// if the folder differs from listedFolder_. GetSyncDir reads the controls and not the options, so
// the fields must be up to date before it is called.
void TfrmTransfert::InitSyncFolder() {
    TWrenOptions& o = GetWrenOptions();
    o.Load();
    txUserSyncDir->setText(QString::fromStdString(o.UserSyncDir));
    (o.UseUserSyncDir ? opSyncDirUser : opSyncDirDevice)->setChecked(true);
    const platform::TPartnerDevices devices = platform::TPartnerDevices::Default();
    const std::string documents = qorUtil::GetDocumentsFolder();
    deviceIds_ = wren::InitDeviceList(devices, documents);
    cbDevice->clear();
    for (const std::string& id : deviceIds_)
        cbDevice->addItem(QString::fromStdString(wren::GetDeviceName(devices, id)));
    const std::string wanted = o.Device.empty() ? wren::GetLastDevice(devices) : o.Device;
    int index = wren::FindDeviceIndex(deviceIds_, wanted);
    // A device that is not in the list falls back to the first one. With an empty list the index
    // stays negative, and RefreshDeviceSyncDir then clears the path.
    if (index < 0 && !deviceIds_.empty()) index = 0;
    cbDevice->setCurrentIndex(index);
    RefreshDeviceSyncDir();
    // setChecked sends no clicked signal, so the handler is called by hand to enable the right
    // fields. The choice equals the stored one here, so Modified is not set.
    opSyncDirDeviceClick();
}

void TfrmTransfert::RefreshDeviceSyncDir() {
    const int i = cbDevice->currentIndex();
    // Row i of cbDevice stands for deviceIds_[i]; the check covers an empty list, where the
    // current index is -1.
    if (i < 0 || i >= static_cast<int>(deviceIds_.size())) {
        txDeviceSyncDir->clear();
        return;
    }
    txDeviceSyncDir->setText(QString::fromStdString(wren::GetDeviceSyncDir(
        platform::TPartnerDevices::Default(), deviceIds_[i], qorUtil::GetDocumentsFolder())));
}

void TfrmTransfert::opSyncDirDeviceClick() {
    const bool user = opSyncDirUser->isChecked();
    txUserSyncDir->setEnabled(user);
    btWorkDir->setEnabled(user);
    txDeviceSyncDir->setEnabled(!user);
    cbDevice->setEnabled(!user);
    // The focus moves only in a visible window. The cast gives both branches the common type that
    // the conditional needs.
    if (isVisible()) (user ? static_cast<QWidget*>(txUserSyncDir) : cbDevice)->setFocus();
    TWrenOptions& o = GetWrenOptions();
    if (user != o.UseUserSyncDir) {
        o.UseUserSyncDir = user;
        o.Modified = true;
    }
    SyncFolderChanged();
}

void TfrmTransfert::cbDeviceClick() {
    RefreshDeviceSyncDir();
    const int i = cbDevice->currentIndex();
    if (i < 0 || i >= static_cast<int>(deviceIds_.size())) return;
    TWrenOptions& o = GetWrenOptions();
    // A list of one element turns the search into a comparison: 0 means that the stored device is
    // already this one, and the options stay unmodified.
    if (wren::FindDeviceIndex({o.Device}, deviceIds_[i]) != 0) {
        o.Device = deviceIds_[i];
        o.Modified = true;
    }
    SyncFolderChanged();
}

void TfrmTransfert::SaveUserSyncDir() {
    TWrenOptions& o = GetWrenOptions();
    // A folder that the settings cannot keep as typed (a blank at its ends, which
    // may be part of a folder's name) is said, and the stored folder comes back.
    const auto folder = SettingFromField(*txUserSyncDir, txUserSyncDir->text(),
                                         TFieldBlanks::MayMeanSomething, TValueRefused::FieldKept);
    if (!folder) {
        txUserSyncDir->setText(QString::fromStdString(o.UserSyncDir));
        txUserSyncDir->setModified(false);
        return;
    }
    o.UserSyncDir = *folder;
    txUserSyncDir->setModified(false);
    o.Modified = true;
    SyncFolderChanged();
}

void TfrmTransfert::SyncFolderChanged() {
    // Before the first opening there is no list yet: the opening makes it.
    if (!document_ || GetSyncDir() == listedFolder_) return;
    // Passing the window as sender, not the button, makes this a quiet listing: a missing folder
    // is reported but no question is asked.
    btImportRouteClick(this);
}

void TfrmTransfert::txUserSyncDirExit() {
    // Without this check, merely passing through the field would mark the options as modified.
    if (txUserSyncDir->isModified()) SaveUserSyncDir();
}

void TfrmTransfert::btWorkDirClick() {
    const std::string current = txUserSyncDir->text().toStdString();
    const std::string chosen = platform::Ui().BrowseForFolder(grpWorkDir->title().toStdString(), current);
    if (chosen.empty() || wren::SameFolder(chosen, current)) return;
    txUserSyncDir->setText(QString::fromStdString(chosen));
    // Called directly, since setText clears the field's modified flag and txUserSyncDirExit would
    // see nothing to save.
    SaveUserSyncDir();
}

std::string TfrmTransfert::GetSyncDir() const {
    std::string folder;
    if (opSyncDirDevice->isChecked())
        folder = txDeviceSyncDir->text().toStdString();
    else if (opSyncDirUser->isChecked())
        folder = txUserSyncDir->text().toStdString();
    return wren::GetSyncDir(folder);
}

// Returns true only for a folder that exists or has just been made. The refusal is filled only
// when making it failed; it stays as it was after a No, or when ask is false, and the caller then
// picks a general message.
bool TfrmTransfert::CheckFolder(const std::string& folder, bool ask, std::string& refusal) {
    // No synchronisation folder set: there is nothing to create.
    if (folder.empty() || folder[0] != '/') return false;
    if (QDir(QString::fromStdString(folder)).exists()) return true;
    if (!ask) return false;
    const std::string text =
        qorUtil::FormatC(TranslateKey("_folder_%s_does_not_exist_create").c_str(), folder.c_str());
    if (platform::Ui().Ask(platform::ApplicationTitle(), text, platform::MessageIcon::None,
                           platform::Buttons::YesNo) == platform::Answer::No)
        return false;
    // A folder the user asked for that cannot be made is said with the system's reason.
    if (const int error = platform::MakeFolders(folder); error != 0) {
        refusal = qorUtil::FormatC(LoadStr(strid::FolderNotMade).c_str(), folder.c_str(),
                                   FolderFailureReason(folder, error).c_str());
        return false;
    }
    return true;
}

// Returns the sub-folder's full path, or an empty string once the reason is on the status line, so
// callers just stop on empty.
std::string TfrmTransfert::HandheldFolder(const char* subFolder, bool ask) {
    const std::string sync = GetSyncDir();
    if (sync.empty()) {
        // No folder chosen yet is no failure while the window merely opens.
        const std::string text = TranslateKey("_no_sync_folder");
        ask ? ShowError(text) : ShowStatus(text);
        return {};
    }
    // The two parts are joined with no separator added, so the slash between them has to come from
    // one of them.
    const std::string folder = sync + subFolder;
    std::string refusal;
    if (CheckFolder(folder, ask, refusal)) return folder;
    ShowError(refusal.empty() ? TranslateKey("_folder_does_not_exist") + folder : refusal);
    return {};
}
