// Every test program keeps the cache files it makes (the player's draw-state records, the
// renderer's shaders) out of the user's cache folder, and starts from none that a run before
// left. MORVELIN_TEST_CACHE_HOME names a folder that the programs of one run share, so that
// the renderer builds each shader once a run (scripts/test makes one and removes it); without
// it each program makes a temporary folder of its own and removes it when it ends.
#include <cstdlib>
#include <memory>

#include "unique_temp_folder.h"

namespace {

struct IsolatedCacheHome {
    IsolatedCacheHome()
    {
        const char* shared = std::getenv("MORVELIN_TEST_CACHE_HOME");
        if (shared && *shared == '/') {
            setenv("XDG_CACHE_HOME", shared, 1);
            return;
        }
        own = std::make_unique<UniqueTempFolder>("morvelin_test_cache");
        setenv("XDG_CACHE_HOME", own->Path().c_str(), 1);
    }
    std::unique_ptr<UniqueTempFolder> own;
};

const IsolatedCacheHome isolatedCacheHome;

} // namespace
