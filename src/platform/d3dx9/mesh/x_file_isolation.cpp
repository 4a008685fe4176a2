#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/d3dx9/mesh/x_file_reader.h"

#if defined(__SANITIZE_ADDRESS__)
#define MORVELIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVELIN_ASAN 1
#endif
#endif

// Present in sanitizer builds only: a fuzzer registers its crash reporting through it, and the
// child counts the heap it holds through the allocator's hooks.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*)) __attribute__((weak));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));

namespace d3dx_mesh {
namespace {

// A parse that takes more processor time than this is stopped (the parser reads tens of
// megabytes a second). Processor time, so that a loaded machine, which only slows the parse
// down, does not refuse a good file; short of the ten seconds a fuzzer grants one input, so a
// slow hostile file is ours to refuse.
constexpr rlim_t kChildCpuSeconds = 8;
// A parse that waits instead of working is stopped by the clock, much later.
constexpr unsigned kChildWallSeconds = 60;

void LimitTime()
{
    // Past the soft limit the child gets SIGXCPU; the hard limit a second later kills it.
    const rlimit bound{kChildCpuSeconds, kChildCpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &bound);
    alarm(kChildWallSeconds);
}

bool StoppedForTime(int status)
{
    if (!WIFSIGNALED(status)) return false;
    const int signal = WTERMSIG(status);
    return signal == SIGXCPU || signal == SIGKILL || signal == SIGALRM;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// How the child tells the parent how it ended, besides its mesh.
constexpr int kExitMesh = 0;
constexpr int kExitNoMesh = 1;
constexpr int kExitOverBudget = 3;

#ifdef MORVELIN_ASAN
// The heap the child holds now and may hold, counted through the sanitizer's allocator hooks.
std::int64_t childHeld = 0;
std::int64_t childBudget = 0;

void CountAllocation(const volatile void*, std::size_t size)
{
    childHeld += std::int64_t(size);
    if (childHeld > childBudget) _exit(kExitOverBudget);
}

void CountRelease(const volatile void* p)
{
    if (p) childHeld -= std::int64_t(__sanitizer_get_allocated_size(p));
}
#endif

void LimitMemory(std::size_t budget)
{
#ifdef MORVELIN_ASAN
    // The sanitizer's shadow memory spans far more address space than any limit: its
    // allocator counts instead.
    if (__sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size) {
        childBudget = std::int64_t(budget);
        __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease);
    }
#else
    // Address space the child may add to what it inherits. An allocation that finds none
    // left ends the child as over its budget (below), as the sanitizer's count does; what the
    // inherited heap already has free is not counted, so a small parse may fit in none.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    if (pages <= 0) return;
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(budget);
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
#endif
}

[[noreturn]] void RunChild(int fd, std::span<const std::uint8_t> bytes, std::size_t maxVertices, std::size_t budget)
{
    // The parser's own complaints (or a sanitizer's report of its appetite) are not ours to print.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    // A crash of the parser ends the child quietly: the parent's handlers (a fuzzer's, a
    // sanitizer's report of the parent) must not run here.
    for (int signal : {SIGALRM, SIGXCPU, SIGPIPE, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        std::signal(signal, SIG_DFL);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
    LimitTime();
    LimitMemory(budget);
    // The parser would catch the failure of an allocation and answer a plain failure.
    std::set_new_handler([] { _exit(kExitOverBudget); });
    XMeshData mesh;
    bool ok = false;
    try {
        ok = ReadXFileInProcess(bytes, maxVertices, mesh);
    } catch (...) {
        ok = false;
    }
    if (ok) {
        const std::vector<std::uint8_t> wire = EncodeXMesh(mesh);
        ok = WriteAll(fd, wire.data(), wire.size());
    }
    // No exit handlers: they belong to the parent (its files, its devices, its leak report).
    _exit(ok ? kExitMesh : kExitNoMesh);
}

}  // namespace

std::size_t XParserMemoryBudget(std::size_t fileBytes)
{
    // The parser's mesh takes a few dozen bytes for each byte of the file, and its steps copy
    // it a few times; a small file still gets room for the parser's own tables.
    constexpr std::size_t kPerFileByte = 256;
    constexpr std::size_t kLeast = std::size_t(16) << 20, kMost = std::size_t(1) << 30;
    return std::clamp(fileBytes, kLeast / kPerFileByte, kMost / kPerFileByte) * kPerFileByte;
}

bool ReadXFile(std::span<const std::uint8_t> bytes, std::size_t maxVertices, XMeshData& out)
{
    return ReadXFileWithin(bytes, maxVertices, XParserMemoryBudget(bytes.size()), out) == XParseEnd::Mesh;
}

XParseEnd ReadXFileWithin(std::span<const std::uint8_t> bytes, std::size_t maxVertices, std::size_t memoryBudget,
                          XMeshData& out)
{
    out = {};
    if (bytes.size() > kMaxXFileBytes || !HasXHeader(bytes)) return XParseEnd::NoMesh;
    int fds[2];
    if (pipe(fds) != 0) return XParseEnd::NoMesh;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return XParseEnd::NoMesh;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(fds[1], bytes, maxVertices, memoryBudget);
    }
    close(fds[1]);
    // The mesh cannot be much larger than its file: every vertex and face takes bytes there.
    const std::size_t cap = 64 * bytes.size() + (std::size_t(1) << 16);
    std::vector<std::uint8_t> wire;
    std::uint8_t chunk[1 << 16];
    bool fits = true;
    for (;;) {
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (wire.size() + std::size_t(n) > cap) {
            fits = false;
            break;
        }
        wire.insert(wire.end(), chunk, chunk + n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (StoppedForTime(status)) return XParseEnd::TimedOut;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kExitOverBudget) return XParseEnd::OverBudget;
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == kExitMesh;
    return fits && exited && DecodeXMesh(wire, maxVertices, out) ? XParseEnd::Mesh : XParseEnd::NoMesh;
}

}  // namespace d3dx_mesh
