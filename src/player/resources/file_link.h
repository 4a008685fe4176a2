#pragma once
// File links: a path and a 64-bit id naming a picture, effect source or mesh, observable like
// every parameter. A path ending in ".dll" (any case) names a resource of that module (the
// id's low 16 bits are the resource id); an empty path names a resource of the player's own
// executable; any other path names a file, and the id is its modification time.
#include <cstdint>
#include <list>

#include "framework/archive/records.h"
#include "framework/params/media_param_t.h"
#include "framework/zqi_string.h"
#include "platform/win32/guid.h"
#include "player/resources/file_link_key.h"

class DS_FileLink3 : public MediaParam {
public:
    DS_FileLink3() = default;
    // Path as given; id the file's modification time in seconds since 1970, 0 when the file
    // cannot be examined.
    explicit DS_FileLink3(const zqi_string& path);
    DS_FileLink3(const zqi_string& path, std::int64_t id) : path(path), id(id) {}
    // A copy is a new parameter without controls holding the same path and id.
    DS_FileLink3(const DS_FileLink3& other) : MediaParam(), path(other.path), id(other.id) {}
    DS_FileLink3& operator=(const DS_FileLink3& other)
    {
        path = other.path;
        id = other.id;
        return *this;
    }

    // A module resource names its module and id; a record of resource id 0 gets its own path
    // and the next number of one process-wide counter, so every such record is a new key.
    static DS_FileLink3 FromResourceEntry(const ResourceFileRecord& record);

    FileLinkKey Key() const { return {path, id}; }
    // From the last '.' anywhere in the path to its end, lower-cased; empty without a '.'.
    zqi_string GetLowerExtension() const;
    bool IsNotDll() const { return GetLowerExtension() != u".dll"; }
    // The part after the last backslash; empty when the path has none.
    zqi_string GetFileName() const;
    // The low 16 bits of the id: the resource id of a module link.
    WORD ResourceId() const { return static_cast<WORD>(static_cast<std::uint64_t>(id) & 0xFFFF); }

    zqi_string path;
    std::int64_t id = 0;
};

// A link to an effect source.
class DS_HLSLEffectFile : public DS_FileLink3 {
public:
    using DS_FileLink3::DS_FileLink3;
    DS_HLSLEffectFile() = default;
};

// A link to a .x mesh.
class DS_MeshFile : public DS_FileLink3 {
public:
    using DS_FileLink3::DS_FileLink3;
    DS_MeshFile() = default;
};

// An image link with an undo history of its path and id.
class DS_ImageFileLink : public DS_FileLink3 {
public:
    class UndoImage : public UndoCtrl {
    public:
        explicit UndoImage(DS_ImageFileLink* link) : link_(link), cursor_(history_.end()) {}

        void OnParamDestroyed() override { link_ = nullptr; }
        // A changed path or id is offered to the undo recorder (when a sender is given) and
        // becomes the snapshot; an unchanged link does nothing.
        void OnChanged(MediaControl* sender) override;
        void Undo() override;
        void Redo() override;
        void PushState() override;

        const FileLinkKey& Snapshot() const { return snapshot_; }
        std::size_t HistorySize() const { return history_.size(); }

    private:
        // The link takes the snapshot and tells its controls, this one being the sender.
        void ApplySnapshot();

        DS_ImageFileLink* link_;
        FileLinkKey snapshot_;
        std::list<FileLinkKey> history_;  // newest first
        std::list<FileLinkKey>::iterator cursor_;
    };

    DS_ImageFileLink() { BindUndo(); }
    DS_ImageFileLink(const zqi_string& path, std::int64_t id) : DS_FileLink3(path, id) { BindUndo(); }
    DS_ImageFileLink(const DS_ImageFileLink& other) : DS_FileLink3(other) { BindUndo(); }
    // Takes path and id; only the snapshot follows, nothing is announced.
    DS_ImageFileLink& operator=(const DS_ImageFileLink& other)
    {
        DS_FileLink3::operator=(other);
        undo.OnChanged(nullptr);
        return *this;
    }
    ~DS_ImageFileLink() override { RemoveControl(&undo); }

    static DS_ImageFileLink FromModuleResource(std::uint32_t resourceId, const zqi_string& moduleName)
    {
        return DS_ImageFileLink(moduleName, static_cast<std::int32_t>(resourceId));
    }

    UndoImage undo{this};

private:
    void BindUndo()
    {
        AddControl(&undo);
        undo.OnChanged(nullptr);
    }
};

// The key of a GUID's braced upper-case text with id 0. Throws E_OUTOFMEMORY when the text
// cannot be made.
FileLinkKey GuidToString(const GUID& guid);
