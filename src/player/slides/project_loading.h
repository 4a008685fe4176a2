#pragma once
// Reading a whole project (a file named on the command line, or the show stored in the
// executable): the signature, the slide show, then the document resources. Every failure
// throws (DS_Error, or kCannotOpenProject when there is nothing to read).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/zqi_string.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/slide_show.h"

// The signature a project file must start with; the player writes and reads no other.
constexpr char16_t kProjectSignature[] = u"KVT v 5.0.0";

// Thrown when a project's source cannot be opened or holds nothing.
constexpr unsigned int kProjectSourceMissing = 0x8200000Bu;

// A project as read: unbuilt slides and the resources their building needs.
// The resources come first so that they outlive the show: its objects leave the resources'
// registry of device-losable objects as they are destroyed.
struct LoadedProject {
    std::unique_ptr<DS_DocResManager> resources;
    std::unique_ptr<DS_SlideShow_Light> show;
};

class DS_IOF_Archive;

// The slide show record: class name (not compared) and version, then its body. A show
// without slides is refused: there would be nothing to play.
std::unique_ptr<DS_SlideShow_Light> ReadSlideShow(DS_IOF_Archive& ar);
// The resources record: class name (not compared), version, then the manager's Load.
std::unique_ptr<DS_DocResManager> ReadDocResManager(DS_IOF_Archive& ar);

// A project file: refused by its ".qlx" extension (any case) before anything is read, and
// unless its signature is exactly the current one.
LoadedProject LoadProjectFile(const zqi_string& path);
// A project in memory, as the executable stores it: neither extension nor signature checked.
LoadedProject ReadProjectFromMemory(const std::uint8_t* data, std::size_t size);
