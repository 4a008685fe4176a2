#include "player/slides/project_loading.h"

#include <filesystem>

#include "framework/archive/archive_reader.h"
#include "platform/win32/windows_paths.h"

namespace {

constexpr char16_t kRefusedExtension[] = u".qlx";

bool HasRefusedExtension(const zqi_string& path)
{
    const std::size_t dot = path.rfind(u'.');
    if (dot == zqi_string::npos) return false;
    zqi_string extension = path.substr(dot);
    for (char16_t& c : extension) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return extension == kRefusedExtension;
}

// The show, then the resources; the resources follow the slides so that building finds them.
LoadedProject ReadProjectBody(DS_IOF_Archive& ar)
{
    ar.ReadDword();  // carries nothing the player uses
    LoadedProject project;
    project.show = ReadSlideShow(ar);
    project.resources = ReadDocResManager(ar);
    return project;
}

}  // namespace

std::unique_ptr<DS_SlideShow_Light> ReadSlideShow(DS_IOF_Archive& ar)
{
    const std::uint32_t version = ar.ReadClassHeader();
    auto show = std::make_unique<DS_SlideShow_Light>();
    show->Read(ar, version);
    if (show->slides.empty()) throw DS_Error(u"the project holds no slides");
    return show;
}

std::unique_ptr<DS_DocResManager> ReadDocResManager(DS_IOF_Archive& ar)
{
    const std::uint32_t version = ar.ReadClassHeader();
    auto manager = std::make_unique<DS_DocResManager>();
    manager->Load(ar, version);
    return manager;
}

LoadedProject LoadProjectFile(const zqi_string& path)
{
    ResourceBuffer probe;
    if (!probe.OpenFile(std::filesystem::path(path))) throw kProjectSourceMissing;
    probe.Close();
    if (HasRefusedExtension(path)) throw DS_Error(u"Cannot open file: Format is not supported.");
    ArchiveReader reader{std::filesystem::path(path)};
    DS_IOF_Archive& ar = reader.Archive();
    if (ar.ReadWString() != kProjectSignature)
        throw DS_Error(u"Cannot open file: Outdated file format.\nPlease resave the project file with Quillorn 3.4.21");
    // Pictures, meshes and modules the project names by relative path lie beside it, not
    // beside wherever the player was started from.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    win32::SetProjectFolder(folder.empty() ? std::filesystem::current_path() : std::filesystem::absolute(folder));
    return ReadProjectBody(ar);
}

LoadedProject ReadProjectFromMemory(const std::uint8_t* data, std::size_t size)
{
    if (!data || size == 0) throw kProjectSourceMissing;
    ArchiveReader reader(data, size);
    DS_IOF_Archive& ar = reader.Archive();
    ar.ReadWString();  // an embedded project is read whatever its signature says
    return ReadProjectBody(ar);
}
