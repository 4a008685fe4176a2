// The record of draw states comes back from the user's cache folder: no input may crash the
// reader, and whatever it accepts must be written back to the very same bytes (the stored form
// has one spelling of each record) and read back equal. Mutations of a whole record almost
// never keep its checksum, so an input that does not start with the magic is taken for a
// payload and given a sound header: the payload reader gets the fuzzer's attention too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/d3d9/draw_state_record.h"

namespace {

std::vector<std::uint8_t> Sealed(std::span<const std::uint8_t> payload)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t byte : payload) hash = (hash ^ byte) * 0x100000001b3ull;
    std::vector<std::uint8_t> record = {'M', 'V', 'D', 'S', 1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) record.push_back(std::uint8_t(payload.size() >> (8 * i)));
    for (int i = 0; i < 8; ++i) record.push_back(std::uint8_t(hash >> (8 * i)));
    record.insert(record.end(), payload.begin(), payload.end());
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    const bool whole = size >= 4 && std::memcmp(data, "MVDS", 4) == 0;
    const std::vector<std::uint8_t> bytes = whole ? std::vector<std::uint8_t>(input.begin(), input.end()) : Sealed(input);

    d3d9gl::DrawStateRecord record;
    if (!d3d9gl::ReadDrawStateRecord(bytes, record)) {
        if (!(record == d3d9gl::DrawStateRecord{})) std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> written = d3d9gl::WriteDrawStateRecord(record);
    if (written != bytes) std::abort();
    d3d9gl::DrawStateRecord again;
    if (!d3d9gl::ReadDrawStateRecord(written, again) || !(again == record)) std::abort();
    return 0;
}
