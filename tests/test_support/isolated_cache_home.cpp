// Every test program keeps the cache files it makes (the player's draw-state records, the
// renderer's shaders) out of the user's cache folder, and starts from none that a run before
// left. MORVELIN_TEST_CACHE_HOME names a folder that the programs of one run share, so that
// the renderer builds each shader once a run (scripts/test makes one and removes it); without
// it each program makes a temporary folder of its own and removes it when it ends.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

class IsolatedCacheHome {
public:
    IsolatedCacheHome()
    {
        const char* shared = std::getenv("MORVELIN_TEST_CACHE_HOME");
        if (shared && *shared == '/') {
            setenv("XDG_CACHE_HOME", shared, 1);
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "morvelin_test_cache_XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder like " + pattern);
        own_ = pattern;
        setenv("XDG_CACHE_HOME", own_.c_str(), 1);
    }
    ~IsolatedCacheHome()
    {
        // A forked child that ends through exit() must not take the folder from its parent.
        if (own_.empty() || getpid() != maker_) return;
        std::error_code ignored;
        std::filesystem::remove_all(own_, ignored);
    }

private:
    std::filesystem::path own_;
    pid_t maker_ = getpid();
};

const IsolatedCacheHome isolatedCacheHome;

} // namespace
