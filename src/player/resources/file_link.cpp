#include "player/resources/file_link.h"

#include "platform/win32/hresult.h"
#include "player/resources/stored_paths.h"

DS_FileLink3::DS_FileLink3(const zqi_string& path) : path(path), id(StoredFileModificationTime(path)) {}

DS_FileLink3 DS_FileLink3::FromResourceEntry(const ResourceFileRecord& record)
{
    // Taken as a signed 32-bit number; counted unsigned so that it wraps instead of overflowing.
    static std::uint32_t counter = 0;
    if (record.resourceId != 0) return DS_FileLink3(record.moduleName, std::int64_t(record.resourceId));
    return DS_FileLink3(record.Path(), static_cast<std::int32_t>(counter++));
}

zqi_string DS_FileLink3::GetLowerExtension() const
{
    const auto dot = path.rfind(u'.');
    if (dot == zqi_string::npos) return {};
    zqi_string extension = path.substr(dot);
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return extension;
}

zqi_string DS_FileLink3::GetFileName() const
{
    const auto slash = path.rfind(u'\\');
    return slash == zqi_string::npos ? zqi_string() : path.substr(slash + 1);
}

void DS_ImageFileLink::UndoImage::OnChanged(MediaControl* sender)
{
    if (!link_ || link_->Key() == snapshot_) return;
    OfferToRecorder(this, sender);
    snapshot_ = link_->Key();
}

void DS_ImageFileLink::UndoImage::Undo()
{
    if (!history_.empty() && cursor_ != history_.end()) {
        std::swap(snapshot_, *cursor_);
        ++cursor_;
    }
    ApplySnapshot();
}

void DS_ImageFileLink::UndoImage::Redo()
{
    if (!history_.empty() && cursor_ != history_.begin()) {
        --cursor_;
        std::swap(snapshot_, *cursor_);
    }
    ApplySnapshot();
}

void DS_ImageFileLink::UndoImage::PushState() { PushUndoEntry(history_, cursor_, snapshot_); }

void DS_ImageFileLink::UndoImage::ApplySnapshot()
{
    if (!link_) return;
    link_->path = snapshot_.path;
    link_->id = snapshot_.id;
    link_->NotifyChanged(this);
}

FileLinkKey GuidToString(const GUID& guid)
{
    WCHAR text[64];
    if (StringFromGUID2(guid, text, 64) == 0) throw E_OUTOFMEMORY;
    return {zqi_string(text), 0};
}
