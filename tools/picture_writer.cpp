// Writes every picture of the catalogue as OUT_DIR/<name>.png; the resource listings name them.
#include <cstdio>
#include <filesystem>
#include <string>

#include "pictures/catalogue.h"
#include "platform/win32/png_files.h"

// Exactly one argument, the output folder, is accepted; any other count prints the usage line and
// exits with 2.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvelin_pictures OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    // Taking error makes create_directories report failure through it instead of throwing, so an
    // existing folder does not stop the run here.
    std::filesystem::create_directories(folder, error);
    for (const pictures::NamedPicture& picture : pictures::Catalogue()) {
        const pictures::Canvas canvas = picture.make();
        const std::string path = (folder / (picture.name + ".png")).string();
        // The first picture that cannot be written ends the run with 1, and pictures already
        // written stay on disk.
        if (!win32::WritePngRgba(path, canvas.Width(), canvas.Height(), canvas.Bytes().data())) {
            std::fprintf(stderr, "morvelin_pictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
